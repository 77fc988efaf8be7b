#pragma once

#include "access/busdefaults.h"
#include "access/busdriver.h"
#include "access/net/asyncsocket.h"
#include "access/net/frames.h"

#include <QString>
#include <memory>

// The network client of one Net port: turns each bus operation into one request frame to the
// gateway and waits for its answer, blocking the caller. The connection is made by the first
// operation and made again, silently, by the first operation after it was lost; the bus is
// then opened again on the gateway.
//
// Failures never throw: reads give value 0 and error word 1, openings -1, get time-out 55.
class TClient : public BusDriver
{
public:
    // The longest wait for an answer is NetTimeOut plus this, unless setExtraWait says otherwise.
    static constexpr int ExtraWaitMs = 4000;
    // Get time-out's answer when the gateway gave no number.
    static constexpr qint32 DefaultTimeOut = 55;

    // No connection is made yet.
    TClient(const QString &serverAddress, quint16 portNumber, qint32 netTimeOut);
    ~TClient() override;

    // Command 01: the network handle 256 * counter + gateway handle, or -1.
    qint32 openPort(const QByteArray &portName, qint32 baud) override;
    void closePort(qint32 handle) override;
    void setTimeOut(qint32 handle, qint32 milliseconds) override;
    qint32 getTimeOut(qint32 handle) override;
    void textExchange(qint32 handle, quint16 group, quint16 station, const QByteArray &sendText,
                      QByteArray &received, bool option, quint16 &error, quint16 &status2) override;
    void ramRead(qint32 handle, quint16 group, quint16 station, quint16 param, quint16 &value,
                 quint16 &error) override;
    void eepromRead(qint32 handle, quint16 group, quint16 station, quint16 param, quint16 &value,
                    quint16 &error) override;
    void ramWrite(qint32 handle, quint16 group, quint16 station, quint16 param, quint16 value,
                  quint16 &error) override;
    void memoryWrite(qint32 handle, quint16 group, quint16 station, quint16 param, quint16 value,
                     quint16 &error) override;
    void memTextExchange(qint32 handle, quint16 group, quint16 station, quint16 param,
                         QByteArray &text1, QByteArray &text2, quint16 &error) override;
    void enquiry(qint32 handle, quint16 group, quint16 station, QByteArray &answer,
                 quint16 &error) override;
    void setRepeats(qint32 handle, qint32 repeats) override;
    void setCommFormat(qint32 handle, qint32 baud, qint32 bits, qint32 parity, qint32 stopCode,
                       qint32 flowCode) override;
    void setBusCommFormat(qint32 handle) override;
    // NoConnection, TimeOut, BadAnswer, LateAnswer, or SilentModule when the gateway answered
    // that the module did not.
    BusCause lastCause() const override { return m_lastCause; }

    // After a wait for an answer ran out, operations fail at once without trying the
    // connection again; the bus system's next poll step lifts that.
    void beginPollStep() override;

    // The gateway has no version and no serial port of its own to report on or to talk to
    // character by character: these answer 0.
    qint32 version() override { return 0; }
    qint32 showOpenError(qint32, qint32) override { return 0; }
    qint32 sendChar(qint32, qint32) override { return 0; }
    qint32 sendString(qint32, const QByteArray &) override { return 0; }
    qint32 charReceived(qint32) override { return 0; }
    qint32 getChar(qint32, qint32 &status) override;

    // What the waiting time adds to NetTimeOut, in milliseconds (tests wait less).
    int extraWait() const { return m_extraWaitMs; }
    void setExtraWait(int milliseconds) { m_extraWaitMs = milliseconds; }

    // The network handle of the first successful opening; -1 before.
    qint32 busHandle() const { return m_busH; }
    // TClientSocket::State.
    int connectionState() const { return m_socket.state(); }
    // The sequence number of the last request.
    quint8 sequence() const { return m_sequence; }

    // The program-wide counter that makes network handles unique: 5 at start, back to 5
    // after 127.
    static int handleCounter();
    static void resetHandleCounter();

private:
    struct Answer
    {
        // The request went out; false when there was no connection.
        bool sent = false;
        bool valid = false;
        // Some answer came, if not a valid one: not a time-out.
        bool answered = false;
        // The answer frame as far as it was parsed.
        NetFrames::Frame frame;
    };

    Answer transact(NetFrames::Command command, const QList<QByteArray> &fields);
    // A request on the bus of handle: fields follow the gateway's handle.
    Answer transact(NetFrames::Command command, qint32 handle, const QList<QByteArray> &fields);
    Answer transact(NetFrames::Command command, qint32 handle,
                    std::initializer_list<qint64> numbers);
    // Sends the request encode makes for the bus's gateway handle.
    template<typename Encode>
    Answer transactOnBus(NetFrames::Command command, qint32 handle, const Encode &encode);
    // Sends the request of the next sequence number and reads its answer.
    void sendRequest(NetFrames::Command command, const QList<QByteArray> &fields, Answer &answer);
    void sendRequest(NetFrames::Command command, const QByteArray &request, Answer &answer);
    // The error word of an answer from its error flag field; 1 for an answer that is not valid.
    quint16 answerError(const Answer &answer, int field);
    void readAnswer(NetFrames::Command command, Answer &answer);
    // Data received before NetTimeOut + extraWait have passed since waitStart; empty when
    // the time ran out or the connection is gone.
    QByteArray waitForData(qint64 waitStart);
    bool ensureConnection();
    // Closes a connection on which the waiting time ran out; operations fail at once until
    // the next poll step.
    void giveUp();
    // The gateway's handle of a network handle.
    qint32 gatewayHandleOf(qint32 handle) const;
    bool connectAndGreet();
    bool reopen();

    qint32 m_busH = -1;
    // The gateway's handle for the bus of BusH on the present connection.
    qint32 m_busGatewayHandle = -1;
    QByteArray m_portName;
    qint32 m_baud = BusDefaults::BitRate;
    qint32 m_timeOut = BusDefaults::TimeOutMs;
    qint32 m_repeats = 3;
    qint32 m_netTimeOut;
    int m_extraWaitMs = ExtraWaitMs;
    quint8 m_sequence = 0;
    TClientSocket m_socket;
    // Received bytes not parsed yet: what followed the last answer in the same read.
    QByteArray m_pending;
    bool m_reopening = false;
    // The connection was given up after a time-out.
    bool m_givenUp = false;
    BusCause m_lastCause = BusCause::None;
};

// A network client for the bus system's Net ports; the signature of its client factory.
std::unique_ptr<BusDriver> createNetClient(const QString &serverAddress, quint16 portNumber,
                                           qint32 netTimeOut);
