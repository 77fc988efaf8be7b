#include "access/net/client.h"

#include "core/clock.h"
#include "core/logging.h"
#include "core/messages.h"

#include <QVarLengthArray>
#include <algorithm>
#include <climits>

using NetFrames::Command;

namespace {
constexpr int FirstHandleCounter = 5;
constexpr int LastHandleCounter = 127;
const QByteArray greetingText = QByteArrayLiteral("KIVO");

// Shared by every client of the program, so that network handles of different ports differ.
int handleCounterValue = FirstHandleCounter;

QByteArray hexDump(const QByteArray &bytes)
{
    return bytes.toHex(' ');
}
} // namespace

std::unique_ptr<BusDriver> createNetClient(const QString &serverAddress, quint16 portNumber,
                                           qint32 netTimeOut)
{
    return std::make_unique<TClient>(serverAddress, portNumber, netTimeOut);
}

TClient::TClient(const QString &serverAddress, quint16 portNumber, qint32 netTimeOut)
    : m_netTimeOut(netTimeOut)
{
    m_socket.setAddress(serverAddress);
    m_socket.setPort(portNumber);
}

TClient::~TClient() = default;

int TClient::handleCounter()
{
    return handleCounterValue;
}

void TClient::resetHandleCounter()
{
    handleCounterValue = FirstHandleCounter;
}

qint32 TClient::openPort(const QByteArray &portName, qint32 baud)
{
    const QByteArray name = NetFrames::plainText(portName);
    const Answer answer = transact(Command::OpenBus, {name, NetFrames::number(baud)});
    if (!answer.sent)
        return -1;
    if (!answer.valid) {
        // A re-opening that got no answer fails as silently as the lost connection before it.
        if (!m_reopening || answer.answered)
            showMessage(MsgKind::Warning, QStringLiteral("BusH not valid from InitKivoBus"));
        return -1;
    }
    // A valid answer carries a handle from 0 to 99.
    const qint32 handle =
        256 * handleCounterValue +
        static_cast<qint32>(NetFrames::answerNumber(answer.frame, Command::OpenBus).value_or(0));
    handleCounterValue =
        handleCounterValue == LastHandleCounter ? FirstHandleCounter : handleCounterValue + 1;
    if (m_busH < 0) {
        m_busH = handle;
        m_busGatewayHandle = handle & 0xFF;
    }
    m_portName = name;
    m_baud = baud;
    qCDebug(lcNet) << "bus" << name << "opened as" << handle;
    return handle;
}

void TClient::closePort(qint32 handle)
{
    transact(Command::CloseBus, handle, {});
}

void TClient::setTimeOut(qint32 handle, qint32 milliseconds)
{
    m_timeOut = milliseconds;
    transact(Command::SetTimeOut, handle, {milliseconds});
}

qint32 TClient::getTimeOut(qint32 handle)
{
    const Answer answer = transact(Command::GetTimeOut, handle, {});
    const std::optional<qint64> timeOut =
        NetFrames::answerNumber(answer.frame, Command::GetTimeOut);
    return timeOut ? static_cast<qint32>(*timeOut) : DefaultTimeOut;
}

void TClient::setRepeats(qint32 handle, qint32 repeats)
{
    m_repeats = repeats;
    transact(Command::SetRepeats, handle, {repeats});
}

void TClient::setCommFormat(qint32 handle, qint32 baud, qint32 bits, qint32 parity, qint32 stopCode,
                            qint32 flowCode)
{
    transact(Command::SetCommFormat, handle, {baud, bits, parity, stopCode, flowCode});
}

void TClient::setBusCommFormat(qint32 handle)
{
    transact(Command::SetBusCommFormat, handle, {});
}

void TClient::textExchange(qint32 handle, quint16 group, quint16 station,
                           const QByteArray &sendText, QByteArray &received, bool option,
                           quint16 &error, quint16 &status2)
{
    const Answer answer =
        transact(Command::TextExchange, handle,
                 {NetFrames::number(group), NetFrames::number(station),
                  NetFrames::number(sendText.size()), sendText, NetFrames::optionFlag(option)});
    received = answer.frame.field(2).left(TextBufferSize);
    error = answerError(answer, 3);
    status2 = NetFrames::errorFromFlag(answer.frame.fieldView(4));
}

void TClient::ramRead(qint32 handle, quint16 group, quint16 station, quint16 param, quint16 &value,
                      quint16 &error)
{
    const Answer answer = transact(Command::RamRead, handle, {group, station, param});
    value = answer.valid ? static_cast<quint16>(
                               NetFrames::answerNumber(answer.frame, Command::RamRead).value_or(0))
                         : 0;
    error = answerError(answer, 2);
}

void TClient::eepromRead(qint32 handle, quint16 group, quint16 station, quint16 param,
                         quint16 &value, quint16 &error)
{
    const Answer answer = transact(Command::EEPromRead, handle, {group, station, param});
    value = answer.valid
                ? static_cast<quint16>(
                      NetFrames::answerNumber(answer.frame, Command::EEPromRead).value_or(0))
                : 0;
    error = answerError(answer, 2);
}

