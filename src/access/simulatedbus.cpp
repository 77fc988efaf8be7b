/*
 * Carries out each bus call against the modules of a BusImage. Every transfer passes through
 * startTransfer, which counts it and either picks the addressed module or decides the transfer
 * goes unanswered. The call then reads or writes that module's data and ends with finishTransfer.
 * When the image uses bus timing, these two sleep the clock for the characters a real telegram
 * would take, and an unanswered transfer also waits the time-out on each try. Ports are kept by
 * COM number, each with its own modem and optional serial line, and the raw character calls go to
 * that line or to the simulated modem.
 */
#include "access/simulatedbus.h"

#include "core/clock.h"
#include "core/logging.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/runstate.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace {

// Telegram lengths in characters, used only to make "bus" timing realistic: address, command,
// parameter and checksum on the way out, status, data and checksum on the way back.
constexpr int ReadRequestLength = 7;
constexpr int ReadAnswerLength = 5;
constexpr int WriteRequestLength = 9;
constexpr int WriteAnswerLength = 3;
constexpr int EnquiryRequestLength = 5;
constexpr int TextRequestLength = 6;
constexpr int TextAnswerLength = 4;
constexpr int MemTextRequestLength = 7;
constexpr int MemTextAnswerLength = 6;
// Start bit, eight data bits, parity and stop bit.
constexpr int BitsPerCharacter = 11;

// A sendText of exactly this one byte selects the 840 meter telegram in textExchange, while an
// empty sendText selects the 820 one.
constexpr char MeterRequest840 = '\x01';

