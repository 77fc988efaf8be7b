#pragma once

#include "page/reader.h"

#include <QString>
#include <memory>

class TKIVOForm;

// Reads the page file at path into a new page form, reporting unreadable properties and
// components to hook. Throws an Exception for a file that cannot be opened or read, a wrong
// header or signature, an unknown root class or a stream that ends early.
std::unique_ptr<TKIVOForm> readPageForm(const QString &path, const TReader::ErrorHook &hook);

// The question asked when the page reader reported anything.
QString readErrorQuestion();

// Loads the page at path for running it: with the hourglass up while it reads, collecting the
// reader's messages; when there were any, asks whether to inspect them and on Yes lists them
// (showReadErrors). Fatal errors propagate as exceptions, with the cursor restored.
std::unique_ptr<TKIVOForm> LoadPage(const QString &path);
