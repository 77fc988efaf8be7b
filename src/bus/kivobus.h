#pragma once

#include "access/busdefaults.h"
#include "bus/busenums.h"
#include "page/component.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class SourcePolling;
class TKivoSource;

// The page component that stands for one field bus: how the bus is reached (serial port,
// dial-up modem on a serial port, or the network gateway), its repeats and time-out, and an
// optional main address and main memory type that override the addresses of the page's
// parameters. Every data source of the page attaches to one bus component.
//
// At run time it opens one port in the bus system (Loaded, Reopen), broadcasts changes of its
// main address and memory type to its sources (MainChanged), and does the per-bus
// step of every poll cycle (PollSources). Without a bus system (KivoSystem() is nullptr) it
// behaves as a bus whose port did not open.
class TKivoBus : public TComponent
{
    PAGE_CLASS

public:
    // What the modem dialogue needs to dial or hang up the line of an open Modem port.
    enum class ModemAction
    {
        Dial,
        HangUp
    };
    struct ModemLine
    {
        qint32 handle = -1;
        TCommPort commPort = COM2;
        TCommFormatType commFormat = f8e1;
        TBaudRate baudRate = DefaultBaudRate;
        quint16 repeats = 1;
        quint16 timeOut = BusDefaults::TimeOutMs;
        QString initString;
        QString dialString;
    };
    // Runs the dial dialogue ("Dial/Hang Up", owned by bus) for action and returns whether the
    // connection is up afterwards.
    using ModemDialer =
        std::function<bool(TKivoBus &bus, ModemAction action, const ModemLine &line)>;

    // The modem dialogue of the program, installed by the viewer at start-up. Without one a
    // Modem port is never dialled: it stays open but not connected.
    static void setModemDialer(ModemDialer dialer);

    static constexpr const char *DefaultInitString = "AT&F\\N0\\G1&C1%C0&K3Q0E1S0=0";
    static constexpr const char *DefaultDialString = "ATDT";
    static constexpr const char *DefaultServerAddress = "192.168.1.10";
    static constexpr quint16 DefaultPortNumber = BusDefaults::GatewayPort;
    static constexpr qint32 DefaultNetTimeOut = BusDefaults::NetTimeOutMs;

    TKivoBus();
    // Closes the port and detaches every source still attached.
    ~TKivoBus() override;

    TCommPort CommPort() const { return m_commPort; }
    void SetCommPort(TCommPort port) { m_commPort = port; }
    TBaudRate BaudRate() const { return m_baudRate; }
    // A new speed also sets the time-out that suits it (not passed to an open port).
    void SetBaudRate(TBaudRate rate);
    // With an open port: the bus system's value.
    quint16 Repeats() const;
    void SetRepeats(quint16 repeats);
    // With an open port: the bus system's value, in milliseconds.
    qint32 TimeOut() const;
    void SetTimeOut(qint32 timeOut);
    TCommFormatType CommFormat() const { return m_commFormat; }
    void SetCommFormat(TCommFormatType format);
    quint16 MainGroupAddress() const { return m_mainGroupAddress; }
    // Broadcasts 3 even when the value is unchanged.
    void SetMainGroupAddress(quint16 group);
    quint16 MainStationAddress() const { return m_mainStationAddress; }
    void SetMainStationAddress(quint16 station);
    bool MainAddress() const { return m_mainAddress; }
    void SetMainAddress(bool on);
    bool MainMemType() const { return m_mainMemType; }
    void SetMainMemType(bool on);
    TKvMemoryType MainMemoryType() const { return m_mainMemoryType; }
    void SetMainMemoryType(TKvMemoryType type);

    // Communication settings that take effect at the next OpenPort.
    TComModeType ComMode() const { return m_comMode; }
    void SetComMode(TComModeType mode) { m_comMode = mode; }
    QString InitString() const { return m_initString; }
    void SetInitString(const QString &text) { m_initString = text; }
    QString DialString() const { return m_dialString; }
    void SetDialString(const QString &text) { m_dialString = text; }
    QString ServerAddress() const { return m_serverAddress; }
    void SetServerAddress(const QString &address) { m_serverAddress = address; }
    quint16 PortNumber() const { return m_portNumber; }
    void SetPortNumber(quint16 port) { m_portNumber = port; }
    qint32 NetTimeOut() const { return m_netTimeOut; }
    void SetNetTimeOut(qint32 milliseconds) { m_netTimeOut = milliseconds; }

    // The bus system's handle of the open port; negative while none is open.
    qint32 PortHandle() const { return m_portHandle; }
    const QList<TKivoSource *> &Sources() const { return m_sources; }
    bool IsLoaded() const { return m_isLoaded; }
    // The closed port has still to be reported to the sources by the next poll step.
    bool ReportClosed() const { return m_reportClosed; }
    bool DialedUp() const { return m_dialedUp; }

    // Used by the sources' SetKivoBus: attach (appended, the source's KivoBus set) and detach.
    void AddSource(TKivoSource *source);
    void RemoveSource(TKivoSource *source);
    // A source's announcement that its next poll has to be made (TKivoSource::requestPoll).
    void sourceChanged(TKivoSource *source);
    // MainChanged(change) on every source in attachment order.
    void BroadcastMain(MainChange change);

    // Opens the port in the bus system (only while a page runs), closing an open one first;
    // in Modem mode then dials. A refused opening is reported by the bus system and leaves the
    // component closed; an exception leaves it closed without a message.
    void OpenPort();
    // Hangs up a dialled line and closes the port.
    void ClosePort();
    // Opens the port again after a settings change, once the page is loaded.
    void Reopen();
    // The per-bus step of a poll cycle: the sources poll while the port is open (those that can
    // have news, see SourcePolling); while it is closed every source is marked unanswered
    // (ErrorFlag 1) and told so, once.
    void PollSources();

    // Gives every source its actual address and memory type, opens the port unless command-line
    // overrides are still to be applied, and pushes Repeats to the port.
    void Loaded() override;

private:
    // After an exception while opening: closes what was opened and forgets the handle.
    void abandonPort();
    ModemLine modemLine() const;
    bool runModemDialer(ModemAction action);

    TCommPort m_commPort = COM2;
    TBaudRate m_baudRate = DefaultBaudRate;
    // Refreshed from the bus system while a port is open.
    mutable quint16 m_repeats = 1;
    mutable qint32 m_timeOut = BusDefaults::TimeOutMs;
    TCommFormatType m_commFormat = f8e1;
    quint16 m_mainGroupAddress = 0;
    quint16 m_mainStationAddress = 1;
    bool m_mainAddress = false;
    bool m_mainMemType = false;
    TKvMemoryType m_mainMemoryType = mtRam;
    TComModeType m_comMode = TComModeType::Direct;
    QString m_initString;
    QString m_dialString;
    QString m_serverAddress;
    quint16 m_portNumber = DefaultPortNumber;
    qint32 m_netTimeOut = DefaultNetTimeOut;

    qint32 m_portHandle = -1;
    QList<TKivoSource *> m_sources;
    std::unique_ptr<SourcePolling> m_polling;
    bool m_isLoaded = false;
    bool m_reportClosed = true;
    bool m_dialedUp = false;
};
