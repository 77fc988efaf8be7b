/*
 * Converts between a LocalTable and its semicolon-separated text form, in both directions. write
 * walks the table with its own cursor (first, eof, next), so the table is left at its end, and
 * joins each record's asText values through lineOf. read decodes the bytes, then makes one pass
 * over the characters, tracking quoting, whether a record has started and the line number, and
 * collects rows through endRecord. The first record read becomes the header.
 */
#include "tabletext.h"

#include "supervision/localtable.h"

#include <QStringDecoder>

namespace TableText {

namespace {

QString quotedIfNeeded(const QString &text)
{
    // Only fields holding a separator, a quote or a line end are quoted, so a"b becomes "a""b"
    // while plain text stays as it is.
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\r') &&
        !text.contains(u'\n'))
        return text;
    QString result = text;
    result.replace(u'"', QLatin1String("\"\""));
    return u'"' + result + u'"';
}

QString lineOf(const QStringList &fields)
{
    QStringList quoted;
    for (const QString &field : fields)
        quoted.append(quotedIfNeeded(field));
    return quoted.join(u';') + QStringLiteral("\r\n");
}

QString decode(const QByteArray &bytes)
{
    QByteArray data = bytes;
    // The byte-order mark is dropped so it does not become part of the first field name.
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(data);
    // One invalid UTF-8 sequence makes the whole input be read as Latin-1, which maps every byte
    // to a character.
    return utf8.hasError() ? QString::fromLatin1(data) : text;
}

} // namespace

QByteArray write(LocalTable &table)
{
    QStringList header;
    for (const FieldDef &def : table.fields())
        header.append(def.name);
    QString text = lineOf(header);
    for (table.first(); !table.eof(); table.next()) {
        QStringList fields;
        for (const FieldDef &def : table.fields())
            fields.append(table.asText(def.name));
        text += lineOf(fields);
    }
    return text.toUtf8();
}

Content read(const QByteArray &bytes)
{
    const QString text = decode(bytes);
    QList<Row> records;
    Row row;
    QString field;
    int line = 1;
    bool quoted = false;
    // A record that has begun: a field, a separator or a quote has been seen on its line.
    bool started = false;
    const auto endRecord = [&] {
        // Records that never started are dropped, which is how empty lines are skipped; a line
        // holding only ";" still gives two empty fields.
        if (started) {
            row.fields.append(field);
            records.append(row);
        }
        row = Row();
        field.clear();
        started = false;
    };

    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                // A doubled quote stands for one quote; a single quote closes quoting, but any
                // characters after it still join the same field.
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                // Line ends kept inside a quoted field still advance the count, so later rows
                // report their true line.
                if (c == u'\n')
                    ++line;
                field += c;
            }
            continue;
        }
        if (!started) {
            row.line = line;
        }
        // The CR of a CR LF pair is skipped so that the LF alone ends the record; a lone CR ends
        // it too.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue;
        if (c == u'\n' || c == u'\r') {
            endRecord();
            ++line;
        } else if (c == u';') {
            row.fields.append(field);
            field.clear();
            started = true;
        } else if (c == u'"' && field.isEmpty()) {
            quoted = true;
            started = true;
        } else {
            field += c;
            started = true;
        }
    }
    // The reported line is where the unclosed record began.
    if (quoted)
        throw ETextError(row.line, QStringLiteral("a quoted field is not closed"));
    endRecord();

    // Empty input, or input of only empty lines, leaves no header.
    if (records.isEmpty())
        throw ETextError(1, QStringLiteral("there is no header line"));
    Content content;
    content.header = records.takeFirst().fields;
    content.rows = records;
    return content;
}

} // namespace TableText
