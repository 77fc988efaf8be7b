#pragma once

#include "access/busdefaults.h"
#include "bus/busenums.h"

#include <QString>
#include <bitset>

class TKivoBus;

// The communication settings of a bus component as the settings dialog edits them, and the
// rules by which edited settings go back to the component.
struct CommSettings
{
    TCommPort commPort = COM2;
    TBaudRate baudRate = DefaultBaudRate;
    TCommFormatType commFormat = f8e1;
    quint16 repeats = 1;
    qint32 timeOut = BusDefaults::TimeOutMs;
    bool mainAddress = false;
    quint16 mainGroupAddress = 0;
    quint16 mainStationAddress = 1;
    bool mainMemType = false;
    TKvMemoryType mainMemoryType = mtRam;
    TComModeType comMode = TComModeType::Direct;
    QString initString;
    QString dialString;
    QString serverAddress;
    quint16 portNumber = BusDefaults::GatewayPort;
    qint32 netTimeOut = BusDefaults::NetTimeOutMs;

    // The component's settings; repeats and time-out from the bus system while its port is
    // open.
    static CommSettings of(const TKivoBus &bus);
};

// The fields that carry a change mark. The access mode has none: it is compared with the mode
// remembered at the last apply.
enum class CommField
{
    CommPort,
    BaudRate,
    CommFormat,
    Repeats,
    TimeOut,
    MainAddress,
    MainGroupAddress,
    MainStationAddress,
    // "Force Memory Type" and the RAM/EEPROM choice.
    MemoryType,
    InitString,
    DialString,
    ServerAddress,
    PortNumber,
    NetTimeOut,
    Count
};

class CommFieldMarks
{
public:
    void set(CommField field) { m_marks.set(std::size_t(field)); }
    bool test(CommField field) const { return m_marks.test(std::size_t(field)); }
    bool any() const { return m_marks.any(); }
    void clear() { m_marks.reset(); }

private:
    std::bitset<std::size_t(CommField::Count)> m_marks;
};

// What applying did to the component's port.
struct CommApplyEffect
{
    bool reopened = false;
    bool flushed = false;
};

// Writes the marked settings (and the access mode when it differs from rememberedMode) to bus.
// A change of port, speed, mode, gateway or dial string re-opens the port (a modem is hung up
// and dialled again); a changed init string alone does not. A change of the main address or
// memory type deletes the port's standing requests so that the sources ask again with their
// new addresses. Format, time-out and repeats go to the open port without re-opening it.
CommApplyEffect applyCommSettings(TKivoBus &bus, const CommSettings &settings,
                                  const CommFieldMarks &marks, TComModeType rememberedMode);

// Writes every setting (the memory type only when marked), re-opens the port and deletes its
// standing requests, whether anything changed or not.
CommApplyEffect reInitCommSettings(TKivoBus &bus, const CommSettings &settings,
                                   const CommFieldMarks &marks);
