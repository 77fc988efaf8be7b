/*
 * A top-level Alarm/Log window with three tabs: active alarms, alarm status and a log viewer. The
 * first two lists are filled from the store's Active and Passive reports. The constructor connects
 * the store's change handler to reload the matching list, then installs the form, its store and
 * its alarm box as the program-wide instances; the destructor removes each only while it is still
 * this form's. Receipting and opening a log share the password box, and PassOKClick decides by the
 * current tab what a correct code does. Printer, font, log-file and point-editor choices all go
 * through m_dialogs, which setDialogs can replace.
 */
#include "supervision/checklarmform.h"

#include "core/exception.h"
#include "core/logging.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/runstate.h"
#include "supervision/alarmcontext.h"
#include "supervision/alarmline.h"
#include "supervision/alarmprinting.h"
#include "supervision/commandlaunch.h"
#include "supervision/larmbox.h"
#include "supervision/localtable.h"
#include "supervision/passbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Set by the constructor and cleared by the destructor only while it still points at that form.
TCheckLarmForm *installedForm = nullptr;

const QString ActiveHeadingText = QStringLiteral(
    "Time ; TableName ; Type ; GrpAddr ; StAddr ; Para Numb ; Para Mask ; Value ; Text ; Status ");
// The Alarm Status heading has two blanks after "TableName".
const QString StatusHeadingText = QStringLiteral(
    "Time ; TableName  ; Type ; GrpAddr ; StAddr ; Para Numb ; Para Mask ; Value ; Text ; Status ");
// Shown whenever a line names no table, or a table LocalTable does not find.
const QString NoDatabase = QStringLiteral("Can not find the database!");

QPushButton *button(const char *caption)
{
    return new QPushButton(QString::fromLatin1(caption));
}

// The stretch after the buttons keeps them packed at the left of the row.
QHBoxLayout *buttonRow(std::initializer_list<QWidget *> buttons)
{
    auto *row = new QHBoxLayout;
    for (QWidget *b : buttons)
        row->addWidget(b);
    row->addStretch();
    return row;
}

// The key values of an alarm line's point for a look-up in its table: group, station and
// parameter number (decimal) and the mask; none when a number does not read.
std::optional<QVariantList> pointKey(const QStringList &fields)
{
    // The mask is index 6, so the line needs at least seven fields. "t;Tab;A-Alarm;1;2;300;0001"
    // gives [1, 2, 300, "0001"]. A group of "x" gives none.
    if (fields.size() <= AlarmLines::ParameterMask)
        return std::nullopt;
    QVariantList key;
    for (int f :
         {AlarmLines::GroupAddress, AlarmLines::StationAddress, AlarmLines::ParameterNumber}) {
        bool ok = false;
        const int n = fields[f].toInt(&ok, 10);
        if (!ok)
            return std::nullopt;
        key.append(n);
    }
    key.append(fields[AlarmLines::ParameterMask]);
    return key;
}

// In the same order as the values pointKey builds, so locate pairs each column with its value.
const QStringList KeyFields{QStringLiteral("GroupAddress"), QStringLiteral("StationAddress"),
                            QStringLiteral("ParameterNumber"), QStringLiteral("ParameterMask")};

} // namespace

TCheckLarmForm *CheckLarmForm()
{
    return installedForm;
}

