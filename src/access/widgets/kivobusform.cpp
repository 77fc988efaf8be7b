/*
 * Edits the communication settings of each TKivoBus in a component list, one tab per bus. Operator
 * edits are recorded as marks in m_marks. Switching tabs, searching, closing or cancelling first
 * reads the fields back into a CommSettings and hands applyCommSettings the settings, the marks
 * and the mode the bus had at load time. loadValues fills the fields from the bus and clears the
 * marks, so a mark always means a user edit since the last load or apply. A refused number entry
 * stops the switch or close and puts the focus on that field.
 */
#include "access/widgets/kivobusform.h"

#include "access/busdefaults.h"
#include "bus/kivobus.h"
#include "controls/numinp.h"
#include "core/messages.h"
#include "page/colors.h"
#include "service/searchform.h"
#include "service/servicewidgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// "300" .. "19200", the speeds in the order of their index.
QStringList bitRateNames()
{
    QStringList names;
    for (const quint16 rate : BusDefaults::BitRates)
        names.append(QString::number(rate));
    return names;
}

// Text colour of the address and memory labels while their Force box is unticked; refreshLabels
// switches between this and black.
const QColor DisabledLabel(0x80, 0x80, 0x80);
// Background of the Connected panel while the current bus reports DialedUp.
const QColor ConnectedColour(Qt::green);

// Upper limits of the number fields. The group address starts at 0 and the station address at 1,
// matching the hints (0-63, 1-63). HighestNetNumber bounds both the TCP port and the net time-out.
constexpr int HighestAddress = 63;
constexpr int HighestRepeats = 10;
constexpr int HighestTimeOut = 20000;
constexpr int HighestNetNumber = 65535;