void TClient::ramWrite(qint32 handle, quint16 group, quint16 station, quint16 param, quint16 value,
                       quint16 &error)
{
    const Answer answer = transact(Command::RamWrite, handle, {group, station, param, value});
    error = answerError(answer, 1);
}

void TClient::memoryWrite(qint32 handle, quint16 group, quint16 station, quint16 param,
                          quint16 value, quint16 &error)
{
    const Answer answer = transact(Command::MemoryWrite, handle, {group, station, param, value});
    error = answerError(answer, 1);
}

void TClient::memTextExchange(qint32 handle, quint16 group, quint16 station, quint16 param,
                              QByteArray &text1, QByteArray &text2, quint16 &error)
{
    const Answer answer = transact(Command::MemTextExchange, handle, {group, station, param});
    // The caller's buffers hold TextBufferSize bytes with the closing NUL.
    text1 = answer.frame.field(1).left(TextBufferSize - 1);
    text2 = answer.frame.field(2).left(TextBufferSize - 1);
    error = answerError(answer, 3);
}

void TClient::enquiry(qint32 handle, quint16 group, quint16 station, QByteArray &answerText,
                      quint16 &error)
{
    const Answer answer = transact(Command::Enquiry, handle, {group, station});
    answerText = answer.frame.field(1).left(EnquiryBufferSize - 1);
    error = answerError(answer, 2);
}

qint32 TClient::getChar(qint32, qint32 &status)
{
    status = 0;
    return 0;
}

qint32 TClient::gatewayHandleOf(qint32 handle) const
{
    // The bus system keeps the handle of the first opening; after a re-opening the gateway may
    // know the same bus under another handle.
    return handle == m_busH ? m_busGatewayHandle : handle & 0xFF;
}

void TClient::beginPollStep()
{
    m_givenUp = false;
}

quint16 TClient::answerError(const Answer &answer, int field)
{
    if (!answer.valid)
        return 1;
    const quint16 error = NetFrames::errorFromFlag(answer.frame.fieldView(field));
    if (error != 0)
        m_lastCause = BusCause::SilentModule;
    return error;
}

TClient::Answer TClient::transact(Command command, const QList<QByteArray> &fields)
{
    Answer answer;
    if (!ensureConnection()) {
        m_lastCause = BusCause::NoConnection;
        return answer;
    }
    sendRequest(command, fields, answer);
    return answer;
}

TClient::Answer TClient::transact(Command command, qint32 handle, const QList<QByteArray> &fields)
{
    return transactOnBus(command, handle, [&](qint32 gatewayHandle) {
        return NetFrames::encodeRequest(command, m_sequence, NetFrames::number(gatewayHandle),
                                        fields);
    });
}

TClient::Answer TClient::transact(Command command, qint32 handle,
                                  std::initializer_list<qint64> numbers)
{
    return transactOnBus(command, handle, [&](qint32 gatewayHandle) {
        // Most requests carry numbers alone: written straight into the frame.
        QVarLengthArray<qint64, 8> all{gatewayHandle};
        all.append(numbers.begin(), qsizetype(numbers.size()));
        return NetFrames::encodeNumberRequest(command, m_sequence,
                                              std::span<const qint64>(all.constData(), all.size()));
    });
}

template<typename Encode>
TClient::Answer TClient::transactOnBus(Command command, qint32 handle, const Encode &encode)
{
    Answer answer;
    if (!ensureConnection()) {
        m_lastCause = BusCause::NoConnection;
        return answer;
    }
    ++m_sequence;
    // Only now: making sure of the connection may have given the bus another gateway handle.
    sendRequest(command, encode(gatewayHandleOf(handle)), answer);
    return answer;
}

void TClient::sendRequest(Command command, const QList<QByteArray> &fields, Answer &answer)
{
    ++m_sequence;
    sendRequest(command, NetFrames::encodeRequest(command, m_sequence, fields), answer);
}

void TClient::sendRequest(Command command, const QByteArray &request, Answer &answer)
{
    m_pending.clear();
    qCDebug(lcNetFrames).noquote() << "->" << hexDump(request);
    m_socket.send(request);
    answer.sent = true;
    readAnswer(command, answer);
}