TCheckLarmForm::TCheckLarmForm(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , PageControl1(new QTabWidget)
    , ActiveHeading(new QLabel(ActiveHeadingText))
    , ActiveList(new QListWidget)
    , ReceiptBtn(button("&Receipt"))
    , PrintActiveBtn(button("&Print"))
    , ActionActiveBtn(button("&Action"))
    , StatusHeading(new QLabel(StatusHeadingText))
    , StatusList(new QListWidget)
    , PrintStatusBtn(button("&Print"))
    , ActionStatusBtn(button("&Action"))
    , OpenBtn(button("&Open"))
    , PrintLogBtn(button("&Print"))
    , LogViewer(new QPlainTextEdit)
    , ProblemLabel(new QLabel)
    , CloseBtn(button("&Close"))
    , HelpBtn(button("Help"))
    , AlarmPointsBtn(button("Alarm&Points"))
    , m_larmBox(std::make_unique<TLarmBox>())
    , m_passBox(std::make_unique<TPassBox>())
    , m_standardDialogs(std::make_unique<AlarmWindowDialogs>())
    , m_dialogs(m_standardDialogs.get())
{
    setObjectName(QStringLiteral("CheckLarmForm"));
    setWindowTitle(QStringLiteral("Alarm/Log"));
    resize(780, 400);

    auto *activePage = new QWidget;
    auto *activeLayout = new QVBoxLayout(activePage);
    activeLayout->addWidget(ActiveHeading);
    activeLayout->addWidget(ActiveList);
    activeLayout->addLayout(buttonRow({ReceiptBtn, PrintActiveBtn, ActionActiveBtn}));

    auto *statusPage = new QWidget;
    auto *statusLayout = new QVBoxLayout(statusPage);
    statusLayout->addWidget(StatusHeading);
    statusLayout->addWidget(StatusList);
    statusLayout->addLayout(buttonRow({PrintStatusBtn, ActionStatusBtn}));

    auto *logPage = new QWidget;
    auto *logLayout = new QVBoxLayout(logPage);
    logLayout->addWidget(LogViewer, 1);
    logLayout->addStretch();
    logLayout->addLayout(buttonRow({OpenBtn, PrintLogBtn}));
    QFont logFont(QStringLiteral("Courier New"), 8);
    logFont.setStyleHint(QFont::TypeWriter);
    logFont.setFixedPitch(true);
    logFont.setBold(true);
    LogViewer->setFont(logFont);
    LogViewer->setReadOnly(true);
    LogViewer->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Hidden until openLogFile has read a file, and hidden again whenever OpenFromComponent runs.
    LogViewer->setVisible(false);

    PageControl1->addTab(activePage, QStringLiteral("Active Alarm"));
    PageControl1->addTab(statusPage, QStringLiteral("Alarm Status"));
    PageControl1->addTab(logPage, QStringLiteral("Log"));

    for (QListWidget *list : {ActiveList, StatusList}) {
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // Each list hands itself to the handler, so ListDoubleClick can check that the list is on
        // the current tab.
        connect(list, &QListWidget::itemDoubleClicked, this,
                [this, list] { ListDoubleClick(list); });
    }
    ProblemLabel->setWordWrap(true);
    ProblemLabel->setStyleSheet(QStringLiteral("color: #a00000"));
    ProblemLabel->setVisible(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addWidget(ProblemLabel);
    layout->addLayout(buttonRow({CloseBtn, HelpBtn, AlarmPointsBtn}));

    connect(ReceiptBtn, &QPushButton::clicked, this, [this] { ReceiptBtnClick(); });
    connect(OpenBtn, &QPushButton::clicked, this, [this] { OpenBtnClick(); });
    connect(PrintActiveBtn, &QPushButton::clicked, this, [this] { PrintList(ActiveList); });
    connect(PrintStatusBtn, &QPushButton::clicked, this, [this] { PrintList(StatusList); });
    connect(PrintLogBtn, &QPushButton::clicked, this, [this] { PrintLogClick(); });
    connect(ActionActiveBtn, &QPushButton::clicked, this, [this] { ActionClick(ActiveList); });
    connect(ActionStatusBtn, &QPushButton::clicked, this, [this] { ActionClick(StatusList); });
    connect(CloseBtn, &QPushButton::clicked, this, [this] { CloseBtnClick(); });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });
    connect(AlarmPointsBtn, &QPushButton::clicked, this, [this] { AlarmPointsBtnClick(); });
    // Receipt and Open both show this same box, so the action for a correct code is chosen only
    // when it arrives, from the tab that is then current.
    m_passBox->onOk = [this](const QString &code) { PassOKClick(code); };

    // Any report other than Active reloads the status list.
    m_store.setReportChangedHandler([this](DiskType::Report report) {
        if (report == DiskType::Report::Active)
            ReloadActive();
        else
            ReloadStatus();
    });
    m_store.setProblemHandler([this](const QString &problem) { showStoreProblem(problem); });

    // Installed last, after the handlers are set, so alarm evaluation can reach the store and box
    // only once they are fully connected.
    installedForm = this;
    setAlarmStore(&m_store);
    setAlarmBox(m_larmBox.get());
}

TCheckLarmForm::~TCheckLarmForm()
{
    // Each global is cleared only while it is still this form's, so a form created later does not
    // lose its installation. The handlers are cleared because their lambdas capture this.
    if (alarmBox() == m_larmBox.get())
        setAlarmBox(nullptr);
    if (alarmStore() == &m_store)
        setAlarmStore(nullptr);
    if (installedForm == this)
        installedForm = nullptr;
    m_store.setReportChangedHandler({});
    m_store.setProblemHandler({});
}

void TCheckLarmForm::setDialogs(AlarmWindowDialogs *dialogs)
{
    // A null pointer brings back the standard dialogs.
    m_dialogs = dialogs ? dialogs : m_standardDialogs.get();
}