// The hint texts are written with CR LF line ends; each CR LF pair becomes a single LF line break
// in the tool tip.
QString hint(const QString &text)
{
    return QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

// Unlike the dial window's lists, these stay enabled because the operator chooses here.
QComboBox *choice(const QStringList &items)
{
    auto *box = new QComboBox;
    box->addItems(items);
    return box;
}

TNumInp *numberField(NumInp::TDataType type, int lowest, int highest, int digits)
{
    auto *field = new TNumInp;
    field->SetDatatype(type);
    field->SetMax(highest);
    field->SetMin(lowest);
    field->SetDigits(qint16(digits));
    return field;
}

// The buddy link lets setHints find a field's label and give it the field's hint as well.
QLabel *labelFor(const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

// Both text roles are set so that the colour shows whichever role the widget's style draws its
// text with.
void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

// buildLayout names the three pages of ComModeNote with these strings, and showModeNote looks the
// pages up by them.
const QString ModemPageName = QStringLiteral("Modem");
const QString NetPageName = QStringLiteral("Net");
const QString DirectPageName = QStringLiteral("Direct");

} // namespace

TKivoBusForm::TKivoBusForm(const QList<TComponent *> &busList, QWidget *parent)
    : QDialog(parent)
    , TabSet1(new QTabBar)
    , CommPort(choice({"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8", "COM9"}))
    , BaudRate(choice(bitRateNames()))
    , CommFormat(choice({"8e1", "8n1", "8o1"}))
    , Repeats(numberField(NumInp::dtWord, 0, HighestRepeats, 2))
    , TimeOut(numberField(NumInp::dtWord, 0, HighestTimeOut, 5))
    , MainAddress(new QCheckBox(QStringLiteral("Force Single Address")))
    , MainGroupAddress(numberField(NumInp::dtByte, 0, HighestAddress, 2))
    , MainStationAddress(numberField(NumInp::dtByte, 1, HighestAddress, 2))
    , MainMemoryType(new QCheckBox(QStringLiteral("Force Memory Type")))
    , RAMMem(new QRadioButton(QStringLiteral("RAM")))
    , EEpromMem(new QRadioButton(QStringLiteral("EEPROM")))
    , ComMode(new QGroupBox(QStringLiteral("ComMode")))
    , DirectMode(new QRadioButton(QStringLiteral("Direct")))
    , ModemMode(new QRadioButton(QStringLiteral("Modem")))
    , NetMode(new QRadioButton(QStringLiteral("Net")))
    , ComModeNote(new QStackedWidget)
    , InitString(new QLineEdit)
    , DialString(new QLineEdit)
    , Connected(new QLabel)
    , ServerAddress(new QLineEdit)
    , PortNumber(numberField(NumInp::dtLongint, 0, HighestNetNumber, 5))
    , NetTimeOut(numberField(NumInp::dtLongint, 0, HighestNetNumber, 5))
    , ReInitBtn(new QPushButton(QStringLiteral("&ReInit")))
    , SearchBtn(new QPushButton(QStringLiteral("&Search")))
    , CloseBtn(new QPushButton(QStringLiteral("&Close")))
    , HelpBtn(new QPushButton(QStringLiteral("&Help")))
    , GroupLabel(labelFor(QStringLiteral("Group Address"), MainGroupAddress))
    , StationLabel(labelFor(QStringLiteral("Station Address"), MainStationAddress))
    , Memo1(new QPlainTextEdit)
    , UseLocalSettings(new QCheckBox(QStringLiteral("Use Local Settings")))
{
    setWindowTitle(QStringLiteral("Kivo Bus"));
    // Only TKivoBus components get a tab and other components are skipped, so tab i always belongs
    // to m_buses[i].
    for (TComponent *component : busList) {
        if (auto *bus = dynamic_cast<TKivoBus *>(component))
            m_buses.append(bus);
    }
    // setHints looks up group boxes and labels that buildLayout creates, so this order is needed.
    buildLayout();
    setHints();
    connectMarks();

    // The search dialog as a replaceable step: it yields the chosen group and station, or nothing
    // when the window closes without a group chosen (a negative chosenGroup).
    searchWindow = [this](const SearchSettings &settings) -> std::optional<std::pair<int, int>> {
        TSearchForm search(settings, this);
        search.exec();
        if (search.chosenGroup() < 0)
            return std::nullopt;
        return std::pair{search.chosenGroup(), search.chosenStation()};
    };

    for (TKivoBus *bus : m_buses)
        TabSet1->addTab(bus->Name());
    // With no bus, m_current stays -1 and currentBus returns nullptr, so loading and applying do
    // nothing.
    m_current = m_buses.isEmpty() ? -1 : 0;
    loadValues();
    // This is connected only after the tabs are added and the first bus is loaded, so that
    // building the tab bar does not run a tab switch.
    connect(TabSet1, &QTabBar::currentChanged, this, [this](int index) { TabSet1Change(index); });
}

TKivoBusForm::~TKivoBusForm() = default;

void TKivoBusForm::buildLayout()
{
    // Each widget gets its member's name as its object name, so it can be found by name with
    // findChild.
    const std::pair<QWidget *, const char *> names[] = {
        {TabSet1, "TabSet1"},
        {CommPort, "CommPort"},
        {BaudRate, "BaudRate"},
        {CommFormat, "CommFormat"},
        {Repeats, "Repeats"},
        {TimeOut, "TimeOut"},
        {MainAddress, "MainAddress"},
        {MainGroupAddress, "MainGroupAddress"},
        {MainStationAddress, "MainStationAddress"},
        {MainMemoryType, "MainMemoryType"},
        {RAMMem, "RAMMem"},
        {EEpromMem, "EEpromMem"},
        {ComMode, "ComMode"},
        {ComModeNote, "ComModeNote"},
        {InitString, "InitString"},
        {DialString, "DialString"},
        {Connected, "Connected"},
        {ServerAddress, "ServerAddress"},
        {PortNumber, "PortNumber"},
        {NetTimeOut, "NetTimeOut"},
        {ReInitBtn, "ReInitBtn"},
        {SearchBtn, "SearchBtn"},
        {CloseBtn, "CloseBtn"},
        {HelpBtn, "HelpBtn"},
    };
    for (const auto &[widget, name] : names)
        widget->setObjectName(QLatin1String(name));

    auto *parameters = new QGroupBox(QStringLiteral("KIVO CommParameters"));
    // setHints finds this box by its object name to give it its hint; the same holds for
    // ModuleAddress below.
    parameters->setObjectName(QStringLiteral("CommParameters"));
    auto *parameterLayout = new QFormLayout(parameters);
    parameterLayout->addRow(labelFor(QStringLiteral("CommPort"), CommPort), CommPort);
    parameterLayout->addRow(labelFor(QStringLiteral("BaudRate"), BaudRate), BaudRate);
    parameterLayout->addRow(labelFor(QStringLiteral("CommFormat"), CommFormat), CommFormat);
    parameterLayout->addRow(labelFor(QStringLiteral("TimeOut"), TimeOut), TimeOut);
    parameterLayout->addRow(labelFor(QStringLiteral("Repeats"), Repeats), Repeats);

    auto *address = new QGroupBox(QStringLiteral("Module Address/Memory Type"));
    address->setObjectName(QStringLiteral("ModuleAddress"));
    auto *addressLayout = new QGridLayout(address);
    addressLayout->addWidget(MainAddress, 0, 0, 1, 2);
    addressLayout->addWidget(GroupLabel, 1, 0);
    addressLayout->addWidget(MainGroupAddress, 1, 1);
    addressLayout->addWidget(StationLabel, 2, 0);
    addressLayout->addWidget(MainStationAddress, 2, 1);
    addressLayout->addWidget(MainMemoryType, 3, 0, 1, 2);
    addressLayout->addWidget(RAMMem, 4, 0);
    addressLayout->addWidget(EEpromMem, 4, 1);
    // An explicit button group makes RAM and EEPROM exclusive of each other only, separately from
    // the mode buttons.
    auto *memoryGroup = new QButtonGroup(this);
    memoryGroup->addButton(RAMMem);
    memoryGroup->addButton(EEpromMem);

    auto *modeLayout = new QVBoxLayout(ComMode);
    auto *modeGroup = new QButtonGroup(this);
    for (QRadioButton *mode : {DirectMode, ModemMode, NetMode}) {
        modeLayout->addWidget(mode);
        modeGroup->addButton(mode);
    }

    auto *direct = new QWidget;
    direct->setObjectName(DirectPageName);
    // The default init string is long; it should be readable whole.
    for (QLineEdit *text : {InitString, DialString, ServerAddress})
        text->setMinimumWidth(InitString->fontMetrics().horizontalAdvance(
                                  QLatin1String(TKivoBus::DefaultInitString)) +
                              12);
    auto *modem = new QWidget;
    modem->setObjectName(ModemPageName);
    auto *modemLayout = new QFormLayout(modem);
    modemLayout->addRow(labelFor(QStringLiteral("Init String"), InitString), InitString);
    modemLayout->addRow(labelFor(QStringLiteral("Dial String"), DialString), DialString);
    // refreshConnected sets this panel's text and Window colour; auto-fill makes that colour show
    // as the panel's background.
    Connected->setAlignment(Qt::AlignCenter);
    Connected->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Connected->setAutoFillBackground(true);
    modemLayout->addRow(Connected);
    auto *net = new QWidget;
    net->setObjectName(NetPageName);
    auto *netLayout = new QFormLayout(net);
    netLayout->addRow(labelFor(QStringLiteral("Server Address"), ServerAddress), ServerAddress);
    netLayout->addRow(labelFor(QStringLiteral("Port Number"), PortNumber), PortNumber);
    netLayout->addRow(labelFor(QStringLiteral("Net TimeOut"), NetTimeOut), NetTimeOut);
    // The pages are added as Direct, Modem, Net, but showModeNote selects them by name, so their
    // order does not matter to it.
    ComModeNote->addWidget(direct);
    ComModeNote->addWidget(modem);
    ComModeNote->addWidget(net);

    Memo1->setVisible(false);
    UseLocalSettings->setVisible(false);

    auto *fields = new QGridLayout;
    fields->addWidget(parameters, 0, 0);
    fields->addWidget(address, 0, 1);
    fields->addWidget(ComMode, 1, 0);
    fields->addWidget(ComModeNote, 1, 1);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {ReInitBtn, SearchBtn, CloseBtn, HelpBtn}) {
        // Enter belongs to the fields, which swallow it; no button is pressed by it.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch();

    auto *left = new QVBoxLayout;
    left->addWidget(TabSet1);
    left->addLayout(fields);
    left->addWidget(Memo1);
    left->addWidget(UseLocalSettings);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    // ReInit, Search and Close each read the fields before they act; Help only shows a notice.
    connect(ReInitBtn, &QPushButton::clicked, this, [this] { ReInitBtnClick(); });
    connect(SearchBtn, &QPushButton::clicked, this, [this] { SearchBtnClick(); });
    connect(CloseBtn, &QPushButton::clicked, this, [this] { CloseBtnClick(); });
    connect(HelpBtn, &QPushButton::clicked, this, [] { ServiceWidgets::showHelpNotice(); });

    // Ctrl+Tab steps to the next bus tab and wraps around. The step back is registered for both
    // Backtab and Tab with Ctrl+Shift, because Shift+Tab can arrive as either key.
    auto *next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    connect(next, &QShortcut::activated, this, [this] { stepTab(1); });
    for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                                     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)}) {
        auto *previous = new QShortcut(keys, this);
        connect(previous, &QShortcut::activated, this, [this] { stepTab(-1); });
    }
}

