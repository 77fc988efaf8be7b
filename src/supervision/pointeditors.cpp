/*
 * Opens each point editor as a local modal dialog through one runner. The table opens first, and a
 * failure is only reported. Otherwise the title is set, a per-editor step positions the cursor,
 * the dialog runs, and the table is closed once it returns.
 */
#include "supervision/pointeditors.h"

#include "core/messages.h"
#include "supervision/larmform.h"
#include "supervision/loggform.h"
#include "supervision/timerform.h"

namespace PointEditors {

namespace {

// Opens editor on path and shows it modally; a table that cannot be opened is reported.
template<class Editor, class Prepare>
void run(Editor &editor, const QString &path, bool readOnly, const QString &caption,
         Prepare prepare)
{
    try {
        editor.openTable(path, readOnly);
    } catch (const ETableError &e) {
        showMessage(MsgKind::Error, e.message());
        return;
    }
    editor.setWindowTitle(caption);
    // Runs only after the table is open, since locating a key or moving to the first record needs
    // its records.
    prepare();
    editor.exec();
    editor.closeTable();
}

} // namespace

void showAlarmPoints(const QString &path, bool readOnly, const QString &caption,
                     const QVariantList &key, QWidget *parent)
{
    TLarmForm editor(parent);
    run(editor, path, readOnly, caption, [&] { editor.locateKey(key); });
}

void showLogPoints(const QString &path, TKvLoggType logType, const QString &caption)
{
    TLoggForm editor;
    editor.setLogType(logType);
    run(editor, path, true, caption, [] {});
}

void showTimerPoints(const QString &path, bool readOnly, const QString &caption)
{
    TTimerForm editor;
    run(editor, path, readOnly, caption, [&] { editor.First(); });
}

} // namespace PointEditors
