/*
 * Implements the alarm/log window's dialogs with the standard print, font and file-open dialogs.
 * The point editor is passed on to PointEditors. printLines renders a list of strings page by page
 * with one QPainter on the chosen printer. The form calls choosePrinter and then chooseFont before
 * printLines, so a cancel at either step prints nothing.
 */
#include "supervision/alarmprinting.h"

#include "supervision/pointeditors.h"

#include <QFileDialog>
#include <QFontDialog>
#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

bool AlarmWindowDialogs::choosePrinter(QPrinter &printer, QWidget *parent)
{
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

bool AlarmWindowDialogs::chooseFont(QFont &font, QWidget *parent)
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, parent);
    // On cancel the caller's font is left unchanged.
    if (ok)
        font = chosen;
    return ok;
}

void AlarmWindowDialogs::showAlarmPoints(QWidget *parent, const QString &path, bool readOnly,
                                         const QString &caption, const QVariantList &key)
{
    PointEditors::showAlarmPoints(path, readOnly, caption, key, parent);
}

QString AlarmWindowDialogs::chooseLogFile(QWidget *parent, const QString &directory)
{
    return QFileDialog::getOpenFileName(parent, QString(), directory,
                                        QStringLiteral("Loggfile (*.log)"));
}

bool printLines(QPrinter &printer, const QFont &font, const QStringList &lines)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    painter.setFont(font);
    const QFontMetrics metrics(painter.font(), painter.device());
    const QRect page = painter.viewport();
    // At least one device unit per row, so a font with zero line spacing cannot put every line on
    // the same row.
    const int step = std::max(1, metrics.lineSpacing());
    int y = 0;
    for (const QString &line : lines) {
        // A new page is started only when the current page already holds a line. A line taller
        // than the page is still printed on a page of its own, and no empty pages are produced.
        if (y > 0 && y + step > page.height()) {
            printer.newPage();
            y = 0;
        }
        // drawText takes a baseline, so the ascent moves the first line fully below the top edge.
        painter.drawText(0, y + metrics.ascent(), line);
        y += step;
    }
    painter.end();
    return true;
}
