/*
 * Carries out the page command button's five kinds of step, with Click dispatching on the command
 * type. New and Open start the command through launch, and a page file gets the bus settings
 * appended. New then either appends a "back command,started command" line to the history file or,
 * when a non-page was started, deletes that file. Back and First read the history, take its last
 * or first line, rewrite or delete the file, and start the text before that line's first comma.
 * Close ends the viewer outright, while New, Back and First end it only after a successful start.
 */
#include "supervision/pkcommand.h"

#include "bus/kivobus.h"
#include "core/launcher.h"
#include "core/logging.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/runstate.h"
#include "core/sysdirs.h"
#include "page/classinfo.h"
#include "page/typeinfo.h"
#include "supervision/commandlaunch.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

namespace {

// Joined to the executable directory by backCommand, so that a DFF page is shown again by starting
// this program on it.
const QString ViewerProgram = QStringLiteral("PkViewer");

// The order must match TCommandType, since SetCommandType picks the new caption with int(type) as
// the index.
const QStringList KindNames = {QStringLiteral("New"), QStringLiteral("Open"),
                               QStringLiteral("Close"), QStringLiteral("Back"),
                               QStringLiteral("First")};

// A blank means the command carries arguments, so only a bare path whose suffix is DFF in any case
// counts: "plant.dff" is a page, "plant.dff /x" is not.
bool isPageFile(const QString &command)
{
    return !command.contains(u' ') &&
           QFileInfo(Paths::toNative(command))
                   .suffix()
                   .compare(QLatin1String("DFF"), Qt::CaseInsensitive) == 0;
}

// One word of a command line: quoted when it holds a blank.
QString word(const QString &text)
{
    // For example, C:\My Pages\a.dff becomes "C:\My Pages\a.dff" with the quotes, while a.dff is
    // returned as it is.
    return text.contains(u' ') ? u'"' + text + u'"' : text;
}

// A missing or unreadable file gives an empty list, and exists reports whether the file was there
// even when it could not be opened.
QStringList readHistory(bool &exists)
{
    QFile file(Paths::resolve(TPKCommand::historyPath()));
    exists = file.exists();
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Decoded as Latin-1, the same encoding writeHistory uses when it writes the lines.
    QStringList lines = QString::fromLatin1(file.readAll()).split(u'\n');
    for (QString &line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    // "a\r\nb\r\n" splits into "a", "b" and ""; the empty last element comes from the final line
    // end, and dropping it keeps a read-write round trip from adding an empty step.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

void writeHistory(const QStringList &lines)
{
    // Every line, the last one included, gets a CRLF, which readHistory strips again.
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toLatin1() + "\r\n";
    // QSaveFile replaces the file only on commit, so a failed write leaves the earlier history
    // whole.
    QSaveFile file(Paths::resolve(TPKCommand::historyPath()));
    // The step is taken without history when the file cannot be written.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        qCWarning(lcApp).noquote() << QStringLiteral("Cannot write %1: %2")
                                          .arg(TPKCommand::historyPath(), file.errorString());
}

void deleteHistory()
{
    // A file that is not there is not an error; the result of remove is ignored.
    QFile::remove(Paths::resolve(TPKCommand::historyPath()));
}

// The command line that shows the running page again.
QString backCommand()
{
    // A running page without the DFF suffix is treated as a command line of its own and is
    // returned unchanged.
    const QString page = runState().pagePath;
    if (QFileInfo(page).suffix().compare(QLatin1String("DFF"), Qt::CaseInsensitive) != 0)
        return page;
    return word(Paths::join(SystemDirs::instance().exeDir(), ViewerProgram)) + u' ' + word(page);
}

// The program runs as the viewer when its application title, upper-cased, begins with
// "PANO VIEWER" (the viewer keeps its title in the application's "panoTitle" property).
bool runsAsViewer()
{
    // Before the application object exists there is no instance, and the answer is then false.
    const QCoreApplication *application = QCoreApplication::instance();
    return application && application->property("panoTitle")
                              .toString()
                              .toUpper()
                              .startsWith(QLatin1String("PANO VIEWER"));
}

} // namespace

const EnumInfo &commandTypeEnum()
{
    // The names follow TCommandType's order, so a stored name maps to the enumerator at the same
    // index.
    static const EnumInfo info{"TCommandType", {"New", "Open", "Close", "Back", "First"}};
    return info;
}

const ClassInfo &TPKCommand::staticClassInfo()
{
    using C = TPKCommand;
    // No property has a declared default: a page stores every one.
    static const ClassInfo info =
        ClassBuilder<C, TPKButton>("TPKCommand")
            .string("Command", &C::Command, &C::SetCommand)
            .enumeration("CommandType", commandTypeEnum(), &C::CommandType, &C::SetCommandType)
            .boolean("InitForm", &C::InitForm, &C::SetInitForm)
            .build();
    return info;
}

TPKCommand::TPKCommand()
{
    // This matches the default type Open, so the caption is one of KindNames and follows later
    // SetCommandType calls.
    SetCaption(QStringLiteral("Open"));
}

TPKCommand::~TPKCommand() = default;

void TPKCommand::SetCommandType(TCommandType type)
{
    m_commandType = type;
    // A caption the designer has changed stays.
    if (KindNames.contains(Caption()))
        SetCaption(KindNames.value(int(type)));
}

QString TPKCommand::historyPath()
{
    return Paths::join(SystemDirs::instance().settingsDir(), HistoryFile);
}

QString TPKCommand::busSettings() const
{
    // Without InitForm nothing is appended to a started page's command line.
    if (!m_initForm)
        return {};
    // Climbs Owner() to the topmost owner, then looks for bus components among the components that
    // owner holds.
    const TComponent *root = this;
    while (root->Owner())
        root = root->Owner();
    const TKivoBus *bus = nullptr;
    int count = 0;
    for (const TComponent *component : root->Components()) {
        if (const auto *b = dynamic_cast<const TKivoBus *>(component)) {
            bus = b;
            ++count;
        }
    }
    // With no bus component, or with several, there is no single set of settings to pass on.
    if (count != 1)
        return {};
    // Ports up to COM4 are passed as their enumerator index plus one, and any later port is passed
    // as 0.
    const int port = bus->CommPort() <= COM4 ? int(bus->CommPort()) + 1 : 0;
    const QList<qint64> values = {port,
                                  int(bus->CommFormat()) + 1,
                                  int(bus->BaudRate()),
                                  bus->Repeats(),
                                  bus->TimeOut(),
                                  bus->MainGroupAddress(),
                                  bus->MainStationAddress(),
                                  bus->MainMemoryType() == mtEEprom ? 2 : 1};
    // The text starts with one blank and each value adds another, so the result begins with two
    // blanks before the first number.
    QString text = QStringLiteral(" ");
    for (qint64 value : values)
        text += u' ' + QString::number(value);
    return text;
}

bool TPKCommand::launch(const QString &commandLine)
{
    // Longer command lines are not supported: they are refused like a command that fails.
    if (commandLine.size() > CommandLaunch::MaxLength ||
        !ProgramLauncher::instance().start(commandLine)) {
        // A command line that is too long and a start that fails show the same message, and the
        // caller then takes no further step.
        showMessage(MsgKind::Information,
                    QStringLiteral("Can not send Command, Check the Command in TPKCommand!"),
                    MsgButtons::Cancel);
        return false;
    }
    return true;
}

void TPKCommand::endViewer()
{
    if (runsAsViewer() && QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

void TPKCommand::newOrOpen(bool isNew)
{
    // Whether the command is a page is decided from the raw Command text, before CommandLaunch
    // turns it into a command line.
    const bool page = isPageFile(m_command);
    QString line = CommandLaunch::commandLine(m_command);
    if (page)
        line += busSettings();
    if (!launch(line))
        return;
    // Open only starts the command: the history is left unchanged and this viewer keeps running.
    if (!isNew)
        return;
    if (page) {
        bool exists = false;
        QStringList history = readHistory(exists);
        // Only the part before the first comma is started again by goBack, so the started command
        // is kept for reference only.
        history.append(backCommand() + u',' + line);
        writeHistory(history);
    } else {
        // Starting something other than a page ends the chain of pages, so a later Back has
        // nothing to return to.
        deleteHistory();
    }
    endViewer();
}

void TPKCommand::goBack(bool toFirst)
{
    bool exists = false;
    QStringList history = readHistory(exists);
    // A missing, unreadable or empty history makes Back and First do nothing, and the viewer is
    // not ended.
    if (history.isEmpty())
        return;
    QString step;
    if (toFirst) {
        // First returns to where the chain began and forgets every step, whereas Back removes only
        // the last step.
        step = history.first();
        deleteHistory();
    } else {
        step = history.takeLast();
        writeHistory(history);
    }
    // For "PkViewer a.dff,PkViewer b.dff" the part started is "PkViewer a.dff".
    const QString line = step.section(u',', 0, 0);
    if (line.isEmpty())
        return;
    // This page's bus settings are appended to whatever the back command is, and the viewer ends
    // only if the start succeeds.
    if (launch(line + busSettings()))
        endViewer();
}

void TPKCommand::Click()
{
    switch (m_commandType) {
    case TCommandType::New:
        newOrOpen(true);
        break;
    case TCommandType::Open:
        newOrOpen(false);
        break;
    case TCommandType::Close:
        // Close starts nothing: it forgets the history and ends the viewer.
        deleteHistory();
        endViewer();
        break;
    case TCommandType::Back:
        goBack(false);
        break;
    case TCommandType::First:
        goBack(true);
        break;
    }
    // The page's OnClick runs after every kind of step, because QCoreApplication::exit only makes
    // the event loop return later.
    TPKButton::Click();
}