void TKivoBusForm::connectMarks()
{
    // activated is emitted only for the operator's choice, not for setCurrentIndex, so loadValues
    // never marks a list.
    const std::pair<QComboBox *, CommField> lists[] = {{CommPort, CommField::CommPort},
                                                       {BaudRate, CommField::BaudRate},
                                                       {CommFormat, CommField::CommFormat}};
    for (const auto &[list, field] : lists)
        connect(list, &QComboBox::activated, this, [this, f = field] { mark(f); });

    // textEdited comes only from the operator's typing, not from text set by code, so loading
    // values leaves the marks clear.
    const std::pair<QLineEdit *, CommField> texts[] = {
        {Repeats, CommField::Repeats},
        {TimeOut, CommField::TimeOut},
        {MainGroupAddress, CommField::MainGroupAddress},
        {MainStationAddress, CommField::MainStationAddress},
        {InitString, CommField::InitString},
        {DialString, CommField::DialString},
        {ServerAddress, CommField::ServerAddress},
        {PortNumber, CommField::PortNumber},
        {NetTimeOut, CommField::NetTimeOut}};
    for (const auto &[edit, field] : texts)
        connect(edit, &QLineEdit::textEdited, this, [this, f = field] { mark(f); });

    // The filter handles Enter in these fields; see eventFilter.
    for (TNumInp *number :
         {Repeats, TimeOut, MainGroupAddress, MainStationAddress, PortNumber, NetTimeOut})
        number->installEventFilter(this);

    // Ticking a Force box also recolours its labels at once.
    connect(MainAddress, &QCheckBox::clicked, this, [this] {
        mark(CommField::MainAddress);
        refreshLabels();
    });
    connect(MainMemoryType, &QCheckBox::clicked, this, [this] {
        mark(CommField::MemoryType);
        refreshLabels();
    });
    for (QRadioButton *memory : {RAMMem, EEpromMem})
        connect(memory, &QRadioButton::clicked, this, [this] { mark(CommField::MemoryType); });
    // Choosing a mode only switches the note page and sets no mark; instead, applyCommSettings is
    // passed the mode remembered at the last load or apply alongside the fields' mode.
    for (QRadioButton *mode : {DirectMode, ModemMode, NetMode})
        connect(mode, &QRadioButton::clicked, this, [this] { showModeNote(); });
}

