#pragma once

#include "supervision/tablefield.h"

#include <QStringList>
#include <optional>

// The tables of the supervision components: their columns, logical types, new-record values and
// primary index. Tools create tables from these; the editors and the logs rely on them.
enum class TableKind
{
    // "LARM.DB": one record per alarm point.
    AlarmPoints,
    // "LOGG.DB": one record per log point.
    LogPoints,
    // "TIMER.DB": one record per schedule point.
    TimerPoints,
    // A log's own table (its name + ".db"), created on first use.
    TableLog
};

struct TableSchema
{
    QList<FieldDef> fields;
    // The fields of the unique primary index, in index order; empty for none.
    QStringList primaryKey;
};

const TableSchema &tableSchema(TableKind kind);

// The file name pages use by default ("LARM.DB", "LOGG.DB", "TIMER.DB"); empty for table logs,
// which are named by their log.
QString standardTableName(TableKind kind);

// The kind whose columns are exactly these fields (names compared without regard to case, in
// any order); none when no kind matches.
std::optional<TableKind> recogniseTable(const QList<FieldDef> &fields);

// Field names of the table log, for the writer of its records.
namespace TableLogField {
inline const QString Date = QStringLiteral("Date");
inline const QString GroupAddress = QStringLiteral("GroupAddress");
inline const QString StationAddress = QStringLiteral("StationAddress");
inline const QString ParameterNumber = QStringLiteral("ParameterNumber");
inline const QString ParameterMask = QStringLiteral("ParameterMask");
} // namespace TableLogField
