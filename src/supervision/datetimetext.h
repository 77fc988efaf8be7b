#pragma once

#include <QDateTime>
#include <QString>

// The date-time text of the supervision files: alarm lines, receipt lines, text logs and the
// time stamps handed to table logs. One fixed, sortable form ("2026-12-31 23:59:50") instead of
// the locale's, so that the files read the same on every machine and read back exactly.
QString dateTimeText(const QDateTime &moment);

// Reads a date-time text: the form above, also with "T" between date and time, with
// milliseconds (".zzz") or without seconds, or a date alone (midnight). Invalid when it is none
// of these.
QDateTime parseDateTimeText(const QString &text);
