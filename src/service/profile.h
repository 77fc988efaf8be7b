#pragma once

#include <QString>

// Reading and writing single values of an INI file ("[Section]" lines and "Key=Value" lines),
// as the classic profile functions do: section and key names match without regard to case,
// values are taken as they stand (no quoting or escapes, so "C:\pages\" stays as it is), and
// the rest of the file is kept when a value is written. Files are Latin-1 with CR LF.
namespace Profile {

// The value, or fallback when the file, the section or the key is missing.
QString readString(const QString &path, const QString &section, const QString &key,
                   const QString &fallback = {});
// Sets the value, adding the key (and the section) when missing and creating the file when
// needed. False when the file cannot be written.
bool writeString(const QString &path, const QString &section, const QString &key,
                 const QString &value);

} // namespace Profile