void TKivoBusForm::setHints()
{
    const QString modeHint = hint(QStringLiteral(
        "ComMode\r\nThere are three ways to communicate with KIVO modules:\r\n- Direct "
        "communication through one of your COM ports,\r\n- Modem communication,\r\n- Net "
        "communication,(TCP/IP).\r\n(Default=Direct)"));
    // The ComMode box and its three buttons share one hint.
    for (QWidget *w : {static_cast<QWidget *>(ComMode), static_cast<QWidget *>(DirectMode),
                       static_cast<QWidget *>(ModemMode), static_cast<QWidget *>(NetMode)})
        w->setToolTip(modeHint);
    // These boxes are found by the object names that buildLayout gave them.
    findChild<QGroupBox *>(QStringLiteral("CommParameters"))
        ->setToolTip(hint(QStringLiteral(
            "KIVO CommParameters\r\nThese properties configure your KIVO communication.")));
    findChild<QGroupBox *>(QStringLiteral("ModuleAddress"))
        ->setToolTip(hint(QStringLiteral(
            "Module Address/Memory Type\r\nThese properties permits you to control\r\nwhich KIVO "
            "address and memory type you want\r\nto access.")));

    const std::pair<QWidget *, QString> hints[] = {
        {CommPort,
         QStringLiteral("CommPort\r\nStates the communication port. If you use Net "
                        "communication\r\nyou state the KIVO port on the remote Net computer. If "
                        "you use\r\nModem communication you state the port to which the modem "
                        "is connected.\r\n(Default=Com2)")},
        {BaudRate, QStringLiteral("BaudRate\r\nStates communication speed for KIVO "
                                  "communication.\r\n(Default=4800)")},
        {CommFormat, QStringLiteral("CommFormat\r\nStates communication format for KIVO "
                                    "communication.\r\n(Default=8e1)")},
        {TimeOut, QStringLiteral("Timeout\r\nStates timeout period for a KIVO answer.(Default=110 "
                                 "ms)\r\nWhen using Modems, Radio Modems etc additional time up "
                                 "to\r\n5000 can be necessary.")},
        {Repeats, QStringLiteral("Repeats\r\nStates number of communication attempts before "
                                 "declaring a module silent.\r\n(Default=1)")},
        {MainAddress,
         QStringLiteral("Force Single Address\r\nStates whether communication takes place using a "
                        "common\r\nKIVO address (specified below) or the address/addresses\r\n"
                        "defined in your application form.\r\n(Default=Not checked)")},
        {MainGroupAddress,
         QStringLiteral("Group Address(0-63)\r\nA module on the primary bus has the group address "
                        "0. A module\r\non the secondary bus of a bus expander has the "
                        "expander's\r\nstation address as its group address.\r\n(Default: Main "
                        "Group Address=0)")},
        {MainStationAddress,
         QStringLiteral("Station Address(1-63)\r\nThe Station Address is the address set in the "
                        "specific module.\r\n(Default: Main Station Address=1)")},
        {MainMemoryType,
         QStringLiteral("Force Memory Type\r\nNormally, the application defines the memory type "
                        "to use\r\nfor each data. For specific purposes, all memory types "
                        "in\r\nthe application can be forced as RAM or EEPROM.\r\n(Default= Not "
                        "checked)")},
        {RAMMem, QStringLiteral("RAM\r\nData set in a RAM cell will be lost when power\r\nis "
                                "turned off. Reading dynamic data from a\r\nmodule must be done "
                                "using RAM.\r\n(Default=RAM)")},
        {EEpromMem,
         QStringLiteral("EEPROM\r\nData set in an EEPROM cell is consistent even\r\nwhen power is "
                        "turned off. Setup values should\r\nbe saved in EEPROM.\r\n(Default=RAM)")},
        {InitString, QStringLiteral("Init String\r\nStates the initiation string for modem "
                                    "connections.\r\n(Default=AT\\N0\\G1&C1%C0&K3Q0E1S0=0)")},
        {DialString,
         QStringLiteral("Dial String\r\nStates the phone number including the\r\ndial command for "
                        "modem connections.\r\ne.g.ATDT+Telephone number(Do not include "
                        "<+>).\r\n(Default=ATDT)")},
        {ServerAddress,
         QStringLiteral("Server Address\r\nNet communication goes to the KIVO network gateway or "
                        "to a\r\ncomputer speaking its protocol, given by its IP address\r\n(e.g. "
                        "192.168.1.10) or its computer name.\r\n(Default=%1)")
             .arg(QLatin1String(TKivoBus::DefaultServerAddress))},
        {PortNumber, QStringLiteral("Port Number\r\nStates the TCP port of the KIVO network "
                                    "gateway.\r\n(Default=1024)")},
        {NetTimeOut,
         QStringLiteral("Net TimeOut\r\nStates the waiting time in milliseconds between this "
                        "program\r\nand the network gateway. It is not the KIVO timeout "
                        "between\r\nthe gateway and the modules.\r\n(Default=2000)")},
        {ReInitBtn, QStringLiteral("Reinitiate your communication\r\nproperties even when no "
                                   "changes have been made.")},
        {SearchBtn, QStringLiteral("Search for existing modules.\r\nThe communication properties "
                                   "will be\r\nreinitiated if changes have been made.")},
        {CloseBtn, QStringLiteral("Close form.\r\nThe communication properties will be\r\n"
                                  "reinitiated if changes have been made.")},
    };
    // Each field's hint also goes to every label whose buddy is that field, so hovering over the
    // label shows the same text. The labels are collected once, after buildLayout has created
    // them.
    const QList<QLabel *> labels = findChildren<QLabel *>();
    for (const auto &[widget, text] : hints) {
        widget->setToolTip(hint(text));
        for (QLabel *label : labels) {
            if (label->buddy() == widget)
                label->setToolTip(hint(text));
        }
    }
    // The station label's own text, as the classic form has it.
    StationLabel->setToolTip(hint(QStringLiteral(
        "Station Address(1-63)\r\nThe Station Address is the address set in teh specific "
        "module.\r\n(Default: Main Station Address=1)")));
}

