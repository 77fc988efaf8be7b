/*
 * Defines the field layouts of the four local table kinds, maps each point kind to its standard
 * file name, and tells a table's kind from its field names. Each layout is built once and then
 * shared. Alarm and log point tables give every field a new-record value and key on the four point
 * address fields; the timer table has no key fields. The table log has no new-record values,
 * requires its key fields, and puts Date in front of its key.
 */
#include "supervision/tableschemas.h"

#include <algorithm>

namespace {

// These helpers build definitions that are never required, with the given value for new records.
FieldDef integer(const QString &name, qint64 newValue)
{
    return {name, FieldType::Integer, 0, false, newValue};
}

FieldDef real(const QString &name, double newValue)
{
    return {name, FieldType::Real, 0, false, newValue};
}

FieldDef text(const QString &name, int size, const QString &newValue)
{
    return {name, FieldType::Text, size, false, newValue};
}

FieldDef boolean(const QString &name, bool newValue)
{
    return {name, FieldType::Boolean, 0, false, newValue};
}

// No new-record value: the fields a log writer fills itself.
FieldDef logField(const QString &name, FieldType type, int size, bool required)
{
    return {name, type, size, required, QVariant()};
}

// The point address fields, in the order the key uses them.
const QStringList PointKey = {QStringLiteral("GroupAddress"), QStringLiteral("StationAddress"),
                              QStringLiteral("ParameterNumber"), QStringLiteral("ParameterMask")};

// A command of 256 characters or more is never started, so 255 holds every useful one.
constexpr int CommandSize = 255;

TableSchema alarmPoints()
{
    // A new alarm point: station 1, mask FFFF, scale 1, AlarmType "No Alarm" and AlarmState "To
    // True".
    return {{integer("GroupAddress", 0), integer("StationAddress", 1),
             integer("ParameterNumber", 0), text("ParameterMask", 4, "FFFF"),
             boolean("Signed", false), real("Scale", 1.0), integer("Offset", 0), real("Max", 0),
             real("Min", 0), real("DeadBand", 0), text("AlarmState", 8, "To True"),
             integer("TimeDelay", 0), text("AlarmText", 60, ""), text("AlarmType", 8, "No Alarm"),
             text("Command", CommandSize, ""), text("ActionCommand", CommandSize, "")},
            PointKey};
}

TableSchema logPoints()
{
    // Text, customer number and unit go into the table logs, whose fields have these sizes.
    return {{integer("GroupAddress", 0), integer("StationAddress", 1),
             integer("ParameterNumber", 0), text("ParameterMask", 4, "FFFF"),
             boolean("Signed", false), real("Scale", 1.0), integer("Offset", 0),
             text("Text", 25, ""), text("CustomerNumber", 25, ""), text("Unit", 10, "")},
            PointKey};
}

TableSchema timerPoints()
{
    // A new timer point gets mask 0001 and mode "Timer", unlike the FFFF of the other point
    // tables.
    TableSchema schema{{integer("GroupAddress", 0), integer("StationAddress", 1),
                        integer("ParameterNumber", 0), text("ParameterMask", 4, "0001"),
                        text("TimerText", 25, ""), text("TimerMode", 5, "Timer")},
                       {}};
    // Days 1-7 are Sunday to Saturday, 8 and 9 the two special day types; three time windows
    // each. The schedule editor shows the table in its own order, so it has no index.
    for (int day = 1; day <= 9; ++day) {
        // Per day: three Active fields, then three On, then three Off, so 9 a day and 81 in all
        // after the six leading fields, 87 fields altogether.
        for (int window = 1; window <= 3; ++window)
            schema.fields.append(
                boolean(QStringLiteral("ActiveD%1T%2").arg(day).arg(window), false));
        for (int window = 1; window <= 3; ++window)
            schema.fields.append(text(QStringLiteral("OnD%1T%2").arg(day).arg(window), 5, "00:00"));
        for (int window = 1; window <= 3; ++window)
            schema.fields.append(
                text(QStringLiteral("OffD%1T%2").arg(day).arg(window), 5, "00:00"));
    }
    return schema;
}

TableSchema tableLog()
{
    // Only Date and the four point address fields are required; the measured values may stay
    // empty.
    return {{logField("Date", FieldType::DateTime, 0, true),
             logField("GroupAddress", FieldType::Integer, 0, true),
             logField("StationAddress", FieldType::Integer, 0, true),
             logField("ParameterNumber", FieldType::Integer, 0, true),
             logField("ParameterMask", FieldType::Text, 4, true),
             logField("Text", FieldType::Text, 25, false),
             logField("CustomerNumber", FieldType::Text, 25, false),
             logField("ParameterValue", FieldType::Real, 0, false),
             logField("Unit", FieldType::Text, 10, false),
             logField("Version", FieldType::Integer, 0, false),
             logField("Energy", FieldType::Real, 0, false),
             logField("EnergyUnit", FieldType::Text, 10, false),
             logField("Power", FieldType::Real, 0, false),
             logField("PowerUnit", FieldType::Text, 10, false),
             logField("Volume", FieldType::Real, 0, false),
             logField("Flow", FieldType::Real, 0, false),
             logField("Forward_Temp", FieldType::Real, 0, false),
             logField("Return_Temp", FieldType::Real, 0, false),
             logField("Temp_Diff", FieldType::Real, 0, false),
             logField("Error_Code", FieldType::Integer, 0, false),
             logField("Silent", FieldType::Boolean, 0, false)},
            {QStringLiteral("Date"), QStringLiteral("GroupAddress"),
             QStringLiteral("StationAddress"), QStringLiteral("ParameterNumber"),
             QStringLiteral("ParameterMask")}};
}

} // namespace