// Accepts only COM1 to COM9, in any letter case, and returns the digit, which becomes the port
// handle. COM0, COM10 and any other name give 0, which openPort refuses.
int portNumber(const QByteArray &portName)
{
    static const QRegularExpression serialPort(QStringLiteral("^COM([1-9])$"),
                                               QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = serialPort.match(QString::fromLatin1(portName));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

} // namespace

SimulatedBus::SimulatedBus() = default;

SimulatedBus::SimulatedBus(const QString &imagePath)
    : m_imagePath(imagePath)
{}

// loadImage settles the image even when it fails, so ensureImage never looks for a file later for
// a bus built this way.
SimulatedBus::SimulatedBus(const QJsonObject &image)
{
    QString errorText;
    if (!loadImage(image, &errorText))
        reportImageError(QStringLiteral("(built in)"), errorText);
}

bool SimulatedBus::loadImageFile(const QString &path, QString *errorText)
{
    // Set before parsing, so a failed load also ends the lazy look-up. m_image is only replaced on
    // success, so the earlier image stays.
    m_imageSettled = true;
    std::optional<BusImage> image = BusImage::fromFile(path, errorText);
    if (!image)
        return false;
    m_image = std::move(*image);
    qCDebug(lcBus) << "simulated bus image" << path << "with" << m_image.moduleCount() << "modules";
    return true;
}

bool SimulatedBus::loadImage(const QJsonObject &json, QString *errorText)
{
    m_imageSettled = true;
    std::optional<BusImage> image = BusImage::fromJson(json, errorText);
    if (!image)
        return false;
    m_image = std::move(*image);
    return true;
}

BusImage &SimulatedBus::image()
{
    ensureImage();
    return m_image;
}

void SimulatedBus::ensureImage()
{
    if (m_imageSettled)
        return;
    m_imageSettled = true;

    QString path;
    // Only the page-directory fallback is optional: a missing bus.json there is skipped quietly,
    // while a missing file named by the constructor or $KIVO_SIM is reported.
    bool required = true;
    if (m_imagePath) {
        path = *m_imagePath;
    } else if (!qEnvironmentVariable("KIVO_SIM").isEmpty()) {
        path = QDir(m_startDirectory).absoluteFilePath(qEnvironmentVariable("KIVO_SIM"));
    } else if (!runState().pageDir.isEmpty()) {
        // A page without a bus image next to it simply has a silent bus.
        path = Paths::resolve(Paths::join(runState().pageDir, QStringLiteral("bus.json")));
        required = false;
    }
    // With no constructor path, no $KIVO_SIM and no page directory, the image stays as it is and
    // nothing is reported.
    if (path.isEmpty() || (!required && !QFileInfo::exists(path)))
        return;

    QString errorText;
    if (!loadImageFile(path, &errorText))
        reportImageError(path, errorText);
}

void SimulatedBus::reportImageError(const QString &source, const QString &errorText)
{
    showMessage(MsgKind::Warning,
                QStringLiteral("Simulated bus image %1 could not be read: %2. Every module stays "
                               "silent.")
                    .arg(source, errorText));
}

SimulatedBus::Port *SimulatedBus::port(qint32 handle)
{
    const auto it = m_ports.find(handle);
    return it == m_ports.end() ? nullptr : &it->second;
}

const SimulatedModem *SimulatedBus::modem(qint32 handle) const
{
    const auto it = m_ports.find(handle);
    return it == m_ports.end() ? nullptr : &it->second.modem;
}

SimulatedModule *SimulatedBus::startTransfer(Port *port, quint16 group, quint16 station,
                                             int requestCharacters, quint16 &error)
{
    // Counted before any check, so transfers on closed ports and unanswered transfers count as
    // well.
    ++m_transfers;
    if (!port) {
        error = ErrorPortClosed;
        m_lastCause = BusCause::NoConnection;
        return nullptr;
    }
    SimulatedModule *module = m_image.module(group, station);
    // The modem's online state matters only for a simulated modem of the image; with a real serial
    // line the connection is not checked here.
    const bool lineDown = port->behindModem && !port->line && !port->modem.online();
    if (!module || module->silent || lineDown) {
        error = ErrorNoAnswer;
        // Behind a modem that is not connected the bus itself is out of reach.
        m_lastCause = lineDown ? BusCause::NoConnection : BusCause::SilentModule;
        // Every try sends the request and then waits the whole time-out for an answer.
        if (m_image.timing() == BusImage::Timing::Bus) {
            // For example, three repeats and a 1000 ms time-out spend three request times plus
            // 3000 ms. A zero or negative repeat count still makes one try.
            for (int attempt = 0; attempt < std::max(1, port->repeats); ++attempt) {
                spendCharacterTime(*port, requestCharacters);
                Clock::instance().sleep(port->timeOut);
            }
        }
        return nullptr;
    }
    spendCharacterTime(*port, requestCharacters);
    error = 0;
    m_lastCause = BusCause::None;
    return module;
}

void SimulatedBus::finishTransfer(const Port &port, int answerCharacters)
{
    spendCharacterTime(port, answerCharacters);
}

void SimulatedBus::spendCharacterTime(const Port &port, int characters)
{
    if (m_image.timing() != BusImage::Timing::Bus || characters <= 0)
        return;
    // A port whose bit rate is zero or negative is timed at the bus's default rate.
    const qint64 baud = port.baud > 0 ? port.baud : BusDefaults::BitRate;
    // Rounded up to whole milliseconds: a read request of 7 characters at 9600 bit/s is 77000
    // bit-milliseconds, and (77000 + 9599) / 9600 gives 9 ms rather than 8.
    const qint64 milliseconds = (qint64(characters) * BitsPerCharacter * 1000 + baud - 1) / baud;
    Clock::instance().sleep(static_cast<int>(milliseconds));
}

// Creates the module when the image has none at that address, so the test setters can prepare any
// address.
SimulatedModule &SimulatedBus::moduleForTest(quint16 group, quint16 station)
{
    BusImage &busImage = image();
    SimulatedModule *module = busImage.module(group, station);
    return module ? *module : busImage.addModule(group, station);
}

quint16 SimulatedBus::ramValue(quint16 group, quint16 station, quint16 param)
{
    const SimulatedModule *module = image().module(group, station);
    // An address without a module reads as 0; otherwise the value is the wave's sample at the
    // current tick.
    return module ? module->ram.value(param).valueAt(Clock::instance().tickCount()) : 0;
}

quint16 SimulatedBus::eepromValue(quint16 group, quint16 station, quint16 param)
{
    const SimulatedModule *module = image().module(group, station);
    return module ? module->eeprom.value(param).valueAt(Clock::instance().tickCount()) : 0;
}

void SimulatedBus::setRamValue(quint16 group, quint16 station, quint16 param, quint16 value)
{
    moduleForTest(group, station).ram.insert(param, SimulatedValue::constant(value));
}

void SimulatedBus::setEEPromValue(quint16 group, quint16 station, quint16 param, quint16 value)
{
    moduleForTest(group, station).eeprom.insert(param, SimulatedValue::constant(value));
}

void SimulatedBus::setSilent(quint16 group, quint16 station, bool silent)
{
    moduleForTest(group, station).silent = silent;
}

qint32 SimulatedBus::openPort(const QByteArray &portName, qint32 baud)
{
    ensureImage();
    // On each refusal the name is stored in m_lastRefusedPort, and showOpenError builds its
    // message from it.
    const int number = portNumber(portName);
    if (number == 0) {
        m_lastRefusedPort = portName;
        return OpenErrorNoSuchPort;
    }
    // The port number is the handle, so com3 is refused while COM3 is open.
    if (m_ports.contains(number)) {
        m_lastRefusedPort = portName;
        return OpenErrorPortInUse;
    }
    Port opened;
    // The name is stored uppercased, and the image's modem is looked up by that form.
    opened.name = portName.toUpper();
    opened.busBaud = baud;
    opened.baud = baud;
    if (const std::optional<SimulatedModemSetup> setup = m_image.modem(opened.name)) {
        opened.modem = SimulatedModem(*setup);
        opened.behindModem = true;
        if (!setup->device.isEmpty()) {
            opened.line = std::make_unique<SerialLine>();
            // A device that cannot be opened refuses the whole port: the Port is discarded and
            // nothing is added to m_ports.
            if (!opened.line->open(setup->device, baud)) {
                m_lastRefusedPort = portName;
                m_lastDeviceError =
                    QStringLiteral("%1: %2").arg(setup->device, opened.line->errorString());
                return OpenErrorDevice;
            }
        }
    }
    m_ports.emplace(number, std::move(opened));
    qCDebug(lcBus) << "simulated bus opened" << portName << "at" << baud << "bit/s";
    return number;
}

// Erasing the Port also destroys the serial line it owns. An unknown handle is a no-op.
void SimulatedBus::closePort(qint32 handle)
{
    m_ports.erase(handle);
}

void SimulatedBus::setTimeOut(qint32 handle, qint32 milliseconds)
{
    // Negative time-outs are clamped to 0, and an unknown handle is ignored.
    if (Port *p = port(handle))
        p->timeOut = std::max(0, milliseconds);
}

qint32 SimulatedBus::getTimeOut(qint32 handle)
{
    const Port *p = port(handle);
    return p ? p->timeOut : 0;
}

void SimulatedBus::textExchange(qint32 handle, quint16 group, quint16 station,
                                const QByteArray &sendText, QByteArray &received, bool,
                                quint16 &error, quint16 &status2)
{
    received.clear();
    status2 = 0;
    Port *p = port(handle);
    SimulatedModule *module =
        startTransfer(p, group, station, TextRequestLength + int(sendText.size()), error);
    if (!module)
        return;
    // Meter telegrams are used only when the module has a meter and the request is empty (820) or
    // the single 0x01 byte (840). Any other text is stored as the module's text and echoed back.
    // An empty request to a module without a meter returns the stored text unchanged.
    const bool meterModule = module->meter820 || module->meter840;
    const bool request820 = sendText.isEmpty();
    const bool request840 = sendText == QByteArray(1, MeterRequest840);
    if (meterModule && (request820 || request840)) {
        const std::optional<SimulatedTelegrams> &meter =
            request820 ? module->meter820 : module->meter840;
        if (!meter) {
            // The meter does not speak this telegram: the interface gives no answer.
            error = ErrorNoAnswer;
            m_lastCause = BusCause::SilentModule;
            return;
        }
        received = meter->at(Clock::instance().tickCount());
    } else {
        if (!sendText.isEmpty())
            module->text = sendText;
        received = module->text;
    }
    // Answers longer than TextBufferSize are cut before their answer time is spent, so the timing
    // matches the shortened answer.
    received.truncate(TextBufferSize);
    finishTransfer(*p, TextAnswerLength + int(received.size()));
}

// The member pointer selects the RAM or EEPROM map, so ramRead and eepromRead share this path.
void SimulatedBus::read(QMap<quint16, SimulatedValue> SimulatedModule::*memory, qint32 handle,
                        quint16 group, quint16 station, quint16 param, quint16 &value,
                        quint16 &error)
{
    // Cleared first, so a refused or unanswered read leaves 0.
    value = 0;
    Port *p = port(handle);
    SimulatedModule *module = startTransfer(p, group, station, ReadRequestLength, error);
    if (!module)
        return;
    value = (module->*memory).value(param).valueAt(Clock::instance().tickCount());
    finishTransfer(*p, ReadAnswerLength);
}

// A write stores a constant, replacing any wave at that parameter, and adds the parameter when it
// is absent.
void SimulatedBus::write(QMap<quint16, SimulatedValue> SimulatedModule::*memory, qint32 handle,
                         quint16 group, quint16 station, quint16 param, quint16 value,
                         quint16 &error)
{
    Port *p = port(handle);
    SimulatedModule *module = startTransfer(p, group, station, WriteRequestLength, error);
    if (!module)
        return;
    (module->*memory).insert(param, SimulatedValue::constant(value));
    finishTransfer(*p, WriteAnswerLength);
}

void SimulatedBus::ramRead(qint32 handle, quint16 group, quint16 station, quint16 param,
                           quint16 &value, quint16 &error)
{
    read(&SimulatedModule::ram, handle, group, station, param, value, error);
}

void SimulatedBus::eepromRead(qint32 handle, quint16 group, quint16 station, quint16 param,
                              quint16 &value, quint16 &error)
{
    read(&SimulatedModule::eeprom, handle, group, station, param, value, error);
}

void SimulatedBus::ramWrite(qint32 handle, quint16 group, quint16 station, quint16 param,
                            quint16 value, quint16 &error)
{
    write(&SimulatedModule::ram, handle, group, station, param, value, error);
}

void SimulatedBus::memoryWrite(qint32 handle, quint16 group, quint16 station, quint16 param,
                               quint16 value, quint16 &error)
{
    // memoryWrite goes to the EEPROM map.
    write(&SimulatedModule::eeprom, handle, group, station, param, value, error);
}

void SimulatedBus::memTextExchange(qint32 handle, quint16 group, quint16 station, quint16 param,
                                   QByteArray &text1, QByteArray &text2, quint16 &error)
{
    text1.clear();
    text2.clear();
    Port *p = port(handle);
    SimulatedModule *module = startTransfer(p, group, station, MemTextRequestLength, error);
    if (!module)
        return;
    // The buffers hold a terminating NUL behind the text.
    const auto texts = module->memText.value(param);
    text1 = texts.first.left(TextBufferSize - 1);
    text2 = texts.second.left(TextBufferSize - 1);
    // The answer time counts both texts after truncation.
    finishTransfer(*p, MemTextAnswerLength + int(text1.size() + text2.size()));
}

void SimulatedBus::enquiry(qint32 handle, quint16 group, quint16 station, QByteArray &answer,
                           quint16 &error)
{
    answer.clear();
    Port *p = port(handle);
    SimulatedModule *module = startTransfer(p, group, station, EnquiryRequestLength, error);
    if (!module)
        return;
    answer = module->enquiry.left(EnquiryBufferSize - 1);
    // Enquiry answers are timed with the same fixed overhead as text answers.
    finishTransfer(*p, TextAnswerLength + int(answer.size()));
}

qint32 SimulatedBus::version()
{
    return Version;
}

// Describes only the most recent refusal, using the name and device error stored by openPort. It
// always returns 0.
qint32 SimulatedBus::showOpenError(qint32 code, qint32)
{
    const QString port = QString::fromLatin1(m_lastRefusedPort);
    QString reason;
    if (code == OpenErrorNoSuchPort)
        reason = QStringLiteral("\"%1\" is not a serial port (COM1 to COM9)").arg(port);
    else if (code == OpenErrorPortInUse)
        reason = QStringLiteral("port %1 is already open").arg(port);
    else if (code == OpenErrorDevice)
        reason = QStringLiteral("the modem device of port %1 could not be opened (%2)")
                     .arg(port, m_lastDeviceError);
    else
        reason = QStringLiteral("the port could not be opened");
    showMessage(MsgKind::Warning, QStringLiteral("Bus driver error %1: %2.").arg(code).arg(reason));
    return 0;
}

void SimulatedBus::setRepeats(qint32 handle, qint32 repeats)
{
    if (Port *p = port(handle))
        p->repeats = repeats;
}

qint32 SimulatedBus::sendChar(qint32 handle, qint32 ch)
{
    // Only the low byte of ch is sent. The result is 1 when sendString accepted the byte,
    // otherwise -1.
    return sendString(handle, QByteArray(1, static_cast<char>(ch & 0xFF))) > 0 ? 1 : -1;
}

qint32 SimulatedBus::sendString(qint32 handle, const QByteArray &data)
{
    Port *p = port(handle);
    if (!p)
        return -1;
    // A real line gets the bytes as they are. Otherwise each character goes to the simulated modem
    // at the port's current bit rate, and all of them count as sent.
    if (p->line)
        return p->line->send(data);
    for (const char ch : data)
        p->modem.receive(ch, p->baud);
    return static_cast<qint32>(data.size());
}

qint32 SimulatedBus::charReceived(qint32 handle)
{
    Port *p = port(handle);
    if (!p)
        return 0;
    return p->line ? p->line->available() : static_cast<qint32>(p->modem.answerSize());
}

qint32 SimulatedBus::getChar(qint32 handle, qint32 &status)
{
    Port *p = port(handle);
    char ch = 0;
    // For the simulated modem only hasAnswer is checked here, and the character is taken below.
    // status 1 means nothing was waiting, including on an unknown handle.
    const bool received = p && (p->line ? p->line->take(ch) : p->modem.hasAnswer());
    if (!received) {
        status = 1;
        return 0;
    }
    status = 0;
    if (!p->line)
        ch = p->modem.takeAnswer();
    return static_cast<unsigned char>(ch);
}

void SimulatedBus::setCommFormat(qint32 handle, qint32 baud, qint32, qint32 parity, qint32, qint32)
{
    Port *p = port(handle);
    if (!p || baud <= 0)
        return;
    // Only the bit rate and parity are used; the bits, stop and flow codes are ignored. The port's
    // baud changes even without a line, which changes the simulated character timing.
    p->baud = baud;
    if (p->line)
        p->line->setFormat(baud, parity);
}

void SimulatedBus::setBusCommFormat(qint32 handle)
{
    Port *p = port(handle);
    if (!p)
        return;
    // Returns to the bit rate given at openPort, with even parity (code 2) on a real line.
    p->baud = p->busBaud;
    if (p->line)
        p->line->setFormat(p->busBaud, 2);
}