// Returns nullptr when there are no buses (m_current is -1) or the index is out of range; every
// caller checks for this.
TKivoBus *TKivoBusForm::currentBus() const
{
    return m_current >= 0 && m_current < m_buses.size() ? m_buses[m_current] : nullptr;
}

void TKivoBusForm::loadValues()
{
    TKivoBus *bus = currentBus();
    if (!bus)
        return;
    // The combo indexes are the enum values cast to int, so each list's entries must be in its
    // enum's order.
    const CommSettings s = CommSettings::of(*bus);
    CommPort->setCurrentIndex(int(s.commPort));
    BaudRate->setCurrentIndex(int(s.baudRate));
    CommFormat->setCurrentIndex(int(s.commFormat));
    Repeats->SetValidate(false);
    Repeats->SetValue(s.repeats);
    Repeats->SetValidate(true);
    TimeOut->SetValidate(false);
    TimeOut->SetValue(s.timeOut);
    TimeOut->SetValidate(true);
    MainAddress->setChecked(s.mainAddress);
    MainGroupAddress->SetValue(s.mainGroupAddress);
    MainStationAddress->SetValue(s.mainStationAddress);
    MainMemoryType->setChecked(s.mainMemType);
    // A memory type other than RAM or EEPROM leaves both buttons unchecked.
    RAMMem->setChecked(s.mainMemoryType == mtRam);
    EEpromMem->setChecked(s.mainMemoryType == mtEEprom);
    // Likewise, a mode outside the three leaves no button checked, and comModeOfFields then reads
    // the mode as Direct.
    DirectMode->setChecked(s.comMode == TComModeType::Direct);
    ModemMode->setChecked(s.comMode == TComModeType::Modem);
    NetMode->setChecked(s.comMode == TComModeType::Net);
    InitString->setText(s.initString);
    DialString->setText(s.dialString);
    ServerAddress->setText(s.serverAddress);
    PortNumber->SetValue(s.portNumber);
    NetTimeOut->SetValue(s.netTimeOut);
    // These refreshes come after the values because they read the check boxes, the mode buttons
    // and the current bus just set.
    refreshLabels();
    refreshConnected();
    showModeNote();
    // The fields now match the bus, so earlier marks, possibly from another tab, are dropped, and
    // the loaded mode is remembered for the next apply.
    m_marks.clear();
    m_rememberedMode = s.comMode;
}

