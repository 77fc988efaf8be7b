#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// Alarm lines: the ";"-separated lines of the report files and the monthly alarm logs,
// Time;TableName;Type;GrpAddr;StAddr;ParaNumb;ParaMask;Value;Text;Status, receipt lines with the
// typed code as an eleventh field. Fields are split blindly at every ";": an alarm text that
// holds one shifts the later fields, as every reader of these files expects.
namespace AlarmLines {

enum Field
{
    Time = 0,
    TableName = 1,
    Type = 2,
    GroupAddress = 3,
    StationAddress = 4,
    ParameterNumber = 5,
    ParameterMask = 6,
    Value = 7,
    Text = 8,
    Status = 9,
    Code = 10
};

inline const QString AAlarm = QStringLiteral("A-Alarm");
inline const QString BAlarm = QStringLiteral("B-Alarm");
inline const QString Activated = QStringLiteral("Activated");
inline const QString Deactivated = QStringLiteral("Deactivated");
inline const QString Receipt = QStringLiteral("Receipt");

QStringList split(const QString &line);

// Field number of a line, empty when the line has fewer fields.
QString field(const QString &line, Field which);

// The alarm key of a point: TableName;Type;GrpAddr;StAddr;ParaNumb;ParaMask.
QString key(const QString &tableName, const QString &type, int groupAddress, int stationAddress,
            int parameterNumber, const QString &mask);
// The alarm key of a line (its fields 1 to 6).
QString keyOf(const QString &line);

// An alarm line without its status, as the alarm evaluation hands it to the store: the time,
// the table name, the type, the address, the value text and the alarm text.
QString compose(const QDateTime &time, const QString &tableName, const QString &type,
                int groupAddress, int stationAddress, int parameterNumber, const QString &mask,
                const QString &valueText, const QString &alarmText);

// The receipt line of an active line, without its status: the time of the receipt, the line's
// table name, type, address and mask, an empty value and the line's alarm text.
QString receipt(const QDateTime &time, const QString &activeLine);

} // namespace AlarmLines
