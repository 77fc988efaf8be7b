#pragma once

#include "supervision/tablefield.h"

#include <QByteArray>
#include <QList>
#include <QVariantList>

// Tables of the old Paradox kind, as a panel moved from the earlier platform brings them along.
// They are only read (through pxlib): whole, into memory, in the form the table store keeps.
struct ParadoxContent
{
    QList<FieldDef> fields;
    // The primary key is made of this many leading fields (0: the table has none).
    int keyFieldCount = 0;
    // Stored values (see FieldValues::toStored), one list per record, in file order.
    QList<QVariantList> records;
};

namespace ParadoxTable {

// True when the first bytes of a file of fileSize bytes have the shape of a Paradox data file
// header. Enough of the header to decide is 0x58 bytes.
bool looksLikeParadox(const QByteArray &head, qint64 fileSize);

// Reads the table at path. Throws ETableError with pxlib's message when it cannot.
ParadoxContent read(const QString &path);

} // namespace ParadoxTable