// Direct is also returned when no mode button is checked.
TComModeType TKivoBusForm::comModeOfFields() const
{
    if (ModemMode->isChecked())
        return TComModeType::Modem;
    if (NetMode->isChecked())
        return TComModeType::Net;
    return TComModeType::Direct;
}

bool TKivoBusForm::settingsFromFields(CommSettings &s)
{
    // A number typed but not yet checked (the field still has the focus) is checked now.
    const std::pair<TNumInp *, CommField> numbers[] = {
        {Repeats, CommField::Repeats},
        {TimeOut, CommField::TimeOut},
        {MainGroupAddress, CommField::MainGroupAddress},
        {MainStationAddress, CommField::MainStationAddress},
        {PortNumber, CommField::PortNumber},
        {NetTimeOut, CommField::NetTimeOut}};
    // Only marked number fields are checked, so a field the operator never touched is never
    // refused. The first refused field takes the focus and the read fails before s is written.
    for (const auto &[field, which] : numbers) {
        if (m_marks.test(which) && !field->CheckEntry()) {
            field->setFocus();
            return false;
        }
    }
    // Each list index is cast straight to its enum.
    s.commPort = TCommPort(CommPort->currentIndex());
    s.baudRate = TBaudRate(BaudRate->currentIndex());
    s.commFormat = TCommFormatType(CommFormat->currentIndex());
    s.repeats = Repeats->AsWord();
    s.timeOut = TimeOut->AsLongint();
    s.mainAddress = MainAddress->isChecked();
    s.mainGroupAddress = MainGroupAddress->AsWord();
    s.mainStationAddress = MainStationAddress->AsWord();
    s.mainMemType = MainMemoryType->isChecked();
    // Any state other than EEPROM checked reads as RAM.
    s.mainMemoryType = EEpromMem->isChecked() ? mtEEprom : mtRam;
    s.comMode = comModeOfFields();
    s.initString = InitString->text();
    s.dialString = DialString->text();
    s.serverAddress = ServerAddress->text();
    s.portNumber = quint16(PortNumber->AsLongint());
    s.netTimeOut = NetTimeOut->AsLongint();
    return true;
}

