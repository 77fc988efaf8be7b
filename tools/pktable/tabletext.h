#pragma once

#include "core/exception.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

class LocalTable;

// The text form of a table for the people who keep the tables: a header line with the field
// names, then one line per record in key order, fields separated by ";". A field that holds
// ";", a quote or a line end is written in double quotes (a quote inside doubled), so that
// every text comes back as it was. UTF-8, lines ending in CR LF.
namespace TableText {

// A fault in a text file, with the line it was found on.
class ETextError : public Exception
{
public:
    ETextError(int line, const QString &message)
        : Exception(message)
        , m_line(line)
    {}
    int line() const { return m_line; }

private:
    int m_line;
};

struct Row
{
    // The line the record starts on (the header is line 1).
    int line = 0;
    QStringList fields;
};

struct Content
{
    QStringList header;
    QList<Row> rows;
};

// The table's records in key order, with a header line.
QByteArray write(LocalTable &table);

// Reads the text form: UTF-8 (with or without a byte-order mark), or Latin-1 when the bytes
// are not UTF-8; lines end in CR LF or LF; empty lines are skipped. Throws ETextError.
Content read(const QByteArray &bytes);

} // namespace TableText
