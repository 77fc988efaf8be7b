/*
 * Writes and reads the one fixed date-time form of the supervision files.
 */
#include "supervision/datetimetext.h"

QString dateTimeText(const QDateTime &moment)
{
    return moment.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QDateTime parseDateTimeText(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Ten characters can only be a date alone, read as the start of that day.
    if (trimmed.size() == 10) {
        const QDate date = QDate::fromString(trimmed, Qt::ISODate);
        return date.isValid() ? date.startOfDay() : QDateTime();
    }
    QString iso = trimmed;
    if (iso.size() > 10 && iso[10] == u' ')
        iso[10] = u'T';
    // Only local wall-clock texts: no zone suffix.
    if (iso.size() < 16 || iso.size() > 23 || iso[10] != u'T' || iso.endsWith(u'Z') ||
        iso.indexOf(u'+') >= 0 || iso.lastIndexOf(u'-') > 10)
        return {};
    // Example: "2026-01-05 07:30" becomes "2026-01-05T07:30" and reads as local time, while a
    // trailing "Z", a "+" or a "-" after the date is refused above.
    const QDateTime result = QDateTime::fromString(iso, Qt::ISODateWithMs);
    return result.isValid() && result.timeSpec() == Qt::LocalTime ? result : QDateTime();
}
