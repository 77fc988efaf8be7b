#pragma once

#include "page/reader.h"

#include <QString>
#include <memory>

class TKIVOForm;

// Reads the page file at path into a new page form, reporting unreadable properties and
// components to hook. Throws an Exception for a file that cannot be opened or read, a wrong
// header or signature, an unknown root class or a stream that ends early.
std::unique_ptr<TKIVOForm> readPageForm(const QString &path, const TReader::ErrorHook &hook);
