/*
 * Runs the bus search in a dialog and lets the operator act on a listed module. SearchBtnClick
 * drives a BusSearch station by station in its own loop. It adds each found module to the tree
 * through addEntry, while a SearchInput filter lets only Stop and Skip presses through.
 * selectedModule reads the address back from the selected entry's text, and double-click, the
 * transfer buttons and Setup Form all start from it. m_searching is set only during the loop and
 * makes reject do nothing.
 */
#include "service/searchform.h"

#include "access/systeminstance.h"
#include "service/bussearch.h"
#include "service/servicewidgets.h"
#include "service/servrform.h"
#include "service/servwform.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The order matters: a chooser's filter index picks from this list, 0 for pages and 1 for
// programs.
const QStringList OpenFilters = {
    QStringLiteral("Definition Form Files (*.DFF *.dff)"), QStringLiteral("Exe Files (*.EXE *)"),
    QStringLiteral("PLC Source Files (*.PLC)"), QStringLiteral("Database (*.DB)"),
    QStringLiteral("LogFile (*.LOG)")};

QString hint(const char *text)
{
    return QString::fromLatin1(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

} // namespace

// While a search runs, only presses of Stop and Skip (and painting) get through: the window
// and the rest of the program wait for the search.
class TSearchForm::SearchInput : public QObject
{
public:
    explicit SearchInput(TSearchForm &form)
        : m_form(form)
    {
        // The filter is application-wide and lives exactly as long as this object. Scoping the
        // object to the search loop confines the blocking to the search.
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~SearchInput() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            // Returning true swallows the event. Mouse events reach only the two buttons, so every
            // other widget ignores clicks, Search included.
            return watched != m_form.StopBtn && watched != m_form.SkippBtn;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::Wheel:
        case QEvent::Close:
            // Keyboard input is dropped entirely, so Stop and Skip work by mouse only. Closing the
            // window is refused, while painting and all other events pass.
            return true;
        default:
            return false;
        }
    }

private:
    TSearchForm &m_form;
};

