/*
 * Builds and takes apart the semicolon-separated alarm lines. key and keyOf produce the same
 * six-field key, one from a point's values and one from an existing line, so the two can be
 * compared. compose puts the time in front of the key and appends the value and alarm text.
 * receipt reuses an active line's key and text with a new time.
 */
#include "supervision/alarmline.h"

#include "supervision/datetimetext.h"

namespace AlarmLines {

QStringList split(const QString &line)
{
    return line.split(u';');
}

QString field(const QString &line, Field which)
{
    const QStringList fields = split(line);
    // With "t;Tab;A-Alarm", asking for Value (index 7) gives an empty string instead of going out
    // of range.
    return which < fields.size() ? fields[which] : QString();
}

QString key(const QString &tableName, const QString &type, int groupAddress, int stationAddress,
            int parameterNumber, const QString &mask)
{
    return QStringList{tableName,
                       type,
                       QString::number(groupAddress),
                       QString::number(stationAddress),
                       QString::number(parameterNumber),
                       mask}
        .join(u';');
}

QString keyOf(const QString &line)
{
    // mid(1, 6) takes fields 1 to 6. For "t;Tab;A-Alarm;1;2;300;0001;5;Hot" this gives
    // "Tab;A-Alarm;1;2;300;0001". A shorter line gives fewer fields.
    return split(line).mid(TableName, ParameterMask - TableName + 1).join(u';');
}

QString compose(const QDateTime &time, const QString &tableName, const QString &type,
                int groupAddress, int stationAddress, int parameterNumber, const QString &mask,
                const QString &valueText, const QString &alarmText)
{
    return QStringList{dateTimeText(time),
                       key(tableName, type, groupAddress, stationAddress, parameterNumber, mask),
                       valueText, alarmText}
        .join(u';');
}

QString receipt(const QDateTime &time, const QString &activeLine)
{
    QStringList fields = split(activeLine);
    // Padding up to the Text index lets a short or truncated active line still yield a receipt,
    // with an empty alarm text.
    while (fields.size() <= Text)
        fields.append(QString());
    // The result has nine fields: time, six key fields, an empty value and the text, with no
    // status.
    return QStringList{dateTimeText(time),
                       fields.mid(TableName, ParameterMask - TableName + 1).join(u';'), QString(),
                       fields[Text]}
        .join(u';');
}

} // namespace AlarmLines