void TClient::readAnswer(Command command, Answer &answer)
{
    NetFrames::FrameParser parser = NetFrames::FrameParser::forAnswers(command);
    // One deadline for the whole answer, so that a gateway sending a trickle of late
    // answers or garbage cannot hold the caller beyond it.
    const qint64 waitStart = Clock::instance().tickCount();
    bool lateAnswers = false;
    for (;;) {
        if (m_pending.isEmpty()) {
            m_pending = waitForData(waitStart);
            if (m_pending.isEmpty()) {
                qCDebug(lcNet) << "no answer to command" << static_cast<int>(command);
                m_lastCause = m_socket.handle() < 0 ? BusCause::NoConnection
                              : lateAnswers         ? BusCause::LateAnswer
                                                    : BusCause::TimeOut;
                answer.answered = lateAnswers;
                if (parser.frame().sequence() == m_sequence)
                    answer.frame = parser.frame();
                if (m_socket.handle() >= 0)
                    giveUp();
                return;
            }
        }
        m_pending.remove(0, parser.feed(m_pending));
        if (!parser.hasFrame())
            continue;
        const NetFrames::AnswerCheck check =
            NetFrames::checkAnswer(parser.frame(), command, m_sequence);
        if (check == NetFrames::AnswerCheck::Late) {
            qCDebug(lcNet) << "late answer dropped";
            lateAnswers = true;
            parser.next();
            continue;
        }
        if (check == NetFrames::AnswerCheck::Failed)
            qCDebug(lcNet) << "invalid answer to command" << static_cast<int>(command);
        answer.valid = check == NetFrames::AnswerCheck::Valid;
        answer.answered = true;
        answer.frame = parser.frame();
        m_lastCause = answer.valid ? BusCause::None : BusCause::BadAnswer;
        return;
    }
}

QByteArray TClient::waitForData(qint64 waitStart)
{
    const qint64 limit = std::max<qint64>(0, qint64(m_netTimeOut) + m_extraWaitMs);
    for (;;) {
        const qint64 elapsed = Clock::instance().tickCount() - waitStart;
        const bool timeLeft = elapsed >= 0 && elapsed < limit;
        // The receive waits itself: an answer costs one call, however soon it comes. Once the
        // time is up, what is there already is still taken.
        const QByteArray data = timeLeft ? m_socket.receiveWithin(static_cast<int>(
                                               std::min<qint64>(limit - elapsed, INT_MAX)))
                                         : m_socket.readAvailable();
        if (!data.isEmpty()) {
            qCDebug(lcNetFrames).noquote() << "<-" << hexDump(data);
            return data;
        }
        if (!timeLeft || m_socket.handle() < 0)
            return {};
    }
}

void TClient::giveUp()
{
    // A gateway that let one request wait out the whole time will most likely let the next
    // wait as long; with many standing requests the waits would add up to minutes.
    qCInfo(lcNet) << "no answer from the gateway: the connection is given up until the next"
                  << "poll step";
    m_socket.close();
    m_givenUp = true;
}

bool TClient::ensureConnection()
{
    if (m_givenUp)
        return false;
    if (m_socket.state() == TClientSocket::Connected ||
        m_socket.state() == TClientSocket::Reopening) {
        // Whatever is still waiting belongs to nobody; taking it also shows a close by the
        // gateway.
        m_socket.discardWaiting();
        if (m_socket.handle() < 0)
            m_socket.setState(TClientSocket::ConnectionLost);
    }
    switch (m_socket.state()) {
    case TClientSocket::Connected:
    case TClientSocket::Reopening:
        return true;
    case TClientSocket::NeverConnected:
        if (connectAndGreet()) {
            m_socket.setState(TClientSocket::Connected);
            return true;
        }
        m_socket.close();
        m_socket.setState(TClientSocket::NeverConnected);
        showMessage(MsgKind::Warning, QStringLiteral("Can not connect to Server"));
        return false;
    default:
        // Lost during the re-opening itself: that re-opening fails, the next operation tries
        // again.
        if (m_reopening)
            return false;
        if (!connectAndGreet()) {
            // A gateway that took the connection and never greeted has kept the caller for
            // the whole waiting time already.
            if (m_socket.handle() >= 0)
                m_givenUp = true;
            m_socket.close();
            m_socket.setState(TClientSocket::ConnectionLost);
            return false;
        }
        // Nothing was opened on the old connection: nothing to open again.
        if (m_busH < 0) {
            m_socket.setState(TClientSocket::Connected);
            return true;
        }
        m_socket.setState(TClientSocket::Reopening);
        return reopen();
    }
}

bool TClient::connectAndGreet()
{
    m_socket.discardWaiting();
    m_pending.clear();
    m_socket.connectToServer();
    const qint64 waitStart = Clock::instance().tickCount();
    QByteArray greeting;
    while (greeting.size() < greetingText.size() && greetingText.startsWith(greeting)) {
        const QByteArray data = waitForData(waitStart);
        if (data.isEmpty())
            break;
        greeting += data;
    }
    qCDebug(lcNet) << "greeting" << greeting;
    return greeting == greetingText;
}

bool TClient::reopen()
{
    m_reopening = true;
    const qint32 handle = openPort(m_portName, m_baud);
    if (handle >= 0) {
        // The gateway may give the bus another handle on the new connection; from now on the
        // bus system's handle stands for that one. The opening may be new to the gateway as
        // well, so it gets the settings again.
        m_busGatewayHandle = handle & 0xFF;
        setRepeats(m_busH, m_repeats);
        setTimeOut(m_busH, m_timeOut);
    }
    m_reopening = false;
    if (handle < 0 || m_socket.handle() < 0) {
        m_socket.close();
        m_socket.setState(TClientSocket::ConnectionLost);
        return false;
    }
    qCDebug(lcNet) << "bus opened again as" << handle << "for" << m_busH;
    m_socket.setState(TClientSocket::Connected);
    return true;
}
