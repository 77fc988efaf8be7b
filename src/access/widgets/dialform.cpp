/*
 * Shows a read-only copy of a modem port's settings and runs the dial or hang-up dialogue through
 * ModemDialing, with a TUserModemHandler whose log lines go into Memo1. While it dials, the
 * handler's cancel check pumps the event loop, so the window stays live and a Cancel click can end
 * the wait. installModemDialer registers a callback with TKivoBus that builds a fresh form from
 * the bus's ModemLine for each dial or hang-up. Both actions need a bus system installed through
 * setKivoSystem; without one they return at once.
 */
#include "access/widgets/dialform.h"

#include "access/busdefaults.h"
#include "access/systeminstance.h"
#include "access/usermodemhandler.h"
#include "bus/kivobus.h"
#include "controls/numinp.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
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

// These lists only display the port's settings, so they are disabled.
QComboBox *choice(const QStringList &items)
{
    auto *box = new QComboBox;
    box->addItems(items);
    box->setEnabled(false);
    return box;
}

// Validation is off because the field only shows a value that the operator cannot edit.
TNumInp *readOnlyNumber()
{
    auto *field = new TNumInp;
    field->SetDatatype(NumInp::dtWord);
    field->SetValidate(false);
    field->SetReadOnly(true);
    return field;
}

// The bus enums become plain indexes for the window's lists, and the QString command strings
// become Latin-1 bytes for the modem.
ModemDialSettings settingsOf(const TKivoBus::ModemLine &line)
{
    ModemDialSettings settings;
    settings.handle = line.handle;
    settings.commPort = int(line.commPort);
    settings.baudRate = int(line.baudRate);
    settings.commFormat = int(line.commFormat);
    settings.repeats = line.repeats;
    settings.timeOut = line.timeOut;
    settings.initString = line.initString.toLatin1();
    settings.dialString = line.dialString.toLatin1();
    return settings;
}

} // namespace

TDialForm::TDialForm(QWidget *parent)
    : QDialog(parent)
    , Memo1(new QPlainTextEdit)
    , InitStringE(new QLineEdit)
    , DialStringE(new QLineEdit)
    , CommPort(choice({"COM1", "COM2", "COM3", "COM4"}))
    , BaudRate(choice(bitRateNames()))
    , Repeats(readOnlyNumber())
    , TimeOut(readOnlyNumber())
    , CommFormat(choice({"8e1", "8n1", "8o1"}))
    , CloseBtn(new QPushButton(QStringLiteral("&Cancel")))
{
    setWindowTitle(QStringLiteral("Dial/Hang Up"));
    // The page waits for the dialling; the window keeps its own events going meanwhile.
    setWindowModality(Qt::ApplicationModal);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setMinimumSize(320, 220);
    InitStringE->setReadOnly(true);
    DialStringE->setReadOnly(true);

    auto *strings = new QFormLayout;
    strings->addRow(QStringLiteral("Init String"), InitStringE);
    strings->addRow(QStringLiteral("Dial String"), DialStringE);

    auto *parameters = new QGroupBox(QStringLiteral("KIVO CommParameters"));
    auto *parameterLayout = new QFormLayout(parameters);
    parameterLayout->addRow(QStringLiteral("CommPort"), CommPort);
    parameterLayout->addRow(QStringLiteral("BaudRate"), BaudRate);
    parameterLayout->addRow(QStringLiteral("Repeats"), Repeats);
    parameterLayout->addRow(QStringLiteral("TimeOut"), TimeOut);
    parameterLayout->addRow(QStringLiteral("CommFormat"), CommFormat);

    auto *right = new QVBoxLayout;
    right->addWidget(parameters);
    right->addStretch();
    right->addWidget(CloseBtn);
    auto *left = new QVBoxLayout;
    left->addWidget(Memo1, 1);
    left->addLayout(strings);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right);

    // Cancel only sets a flag; the dialling loop sees it at its next cancelCheck.
    connect(CloseBtn, &QPushButton::clicked, this, [this] { m_cancelPressed = true; });
}

// The settings are also kept for Dial and HangUp; the numeric enum values select list entries by
// their position.
void TDialForm::Setup(const ModemDialSettings &settings)
{
    m_settings = settings;
    CommPort->setCurrentIndex(settings.commPort);
    BaudRate->setCurrentIndex(settings.baudRate);
    CommFormat->setCurrentIndex(settings.commFormat);
    Repeats->SetValue(settings.repeats);
    TimeOut->SetValue(settings.timeOut);
    InitStringE->setText(QString::fromLatin1(settings.initString));
    DialStringE->setText(QString::fromLatin1(settings.dialString));
}

// Called through the handler from the dialogue's wait loop. Processing events here is what
// delivers a Cancel click, which sets m_cancelPressed, while Dial is still blocked in dial().
bool TDialForm::cancelCheck()
{
    if (whileWaiting)
        whileWaiting();
    // Everything pending is handled, so that the window and the page's timers go on.
    QCoreApplication::processEvents();
    return m_cancelPressed;
}

bool TDialForm::Dial(bool unattended)
{
    // Without an installed bus system there is no port to dial, so the result is false and the
    // window is never shown.
    TKivoSystemType *system = KivoSystem();
    if (!system)
        return false;
    Memo1->clear();
    // Each dial starts with an empty log and clears any cancel left over from a previous run.
    m_cancelPressed = false;
    show();
    // The handler lives only for this dial, and both of its callbacks refer to this form.
    TUserModemHandler handler(*system);
    handler.onLogLine = [this](const QString &line) { Memo1->appendPlainText(line); };
    handler.cancelCheck = [this] { return cancelCheck(); };
    ModemDialing dialing(*system, handler, m_settings);
    // Blocks until the dialogue ends; the window stays responsive through cancelCheck.
    m_lastResult = dialing.dial();
    hide();
    const QString failure = ModemDialing::failureMessage(m_lastResult);
    if (!failure.isEmpty())
        reportModemFailure(failure, unattended);
    // Every result other than Connected counts as a failure for the caller.
    return m_lastResult == DialResult::Connected;
}

bool TDialForm::HangUp(bool unattended)
{
    // The handler gets no cancel check, so a hang-up cannot be cancelled, and the window is not
    // shown; its log lines still go into Memo1.
    TKivoSystemType *system = KivoSystem();
    if (!system)
        return true;
    TUserModemHandler handler(*system);
    handler.onLogLine = [this](const QString &line) { Memo1->appendPlainText(line); };
    ModemDialing dialing(*system, handler, m_settings);
    const bool stillUp = dialing.hangUp();
    if (stillUp)
        reportModemFailure(ModemDialing::hangUpFailedMessage(), unattended);
    return stillUp;
}

// unattended is asked anew at each action, so it follows the viewer's state at that moment; an
// empty function counts as attended.
void installModemDialer(std::function<bool()> unattended)
{
    TKivoBus::setModemDialer(
        [unattended](TKivoBus &, TKivoBus::ModemAction action, const TKivoBus::ModemLine &line) {
            // Each action gets its own form, which is built and destroyed inside the callback.
            TDialForm form;
            form.Setup(settingsOf(line));
            const bool quiet = unattended && unattended();
            return action == TKivoBus::ModemAction::Dial ? form.Dial(quiet) : form.HangUp(quiet);
        });
}

void removeModemDialer()
{
    TKivoBus::setModemDialer({});
}
