/*
 * Handles paths written with either separator and perhaps a drive letter. directoryOf and
 * hasDirectoryPart scan for "\", "/" or ":" themselves, and toNative and join rewrite separators
 * to the platform's. resolve walks a native path one component at a time. Where an exact name is
 * missing, it falls back to a case-insensitive directory listing.
 */
#include "core/paths.h"

#include <QDir>
#include <QFileInfo>

namespace Paths {

namespace {
bool isSeparator(QChar c)
{
    return c == u'\\' || c == u'/';
}

bool hasDriveLetter(const QString &path)
{
    return path.size() >= 2 && path[1] == u':' && path[0].isLetter();
}
} // namespace

QString directoryOf(const QString &path)
{
    // Scans from the end for the last separator or colon. "C:\a\b.txt" stops at index 4 and gives
    // "C:\a", "C:\b" stops at 2 and gives "C:\", "/x" gives "/", and "a/b" gives "a".
    int last = -1;
    for (int i = path.size() - 1; i >= 0; --i) {
        if (isSeparator(path[i]) || path[i] == u':') {
            last = i;
            break;
        }
    }
    if (last < 0)
        return {};
    // A colon as the last directory mark, as in "C:x", keeps the first two characters.
    if (path[last] == u':')
        return path.left(2);
    if (hasDriveLetter(path)) {
        // "C:\x" keeps its root "C:\"; deeper paths lose the separator.
        return last < 3 ? path.left(last + 1) : path.left(last);
    }
    // Without a drive, only the file-system root keeps its separator.
    return last == 0 ? path.left(1) : path.left(last);
}

bool hasDirectoryPart(const QString &path)
{
    return std::any_of(path.begin(), path.end(),
                       [](QChar c) { return isSeparator(c) || c == u':'; });
}

QString toNative(const QString &path)
{
    QString result = path;
    const QChar native = QDir::separator();
    for (QChar &c : result) {
        if (isSeparator(c))
            c = native;
    }
    return result;
}

QString join(const QString &directory, const QString &name)
{
    // An empty directory returns the name as given, without separator conversion.
    if (directory.isEmpty())
        return name;
    // A trailing separator of either kind is not doubled: join("a/", "b") gives "a" followed by
    // the native separator and "b".
    if (isSeparator(directory.back()))
        return toNative(directory + name);
    return toNative(directory + QDir::separator() + name);
}

QString resolve(const QString &path)
{
    const QString native = toNative(path);
    // The fast path: an existing path or an empty one is returned without any listing.
    if (native.isEmpty() || QFileInfo::exists(native))
        return native;

    const QChar sep = QDir::separator();
    const QStringList parts = native.split(sep);
    // A path rooted at the separator starts from the root and skips the empty text before the
    // first separator.
    QString current = native.startsWith(sep) ? QString(sep) : QString();
    int first = native.startsWith(sep) ? 1 : 0;
    // A relative path starts from "." so that each step has a directory to list; an absolute path
    // with a drive leaves current empty.
    if (current.isEmpty() && !QDir::isAbsolutePath(native))
        current = QStringLiteral(".");
    for (int i = first; i < parts.size(); ++i) {
        const QString &part = parts[i];
        // Empty parts from doubled separators and "." parts are skipped.
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        QString candidate = current == QString(sep) ? current + part
                            : current.isEmpty()     ? part
                                                    : current + sep + part;
        if (!QFileInfo::exists(candidate)) {
            const QStringList entries = QDir(current.isEmpty() ? QStringLiteral(".") : current)
                                            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                       QDir::Hidden | QDir::System);
            // When several entries differ only in case, the first one in listing order wins.
            auto it = std::find_if(entries.begin(), entries.end(), [&](const QString &e) {
                return e.compare(part, Qt::CaseInsensitive) == 0;
            });
            // One component without a match gives up, and the whole path is returned unchanged.
            if (it == entries.end())
                return native;
            candidate = current == QString(sep) ? current + *it
                        : current.isEmpty()     ? *it
                                                : current + sep + *it;
        }
        current = candidate;
    }
    // Drops the "./" that the relative start added. For example, "Pages/Main.pg" with only
    // "pages/main.pg" on disk goes "." to "./pages" to "./pages/main.pg" and is returned as
    // "pages/main.pg".
    if (current.startsWith(QLatin1String("./")) && !native.startsWith(QLatin1String("./")))
        current = current.mid(2);
    return current;
}

} // namespace Paths