bool TKivoBusForm::applyPending()
{
    TKivoBus *bus = currentBus();
    // Without a bus there is nothing to apply, so the caller may go on with the close or switch.
    if (!bus)
        return true;
    CommSettings settings;
    if (!settingsFromFields(settings))
        return false;
    {
        // The wait cursor shows only while the bus takes the new settings; the braces restore it
        // before the marks are cleared.
        const ServiceWidgets::WaitCursor waiting;
        applyCommSettings(*bus, settings, m_marks, m_rememberedMode);
    }
    // After applying, the bus matches the fields, so the marks start over and the applied mode
    // becomes the remembered one.
    m_marks.clear();
    m_rememberedMode = settings.comMode;
    return true;
}

// Marks accumulate until loadValues, applyPending or ReInitBtnClick clears them.
void TKivoBusForm::mark(CommField field)
{
    m_marks.set(field);
}

// Only colours change here; the address and memory fields stay editable whether or not the Force
// boxes are ticked.
void TKivoBusForm::refreshLabels()
{
    setTextColour(GroupLabel, MainAddress->isChecked() ? Qt::black : DisabledLabel);
    setTextColour(StationLabel, MainAddress->isChecked() ? Qt::black : DisabledLabel);
    setTextColour(RAMMem, MainMemoryType->isChecked() ? Qt::black : DisabledLabel);
    setTextColour(EEpromMem, MainMemoryType->isChecked() ? Qt::black : DisabledLabel);
}

// Reads DialedUp of the current bus afresh. With no bus, the panel shows "Modem Not Connected" on
// the palette's button colour.
void TKivoBusForm::refreshConnected()
{
    const TKivoBus *bus = currentBus();
    const bool up = bus && bus->DialedUp();
    Connected->setText(up ? QStringLiteral("Modem Connected")
                          : QStringLiteral("Modem Not Connected"));
    QPalette palette = Connected->palette();
    palette.setColor(QPalette::Window, up ? ConnectedColour : QPalette().color(QPalette::Button));
    Connected->setPalette(palette);
}

// The Direct page is shown when no mode is checked.
void TKivoBusForm::showModeNote()
{
    const QString page = ModemMode->isChecked() ? ModemPageName
                         : NetMode->isChecked() ? NetPageName
                                                : DirectPageName;
    ComModeNote->setCurrentWidget(ComModeNote->findChild<QWidget *>(page));
}