// The first call of any kind builds all four schemas as function-local statics; the returned
// references stay valid for the program's life.
const TableSchema &tableSchema(TableKind kind)
{
    static const TableSchema alarm = alarmPoints();
    static const TableSchema log = logPoints();
    static const TableSchema timer = timerPoints();
    static const TableSchema tableLogSchema = tableLog();
    switch (kind) {
    case TableKind::AlarmPoints:
        return alarm;
    case TableKind::LogPoints:
        return log;
    case TableKind::TimerPoints:
        return timer;
    // TableLog, and any value outside the enumerators, gets the table log schema.
    case TableKind::TableLog:
        break;
    }
    return tableLogSchema;
}

QString standardTableName(TableKind kind)
{
    switch (kind) {
    case TableKind::AlarmPoints:
        return QStringLiteral("LARM.DB");
    case TableKind::LogPoints:
        return QStringLiteral("LOGG.DB");
    case TableKind::TimerPoints:
        return QStringLiteral("TIMER.DB");
    // Table logs have no standard name; an empty name comes back.
    case TableKind::TableLog:
        break;
    }
    return {};
}

std::optional<TableKind> recogniseTable(const QList<FieldDef> &fields)
{
    // Kinds are tried in this order, and the first match wins.
    for (TableKind kind : {TableKind::AlarmPoints, TableKind::LogPoints, TableKind::TimerPoints,
                           TableKind::TableLog}) {
        const QList<FieldDef> &known = tableSchema(kind).fields;
        if (known.size() != fields.size())
            continue;
        // Only names are compared, ignoring case, not types or sizes. With equal counts and no
        // repeated names, a match means the same name set in any order, such as the 21 table log
        // names.
        const bool same = std::all_of(fields.begin(), fields.end(), [&](const FieldDef &f) {
            return std::any_of(known.begin(), known.end(), [&](const FieldDef &k) {
                return k.name.compare(f.name, Qt::CaseInsensitive) == 0;
            });
        });
        if (same)
            return kind;
    }
    return std::nullopt;
}
