#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantList>

// Writes Paradox tables with pxlib, the way a panel moved from the earlier platform brings them.
struct ParadoxColumn
{
    QByteArray name;
    // A pxlib field type (pxfShort, pxfAlpha, ...).
    char type;
    // Bytes of the field in a record (Alpha: its size).
    int length;
};

// Writes path with these columns and records (one value per column; a null QVariant is an
// empty field). The first keyFields columns form the primary key. Texts are stored in
// code page 1252; Date columns take a QDate, Timestamp columns a QDateTime. Returns an error
// text, empty on success.
QString writeParadoxTable(const QString &path, const QList<ParadoxColumn> &columns,
                          const QList<QVariantList> &records, int keyFields);
