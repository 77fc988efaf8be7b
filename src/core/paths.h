#pragma once

#include <QString>

// Paths that come from pages, tables and command texts were written on the designer's
// machine: they may use "\" or "/" and may not match the case of the files here.
namespace Paths {

// The directory of a path, without a trailing separator except for a root ("C:\", "/").
// A path with no separator gives an empty text; "C:x" gives "C:".
QString directoryOf(const QString &path);

// True when path names a directory part (any separator or a drive colon).
bool hasDirectoryPart(const QString &path);

// Both separators become the platform's separator.
QString toNative(const QString &path);

// Joins a directory and a name with the platform's separator.
QString join(const QString &directory, const QString &name);

// toNative(path); when no file of that exact name exists, each component is looked up
// without regard to case. Returns the path found, or toNative(path) when nothing matches.
QString resolve(const QString &path);

} // namespace Paths