void TCheckLarmForm::ReloadActive()
{
    ActiveList->clear();
    ActiveList->addItems(m_store.readReport(DiskType::Report::Active));
}

void TCheckLarmForm::ReloadStatus()
{
    StatusList->clear();
    StatusList->addItems(m_store.readReport(DiskType::Report::Passive));
}

// Remembers the table and read-only flag that AlarmPointsBtnClick later uses for the Alarm Points
// button.
void TCheckLarmForm::OpenFromComponent(const QString &tableName, bool readOnly)
{
    ReloadActive();
    ReloadStatus();
    LogViewer->setVisible(false);
    m_tableName = tableName;
    m_readOnly = readOnly;
    show();
    raise();
    activateWindow();
}

QString TCheckLarmForm::selectedLine(QListWidget *list) const
{
    const QList<QListWidgetItem *> selected = list->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

void TCheckLarmForm::ReceiptBtnClick()
{
    m_passBox->Ask();
}

void TCheckLarmForm::OpenBtnClick()
{
    // A log file is opened only with a valid code.
    m_passBox->Ask();
}

// A wrong code leaves the box open with the entry cleared and focused. A correct code on the
// Active tab with a selected line receipts that line. On the Active tab without a selection, or on
// the Status tab, the operator is told to mark an alarm. On the Log tab a log file is opened.
void TCheckLarmForm::PassOKClick(const QString &code)
{
    if (!m_store.CheckKvittCode(code)) {
        showMessage(MsgKind::Information, QStringLiteral("Wrong password"));
        m_passBox->Edit1->clear();
        m_passBox->Edit1->setFocus();
        return;
    }
    m_passBox->hide();
    const int tab = PageControl1->currentIndex();
    const QList<QListWidgetItem *> selected = ActiveList->selectedItems();
    if (tab == ActiveTab && !selected.isEmpty()) {
        const int row = ActiveList->row(selected.first());
        // The store removes exactly this row (or, should the file have changed, the same line)
        // and writes the receipt line; the list follows the file.
        if (!m_store.ReceiptActiveLine(row, selected.first()->text(), code))
            ReloadActive();
        return;
    }
    if (tab != LogTab) {
        showMessage(MsgKind::Information, QStringLiteral("Mark the alarm you want to receipt!"));
        m_passBox->Edit1->clear();
        return;
    }
    openLogFile();
}

// The file is decoded as Latin-1, and m_logFile changes only when a file has been read. A
// cancelled choice, a non-file or an unreadable file leaves the viewer as it was.
void TCheckLarmForm::openLogFile()
{
    const QString pageDir = runState().pageDir.isEmpty() ? QDir::currentPath() : runState().pageDir;
    const QString chosen = m_dialogs->chooseLogFile(this, pageDir);
    if (!chosen.isEmpty() && QFileInfo(chosen).isFile()) {
        QFile file(chosen);
        if (file.open(QIODevice::ReadOnly)) {
            LogViewer->setPlainText(QString::fromLatin1(file.readAll()));
            LogViewer->setVisible(true);
            m_logFile = chosen;
        } else {
            showMessage(MsgKind::Error,
                        QStringLiteral("Cannot read %1: %2")
                            .arg(QDir::toNativeSeparators(chosen), file.errorString()));
        }
    }
    // The page directory is made current again only while a page is running.
    if (runState().pageRunning && !runState().pageDir.isEmpty())
        QDir::setCurrent(runState().pageDir);
}

void TCheckLarmForm::ActionClick(QListWidget *list)
{
    const int tab = PageControl1->currentIndex();
    // Acts only when the button's list is on the current tab: the Active button on the Active tab,
    // the Status button on the Status tab.
    if (tab == LogTab || (list == ActiveList) != (tab == ActiveTab))
        return;
    const QString line = selectedLine(list);
    if (line.isEmpty())
        return;
    const QStringList fields = AlarmLines::split(line);
    const QString table = fields.value(AlarmLines::TableName);
    if (table.isEmpty() || !LocalTable::exists(table)) {
        showMessage(MsgKind::Error, NoDatabase);
        return;
    }
    QString command;
    // Any Exception from opening or reading the table is shown and nothing is launched.
    try {
        LocalTable points;
        points.open(table, true);
        const std::optional<QVariantList> key = pointKey(fields);
        // When the line's numbers do not read, or no point matches, command stays empty and
        // nothing is started.
        if (key && points.locate(KeyFields, *key))
            command = points.asText(QStringLiteral("ActionCommand"));
        points.close();
    } catch (const Exception &e) {
        showMessage(MsgKind::Error, e.message());
        return;
    }
    if (!command.isEmpty())
        CommandLaunch::start(command);
}

void TCheckLarmForm::ListDoubleClick(QListWidget *list)
{
    const int tab = PageControl1->currentIndex();
    const bool shown =
        (list == ActiveList && tab == ActiveTab) || (list == StatusList && tab == StatusTab);
    // Ignored unless a page is running. The editor then opens read-only on the double-clicked
    // line's point.
    if (!shown || !runState().pageRunning)
        return;
    const QString line = selectedLine(list);
    if (line.isEmpty())
        return;
    const QStringList fields = AlarmLines::split(line);
    const QString table = fields.value(AlarmLines::TableName);
    if (table.isEmpty() || !LocalTable::exists(table)) {
        showMessage(MsgKind::Error, NoDatabase);
        return;
    }
    openPointEditor(table, fields, true);
}

void TCheckLarmForm::AlarmPointsBtnClick()
{
    // Uses the table remembered by OpenFromComponent, so the button reports no database until the
    // form has been opened from a component.
    if (m_tableName.isEmpty() || !LocalTable::exists(m_tableName)) {
        showMessage(MsgKind::Error, NoDatabase);
        return;
    }
    openPointEditor(m_tableName, {}, m_readOnly);
    // The point editor is modal, so these reloads run after it closes and show the lists as the
    // store now reports them.
    ReloadActive();
    ReloadStatus();
}

void TCheckLarmForm::openPointEditor(const QString &tableName, const QStringList &alarmLineFields,
                                     bool readOnly)
{
    const QString caption =
        QStringLiteral("REVuzav Alarmpoints...") + Paths::join(runState().pageDir, tableName);
    // Without a readable key the editor gets an empty key and opens on its first record.
    const QVariantList key = pointKey(alarmLineFields).value_or(QVariantList());
    m_dialogs->showAlarmPoints(this, LocalTable::resolvedPath(tableName), readOnly, caption, key);
}

// Every row is printed, not only the selected one, in the list's font at 10 points unless the font
// dialog changes it.
void TCheckLarmForm::PrintList(QListWidget *list)
{
    QStringList lines;
    for (int row = 0; row < list->count(); ++row)
        lines.append(list->item(row)->text());
    QFont preset = list->font();
    preset.setPointSize(10);
    printWithDialogs(preset, lines);
}

void TCheckLarmForm::PrintLogClick()
{
    QFont preset;
    preset.setPointSize(10);
    // With no log file opened the lines are empty, and the dialogs still run before nothing is
    // printed.
    const QStringList lines =
        m_logFile.isEmpty() ? QStringList() : LogViewer->toPlainText().split(u'\n');
    printWithDialogs(preset, lines);
}

// Cancelling either dialog returns false without a message; only a printer that will not start is
// reported.
bool TCheckLarmForm::printWithDialogs(const QFont &preset, const QStringList &lines)
{
    QPrinter printer;
    if (!m_dialogs->choosePrinter(printer, this))
        return false;
    QFont font = preset;
    if (!m_dialogs->chooseFont(font, this))
        return false;
    if (!printLines(printer, font, lines)) {
        showMessage(MsgKind::Error, QStringLiteral("The printer could not be started."));
        return false;
    }
    return true;
}

void TCheckLarmForm::CloseBtnClick()
{
    // The form is only hidden: it stays installed and keeps reloading its lists from store
    // reports.
    hide();
}

void TCheckLarmForm::HelpBtnClick()
{
    // The help file is a WinHelp file, which cannot be shown here.
    showMessage(MsgKind::Information,
                QStringLiteral("Help is not available in this version of Pano Viewer."));
}

void TCheckLarmForm::showStoreProblem(const QString &problem)
{
    // The label always shows the latest problem. The message box below is scheduled only the first
    // time, because m_problemShown is never reset here.
    ProblemLabel->setText(problem);
    ProblemLabel->setVisible(true);
    if (m_problemShown)
        return;
    m_problemShown = true;
    // Not in the middle of the poll that wrote: after it, once.
    QTimer::singleShot(0, this, [this] {
        // The deferred call shows whatever problem text the store holds by then, and nothing if
        // that text is empty.
        const QString text = m_store.takeStoreProblem();
        if (!text.isEmpty())
            showMessage(MsgKind::Warning,
                        text + QStringLiteral("\nLater problems are shown in the Alarm/Log "
                                              "window."));
    });
}