TSearchForm::TSearchForm(const SearchSettings &settings, QWidget *parent)
    : QDialog(parent)
    , Outline1(new QTreeWidget)
    , SearchLabel(new QLabel)
    , SearchBtn(new QPushButton(QStringLiteral("&Search")))
    , StopBtn(new QPushButton(QStringLiteral("Sto&p Search")))
    , SkippBtn(new QPushButton(QStringLiteral("Skip &Group")))
    , FToMBtn(new QPushButton(QStringLiteral("&FileToModule")))
    , MToFBtn(new QPushButton(QStringLiteral("&ModuleToFile")))
    , SetupBtn(new QPushButton(QStringLiteral("S&etup Form")))
    , CloseBtn(new QPushButton(QStringLiteral("&Close")))
    , HelpBtn(new QPushButton(QStringLiteral("&Help")))
    , m_settings(settings)
{
    setWindowTitle(QStringLiteral("Search"));
    Outline1->setObjectName(QStringLiteral("Outline1"));
    SearchLabel->setObjectName(QStringLiteral("SearchLabel"));
    Outline1->setHeaderHidden(true);
    Outline1->setMinimumSize(300, 260);
    Outline1->setToolTip(hint("Click on module to select.\r\nDoubleclick to change KIVO address."));
    SearchBtn->setToolTip(hint("Search for existing modules."));
    StopBtn->setToolTip(hint("Stops the search sequence."));
    SkippBtn->setToolTip(hint("Stops the search in this particular group."));
    FToMBtn->setToolTip(hint("Sends Configuration/PLC program to module."));
    MToFBtn->setToolTip(hint("Fetches Configuration/PLC program from module."));
    SetupBtn->setToolTip(hint("Starts Setupform for specific module."));

    auto *buttons = new QVBoxLayout;
    for (QPushButton *button :
         {SearchBtn, StopBtn, SkippBtn, FToMBtn, MToFBtn, SetupBtn, CloseBtn, HelpBtn}) {
        // No button becomes the default, so Enter in the dialog does not start a search.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    auto *list = new QVBoxLayout;
    list->addWidget(Outline1);
    list->addWidget(SearchLabel);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(list, 1);
    layout->addLayout(buttons);

    connect(SearchBtn, &QPushButton::clicked, this, [this] { SearchBtnClick(); });
    connect(FToMBtn, &QPushButton::clicked, this, [this] { FileToModuleBtnClick(); });
    connect(MToFBtn, &QPushButton::clicked, this, [this] { ModuleToFileBtnClick(); });
    connect(SetupBtn, &QPushButton::clicked, this, [this] { ExecuteSetup(); });
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(HelpBtn, &QPushButton::clicked, this, [] { ServiceWidgets::showHelpNotice(); });
    connect(Outline1, &QTreeWidget::itemDoubleClicked, this, [this] { Outline1DblClick(); });

    chooseFile = [this](const QString &title, const QString &suffix, int filter,
                        const QString &start) {
        QFileDialog dialog(this, title, start);
        dialog.setNameFilters(OpenFilters);
        // An index outside the list selects an empty filter name.
        dialog.selectNameFilter(OpenFilters.value(filter));
        dialog.setDefaultSuffix(suffix);
        dialog.setFileMode(QFileDialog::ExistingFile);
        // Only an existing file can be picked. The result is the first selected file, or empty on
        // cancel.
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
}

TSearchForm::~TSearchForm() = default;

void TSearchForm::addEntry(const QString &text, bool child)
{
    QTreeWidgetItem *item = nullptr;
    // A child entry hangs under the last top-level entry. A child arriving before any top-level
    // entry becomes top-level and the new parent.
    if (child && m_parentEntry) {
        item = new QTreeWidgetItem(m_parentEntry, {text});
    } else {
        item = new QTreeWidgetItem(Outline1, {text});
        m_parentEntry = item;
    }
    Outline1->setCurrentItem(item);
    Outline1->expandAll();
    // Painted at once so the entry shows before the search loop next lets events run.
    Outline1->repaint();
}

void TSearchForm::SearchBtnClick()
{
    TKivoSystemType *bus = KivoSystem();
    // m_searching keeps a second search from starting while the loop processes events.
    if (!bus || m_searching)
        return;
    m_searching = true;
    Outline1->clear();
    m_parentEntry = nullptr;
    {
        BusSearch search(*bus, m_settings.handle);
        const SearchInput onlyStopAndSkip(*this);
        // The lambdas hold a reference to search. They are disconnected before the block ends,
        // when search is destroyed.
        connect(StopBtn, &QPushButton::pressed, this, [&search] { search.stop(); });
        connect(SkippBtn, &QPushButton::pressed, this, [&search] { search.skipGroup(); });
        while (!search.finished()) {
            SearchLabel->setText(search.progressText());
            SearchLabel->repaint();
            if (const std::optional<FoundModule> found = search.searchStation())
                addEntry(found->text(), found->child);
            if (afterStation)
                afterStation();
            // Stop and Skip presses are delivered here, after afterStation and before advance
            // moves on.
            QCoreApplication::processEvents();
            search.advance();
        }
        disconnect(StopBtn, &QPushButton::pressed, this, nullptr);
        disconnect(SkippBtn, &QPushButton::pressed, this, nullptr);
    }
    Outline1->setCurrentItem(nullptr);
    // Nothing stays selected after a search, so selectedModule is empty until the operator clicks
    // an entry.
    Outline1->clearSelection();
    SearchLabel->clear();
    m_searching = false;
}

std::optional<ModuleSelection> TSearchForm::selectedModule() const
{
    const QTreeWidgetItem *item = Outline1->currentItem();
    // A current item that is not selected does not count.
    if (!item || !item->isSelected())
        return std::nullopt;
    return moduleOfEntry(item->text(0));
}

void TSearchForm::Outline1DblClick()
{
    const std::optional<ModuleSelection> module = selectedModule();
    if (!module)
        return;
    // An entry whose text does not parse is ignored. Otherwise the address is kept for chosenGroup
    // and chosenStation, and the dialog closes.
    m_chosenGroup = module->group;
    m_chosenStation = module->station;
    accept();
}

void TSearchForm::FileToModuleBtnClick()
{
    // Without a selection the window still opens, with group 0 and station 1.
    const ModuleSelection module = selectedModule().value_or(ModuleSelection{});
    openFileToModule(module.group, module.station);
}

void TSearchForm::ModuleToFileBtnClick()
{
    const ModuleSelection module = selectedModule().value_or(ModuleSelection{});
    openModuleToFile(module.group, module.station);
}

void TSearchForm::openFileToModule(quint16 group, quint16 station)
{
    TServWForm form(m_settings.handle, this);
    form.SetModule(group, station);
    form.exec();
}

void TSearchForm::openModuleToFile(quint16 group, quint16 station)
{
    TServRForm form(m_settings.handle, this);
    form.SetModule(group, station);
    form.exec();
}

void TSearchForm::ExecuteSetup()
{
    const std::optional<ModuleSelection> module = selectedModule();
    ModuleSetup::execute(module, m_settings, chooseFile);
    // The dialog closes whenever a module was selected, whether or not the viewer started.
    if (module)
        accept();
}

void TSearchForm::reject()
{
    // Escape and closing are ignored while a search runs.
    if (!m_searching)
        QDialog::reject();
}
