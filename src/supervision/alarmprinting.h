#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <QVariantList>

class QPrinter;
class QWidget;

// The dialogs of the alarm/log window: the print and font dialogs before printing a list and
// the file dialog that picks a log file. Tests put answers of their own in their place.
class AlarmWindowDialogs
{
public:
    virtual ~AlarmWindowDialogs() = default;

    // The print dialog; false when the operator cancels it.
    virtual bool choosePrinter(QPrinter &printer, QWidget *parent);
    // The font dialog, preset with font; false when cancelled.
    virtual bool chooseFont(QFont &font, QWidget *parent);
    // The file-open dialog for "Loggfile (*.log)" starting in directory; empty when cancelled.
    virtual QString chooseLogFile(QWidget *parent, const QString &directory);
    // The alarm point editor, modal, on the table at path, positioned on the point of key (the
    // first record when key is empty or names none).
    virtual void showAlarmPoints(QWidget *parent, const QString &path, bool readOnly,
                                 const QString &caption, const QVariantList &key);
};

// Prints lines as plain text in font, one line per row from the top of each page, as many
// pages as they need. False when the printer cannot be started.
bool printLines(QPrinter &printer, const QFont &font, const QStringList &lines);
