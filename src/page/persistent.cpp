/*
 * Provides the root class info for the page class hierarchy, plus the conversions custom
 * properties use between stream values and Qt types. Each reader rejects a value of the wrong kind
 * with an Exception. Strings go through Latin-1 in both directions.
 */
#include "page/persistent.h"

#include "core/exception.h"
#include "page/classinfo.h"

TPersistent::~TPersistent() = default;

const ClassInfo &TPersistent::staticClassInfo()
{
    static const ClassInfo info("TPersistent", nullptr, {});
    return info;
}

QByteArray TPersistent::className() const
{
    return classInfo().name();
}

void TPersistent::defineProperties(Filer &) {}

namespace StreamValues {

namespace {
[[noreturn]] void invalid()
{
    throw Exception(QStringLiteral("Invalid property value"));
}
} // namespace

qint32 toInt(const StreamValue &v)
{
    if (!v.isInteger())
        invalid();
    return v.integer;
}

QString toString(const StreamValue &v)
{
    if (!v.isString())
        invalid();
    return decode(v.bytes);
}

QStringList toStringList(const StreamValue &v)
{
    if (v.tag != ValueTag::List)
        invalid();
    QStringList lines;
    lines.reserve(v.list.size());
    // Each line must itself be a string value; one line that is not fails the whole list.
    for (const StreamValue &item : v.list)
        lines.append(toString(item));
    return lines;
}

StreamValue fromString(const QString &s)
{
    return StreamValue::fromString(encode(s));
}

StreamValue fromStringList(const QStringList &lines)
{
    StreamValue v;
    v.tag = ValueTag::List;
    for (const QString &line : lines)
        v.list.append(fromString(line));
    return v;
}

QString decode(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes);
}

QByteArray encode(const QString &text)
{
    // Characters outside Latin-1 do not survive this conversion.
    return text.toLatin1();
}

} // namespace StreamValues
