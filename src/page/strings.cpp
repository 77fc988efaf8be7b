/*
 * Holds a list of text lines and calls onChange after each change made by setLines, Add and Clear;
 * the constructor does not call it. defineProperties streams the whole list as one custom property
 * "Strings". It reads the list back through setLines and writes it only when the list is not
 * empty.
 */
#include "page/strings.h"

#include "core/exception.h"
#include "page/classinfo.h"

const ClassInfo &TStrings::staticClassInfo()
{
    static const ClassInfo info = ClassBuilder<TStrings, TPersistent>("TStrings").build();
    return info;
}

TStrings::TStrings(QStringList lines)
    : m_lines(std::move(lines))
{}

void TStrings::setLines(const QStringList &lines)
{
    m_lines = lines;
    changed();
}

QString TStrings::Strings(int index) const
{
    // Any index outside 0..Count()-1 throws, and the index goes into the message.
    if (index < 0 || index >= m_lines.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_lines[index];
}

void TStrings::Add(const QString &line)
{
    m_lines.append(line);
    changed();
}

void TStrings::Clear()
{
    m_lines.clear();
    changed();
}

QString TStrings::Text() const
{
    // ["a", "b"] gives "a\r\nb\r\n"; an empty list gives an empty string.
    QString text;
    for (const QString &line : m_lines)
        text += line + QLatin1String("\r\n");
    return text;
}

void TStrings::defineProperties(Filer &filer)
{
    filer.defineProperty(
        "Strings", [this](const StreamValue &v) { setLines(StreamValues::toStringList(v)); },
        [this] { return StreamValues::fromStringList(m_lines); }, !m_lines.isEmpty());
}

void TStrings::changed()
{
    if (onChange)
        onChange();
}
