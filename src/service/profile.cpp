/*
 * Reads and rewrites single INI values by loading the whole file as lines. Both public functions
 * read through readLines and classify each line with sectionOf and keyOf. writeString then
 * replaces or inserts one line and writes the complete file back.
 */
#include "service/profile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <optional>

namespace Profile {

namespace {

QStringList readLines(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty. readString then gives the fallback, and
    // writeString creates the file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromLatin1(file.readAll());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // The final line break would leave an empty last entry. Dropping it keeps each rewrite from
    // adding a blank line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The section name of a "[Section]" line, or nothing.
std::optional<QString> sectionOf(const QString &line)
{
    const QString t = line.trimmed();
    if (t.size() < 2 || !t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']')))
        return std::nullopt;
    return t.mid(1, t.size() - 2).trimmed();
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The key of a "Key=Value" line, or nothing.
std::optional<QString> keyOf(const QString &line)
{
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    // A line without '=', a line starting with '=', and a ';' comment all hold no key.
    if (equals <= 0 || line.trimmed().startsWith(QLatin1Char(';')))
        return std::nullopt;
    return line.left(equals).trimmed();
}

} // namespace

QString readString(const QString &path, const QString &section, const QString &key,
                   const QString &fallback)
{
    bool inSection = false;
    for (const QString &line : readLines(path)) {
        if (const std::optional<QString> name = sectionOf(line)) {
            // Each header switches the state. A later section with the same name is searched too,
            // and keys before the first header are never found.
            inSection = sameName(*name, section);
            continue;
        }
        const std::optional<QString> name = keyOf(line);
        if (inSection && name && sameName(*name, key))
            return line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
    }
    return fallback;
}

bool writeString(const QString &path, const QString &section, const QString &key,
                 const QString &value)
{
    QStringList lines = readLines(path);
    const QString entry = key + QLatin1Char('=') + value;
    qsizetype sectionStart = -1;
    qsizetype insertAt = -1;
    bool written = false;
    for (qsizetype i = 0; i < lines.size() && !written; ++i) {
        if (const std::optional<QString> name = sectionOf(lines[i])) {
            // Only the first matching section is used, and the scan ends at the next header after
            // it.
            if (sectionStart >= 0)
                break;
            if (sameName(*name, section)) {
                sectionStart = i;
                insertAt = i + 1;
            }
            continue;
        }
        if (sectionStart < 0)
            continue;
        const std::optional<QString> name = keyOf(lines[i]);
        if (name && sameName(*name, key)) {
            lines[i] = entry;
            written = true;
        } else if (!lines[i].trimmed().isEmpty()) {
            // New keys go after the section's last non-blank line. For "[SETUP]", "a=1", "",
            // "[X]", the entry is inserted at index 2, before the blank separator.
            insertAt = i + 1;
        }
    }
    if (!written) {
        if (sectionStart < 0) {
            lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
            insertAt = lines.size();
        }
        lines.insert(insertAt, entry);
    }

    // QSaveFile writes to a temporary file and replaces the INI only on commit, so a failed write
    // leaves the old file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write((lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n")).toLatin1());
    return file.commit();
}

} // namespace Profile