// QTabBar has already moved to index when currentChanged arrives. Moving it back or forward here
// emits currentChanged again, and m_switching and the index == m_current test turn that call away.
void TKivoBusForm::TabSet1Change(int index)
{
    if (m_switching || index == m_current)
        return;
    if (!applyPending()) {
        // A refused entry keeps the operator on the tab it belongs to.
        m_switching = true;
        TabSet1->setCurrentIndex(m_current);
        m_switching = false;
        return;
    }
    // m_current is set before the bar moves, so the re-entrant call sees index == m_current.
    m_current = index;
    // Called from stepTab, the bar has not moved yet, so it is moved here; called from the bar
    // itself, it already matches.
    if (TabSet1->currentIndex() != index) {
        m_switching = true;
        TabSet1->setCurrentIndex(index);
        m_switching = false;
    }
    loadValues();
}

// Wraps in both directions. With 3 tabs, m_current 0 and step -1 gives (-1 % 3 + 3) % 3 = 2, the
// last tab; m_current 2 and step 1 gives (3 % 3 + 3) % 3 = 0.
void TKivoBusForm::stepTab(int step)
{
    const int count = TabSet1->count();
    if (count > 0)
        TabSet1Change(((m_current + step) % count + count) % count);
}

// Unlike applyPending, this calls reInitCommSettings even when nothing is marked, as the button's
// hint says; a refused number entry still stops it.
void TKivoBusForm::ReInitBtnClick()
{
    TKivoBus *bus = currentBus();
    if (!bus)
        return;
    CommSettings settings;
    if (!settingsFromFields(settings))
        return;
    {
        const ServiceWidgets::WaitCursor waiting;
        reInitCommSettings(*bus, settings, m_marks);
    }
    m_marks.clear();
    m_rememberedMode = settings.comMode;
    refreshConnected();
}

void TKivoBusForm::SearchBtnClick()
{
    TKivoBus *bus = currentBus();
    // Pending edits are applied first, so the search runs with the settings shown.
    if (!bus || !applyPending())
        return;
    // A negative handle means the bus has no open port after applying, so there is nothing to
    // search on.
    if (bus->PortHandle() < 0) {
        showMessage(MsgKind::Warning, QStringLiteral("Can not init bus, Check parameters"));
        return;
    }
    // The search gets the fields' list indexes and values, which applyPending has just handed to
    // the bus.
    SearchSettings settings;
    settings.handle = bus->PortHandle();
    settings.commPort = CommPort->currentIndex();
    settings.commFormat = CommFormat->currentIndex();
    settings.baudRate = BaudRate->currentIndex();
    settings.repeats = Repeats->AsWord();
    settings.timeOut = TimeOut->AsLongint();
    // With no searchWindow set, the search is skipped as if nothing had been chosen.
    const std::optional<std::pair<int, int>> chosen =
        searchWindow ? searchWindow(settings) : std::nullopt;
    if (chosen) {
        // Taken into the fields and marked; applied at the next switch, search or close.
        MainGroupAddress->SetValue(chosen->first);
        MainStationAddress->SetValue(chosen->second);
        mark(CommField::MainGroupAddress);
        mark(CommField::MainStationAddress);
    }
    refreshConnected();
}

// A refused entry keeps the dialog open.
void TKivoBusForm::CloseBtnClick()
{
    if (applyPending())
        accept();
}

// Escape and the window's close box also come here; they apply pending edits like Close and are
// refused in the same way.
void TKivoBusForm::reject()
{
    if (applyPending())
        QDialog::reject();
}

// Installed only on the six number fields, so watched is always one of them.
bool TKivoBusForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Keys other than Return and Enter, like events other than key presses, pass on to normal
    // handling.
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return QDialog::eventFilter(watched, event);
    // Enter marks the address, time-out and repeats fields; in every number field it is
    // swallowed.
    const std::pair<QObject *, CommField> marked[] = {
        {MainGroupAddress, CommField::MainGroupAddress},
        {MainStationAddress, CommField::MainStationAddress},
        {TimeOut, CommField::TimeOut},
        {Repeats, CommField::Repeats}};
    // PortNumber and NetTimeOut get no mark on Enter, but the key is swallowed there too, so it
    // reaches neither the field nor the dialog.
    for (const auto &[field, which] : marked) {
        if (watched == field)
            mark(which);
    }
    return true;
}

// The dialog runs modally and is destroyed when exec returns; settings reach the buses only
// through its apply paths.
void showKivoBusForm(QWidget *owner, const QList<TComponent *> &busList)
{
    TKivoBusForm form(busList, owner);
    form.exec();
}
