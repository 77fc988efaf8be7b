#pragma once

#include "access/busdriver.h"
#include "access/refreshjournal.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

// Creates the network client of a Net port. The client speaks the gateway protocol behind the
// BusDriver interface: its openPort opens the gateway's bus and gives the network handle (above
// 1000) or -1.
using NetClientFactory = std::function<std::unique_ptr<BusDriver>(
    const QString &serverAddress, quint16 portNumber, qint32 netTimeOut)>;

// Request keys identify an addressed item on one port: group in bits 22-27, station in bits
// 16-21, parameter number in bits 0-15. Enquiry and meter requests use parameter 0.
constexpr quint32 kivoRequestKey(quint16 group, quint16 station, quint16 param)
{
    return (quint32(group & 0x3F) << 22) | (quint32(station & 0x3F) << 16) | param;
}
constexpr quint16 kivoKeyGroup(quint32 key)
{
    return quint16((key >> 22) & 0x3F);
}
constexpr quint16 kivoKeyStation(quint32 key)
{
    return quint16((key >> 16) & 0x3F);
}
constexpr quint16 kivoKeyParam(quint32 key)
{
    return quint16(key & 0xFFFF);
}

// A standing parameter read. With Is32 the request covers the parameter and the following one
// as one 32-bit value: the parameter in the high word of Value, the next in the low word.
// Without it the 16-bit value is in the low word.
struct TParamReadType
{
    quint32 Key = 0;
    quint8 Is32 = 0;
    quint32 Value = 0;
    quint16 Error = 1;
    BusCause Cause = BusCause::Pending;
};
struct TRamReadType : TParamReadType
{};
struct TEEPromReadType : TParamReadType
{};

// A standing module enquiry; Error 0 means the module answers.
struct TSilentReadType
{
    quint32 Key = 0;
    // The last answer (at most 255 characters).
    QByteArray Answer;
    quint16 Error = 1;
    BusCause Cause = BusCause::Pending;
};

// A standing heat-meter read. Only meter types 820 and 840 are carried out.
struct TTextReadType
{
    quint32 Key = 0;
    quint16 MeterType = 0;
    // The meter's last telegram (bytes, at most 256).
    QByteArray Text;
    quint16 Error = 1;
    BusCause Cause = BusCause::Pending;
};

struct TKivoPortType;

// Where the standing parameter read of one reader was found last time. While no request list has
// changed shape since (no request added, no list flushed, no port opened or closed) the next
// read of the same address goes straight to the record: a page reads thousands of them in every
// poll cycle.
struct TStandingReadRef
{
    quint64 generation = 0; // 0: not found yet
    TKivoPortType *port = nullptr;
    std::size_t index = 0;
    qint32 handle = -1;
    quint32 key = 0;
    bool eeprom = false;
};

// One open port with its standing requests, each list sorted by key without duplicates.
struct TKivoPortType
{
    qint32 BusH = -1;
    QString PortName;
    quint16 Baud = 0;
    quint16 Repeats = 1;
    std::vector<TRamReadType> RamList;
    std::vector<TEEPromReadType> EEPromList;
    std::vector<TSilentReadType> SilentList;
    std::vector<TTextReadType> TextList;
    // Empty for a port reached through the driver.
    QString ServerAddress;
    // The network client of a Net port; none otherwise.
    std::unique_ptr<BusDriver> Client;
    // A modem dialogue runs on the port: polling leaves it alone.
    bool ModemDialogue = false;
};

// The bus system: the open ports and their standing requests. Sources read standing requests
// without waiting for the bus; Handle, called once per scheduler step, works them off one bus
// operation at a time. Writes and the "Direkt" operations go to the bus at once.
//
// Routing: an operation on a handle above 1000 that belongs to an open port goes to that port's
// network client; every other handle goes to the driver unchanged. Bus failures never throw:
// every read and write returns an error word (0 = valid answer), and lastCause tells why the
// last one gave no valid answer.
class TKivoSystemType
{
public:
    static constexpr quint16 MeterType820 = 820;
    static constexpr quint16 MeterType840 = 840;

    explicit TKivoSystemType(BusDriver &driver, NetClientFactory netClientFactory = {});
    ~TKivoSystemType();
    TKivoSystemType(const TKivoSystemType &) = delete;
    TKivoSystemType &operator=(const TKivoSystemType &) = delete;

    // Port management.
    qint32 InitKivoBusList(const QString &portName, quint16 baud, const QString &serverAddress,
                           quint16 portNumber, qint32 netTimeOut);
    void ExitKivoBusList(qint32 handle);
    void FlushKivoBusList(qint32 handle);
    bool CheckIfBussExist(bool net, const QString &portName, quint16 baud, qint32 &handle,
                          quint16 &conflict) const;
    quint16 GetRepeatsList(qint32 handle) const;
    void SetNrOfRepeatsList(qint32 handle, quint16 repeats);
    qint32 GetKivoTimeOutList(qint32 handle);
    void SetKivoTimeOutList(qint32 handle, qint32 timeOut);
    // Shows the driver's message for a failed opening. Nothing when the last InitKivoBusList
    // has shown its own message already (a double definition, a network client's failure):
    // one failure, one message.
    qint32 InitKivoBusErrorMsgList(qint32 handle, qint32 flag);
    void CommFormatDirekt(qint32 handle, qint32 baud, qint32 bits, qint32 parity, qint32 stopCode,
                          qint32 flowCode);
    void KivoCommFormatDirekt(qint32 handle);

    // Standing-request reads: the last stored answer, the request created on the first call.
    void KivoRamReadExList(qint32 handle, quint16 group, quint16 station, quint16 param,
                           quint16 &value, quint16 &error);
    void KivoEEPromReadExList(qint32 handle, quint16 group, quint16 station, quint16 param,
                              quint16 &value, quint16 &error);
    void KivoRamRead32ExList(qint32 handle, quint16 group, quint16 station, quint16 param,
                             quint32 &value32, quint16 &error);
    void KivoEEPromRead32ExList(qint32 handle, quint16 group, quint16 station, quint16 param,
                                quint32 &value32, quint16 &error);
    // The same reads (eeprom: the EEPROM request, read32: 32 bits) for a reader that reads one
    // address in every cycle and keeps where its record is in ref.
    void KivoParamReadExList(TStandingReadRef &ref, bool eeprom, qint32 handle, quint16 group,
                             quint16 station, quint16 param, bool read32, quint32 &value32,
                             quint16 &error);
    // answer is left as it is until the module's enquiry has a record.
    void KivoEnquiryExList(qint32 handle, quint16 group, quint16 station, QByteArray &answer,
                           quint16 &error);
    void KivoTextReadExList(qint32 handle, quint16 group, quint16 station, quint16 meterType,
                            QByteArray &text, quint16 &error);

    // Immediate reads that also refresh a standing request of the address.
    void KivoRamReadDirektExList(qint32 handle, quint16 group, quint16 station, quint16 param,
                                 quint16 &value, quint16 &error);
    void KivoEEPromReadDirektExList(qint32 handle, quint16 group, quint16 station, quint16 param,
                                    quint16 &value, quint16 &error);
    void KivoRamRead32DirektExList(qint32 handle, quint16 group, quint16 station, quint16 param,
                                   quint32 &value32, quint16 &error);
    void KivoEEPromRead32DirektExList(qint32 handle, quint16 group, quint16 station, quint16 param,
                                      quint32 &value32, quint16 &error);

    // Writes that read a standing request of the address back.
    void KivoRamWriteExList(qint32 handle, quint16 group, quint16 station, quint16 param,
                            quint16 value, quint16 &error);
    void KivoMemoryWriteExList(qint32 handle, quint16 group, quint16 station, quint16 param,
                               quint16 value, quint16 &error);
    void KivoRamWrite32ExList(qint32 handle, quint16 group, quint16 station, quint16 param,
                              quint32 value32, quint16 &error);
    void KivoMemoryWrite32ExList(qint32 handle, quint16 group, quint16 station, quint16 param,
                                 quint32 value32, quint16 &error);
    // A heat-meter exchange (meter types 820 and 840) that refreshes the meter's request.
    void KivoTextWriteExList(qint32 handle, quint16 group, quint16 station, quint16 meterType,
                             quint16 &error);

    // Pass-through operations: one bus operation each, no request list touched.
    void KivoRamReadDirekt(qint32 handle, quint16 group, quint16 station, quint16 param,
                           quint16 &value, quint16 &error);
    void KivoEEPromReadDirekt(qint32 handle, quint16 group, quint16 station, quint16 param,
                              quint16 &value, quint16 &error);
    void KivoRamWriteDirekt(qint32 handle, quint16 group, quint16 station, quint16 param,
                            quint16 value, quint16 &error);
    void KivoMemoryWriteDirekt(qint32 handle, quint16 group, quint16 station, quint16 param,
                               quint16 value, quint16 &error);
    void KivoEnquiryExDirekt(qint32 handle, quint16 group, quint16 station, QByteArray &answer,
                             quint16 &error);
    // Sends sendLen bytes of sendText (-1: up to its first NUL); receive gets the answer
    // (at most 257 bytes) and receiveLen its length.
    void KivoTextExDirekt(qint32 handle, quint16 group, quint16 station, const QByteArray &sendText,
                          qint32 sendLen, QByteArray &receive, qint32 &receiveLen, bool option,
                          quint16 &error, quint16 &status2);
    void KivoMemTextExDirekt(qint32 handle, quint16 group, quint16 station, quint16 param,
                             QByteArray &text1, QByteArray &text2, quint16 &error);

    // Marks the port of handle as busy with a modem dialogue (or free again). Meanwhile Handle
    // passes over its standing requests, whose characters would garble the dialogue.
    void SetModemDialogue(qint32 handle, bool active);
    // Raw characters for the modem dialogue; always through the driver.
    qint32 SendCharDirekt(qint32 handle, qint32 ch);
    // Sends len bytes of data (negative: up to its first NUL).
    qint32 SendStringDirekt(qint32 handle, const QByteArray &data, qint32 len);
    bool CharReceivedDirekt(qint32 handle);
    char GetCharDirekt(qint32 handle, qint32 &status);

    // One polling step: the next standing request of the cycle over all ports. A step asked
    // for while another one runs (from a modal loop inside a bus operation) is skipped.
    void Handle();

    // Why the last read, write or exchange called gave its error word: None after a valid
    // answer; for a standing request, the cause stored with its last answer (Pending before
    // the first).
    BusCause lastCause() const { return m_lastCause; }

    // The standing parameter records whose value or error word changed (by a bus step, an
    // immediate read or a write's read-back, or a record turned into a 32-bit one): while the
    // request lists keep their shape (listGeneration), a reader of a record that is not noted
    // there reads what it read last time.
    const RefreshJournal &refreshJournal() const { return m_refreshJournal; }
    // Changes with every change of shape of the request lists; unique in the process.
    quint64 listGeneration() const { return m_listGeneration; }

    // Inspection.
    const std::vector<std::unique_ptr<TKivoPortType>> &portList() const { return PortList; }
    // The port of handle (the last one opened with it), or nullptr.
    const TKivoPortType *findPort(qint32 handle) const;
    qint32 curPort() const { return CurPort; }
    qint32 curList() const { return CurList; }
    qint32 curIndex() const { return CurIndex; }

private:
    enum class Memory
    {
        Ram,
        EEProm
    };
    enum ListKind : qint32
    {
        RamListKind = 0,
        EEPromListKind = 1,
        SilentListKind = 2,
        TextListKind = 3
    };
    class BusCall;

    TKivoPortType *portOf(qint32 handle);
    // The port whose lists may hold requests for the address, or nullptr when no request may
    // be created (negative or unknown handle, address outside the bus).
    TKivoPortType *requestPort(qint32 handle, quint16 group, quint16 station);
    BusDriver &route(qint32 handle);
    void resetCursor();
    void closePort(std::size_t index);

    quint16 busRead(Memory memory, qint32 handle, quint16 group, quint16 station, quint16 param,
                    quint16 &value);
    quint16 busWrite(Memory memory, qint32 handle, quint16 group, quint16 station, quint16 param,
                     quint16 value);
    // Reads param (and with read32 param + 1 into the low word); the error word is the first
    // failure of the two reads.
    quint16 busReadValue(Memory memory, qint32 handle, quint16 group, quint16 station,
                         quint16 param, bool read32, quint32 &value);

    void standingRead(Memory memory, qint32 handle, quint16 group, quint16 station, quint16 param,
                      bool read32, quint32 &value, quint16 &error);
    // The answer a standing read gives from the record of handle's list (eeprom: the EEPROM
    // list).
    void readRecord(qint32 handle, bool eeprom, TParamReadType &record, bool read32, quint32 &value,
                    quint16 &error);
    // Stores an answer into a parameter record, noting it in the journal when it changed.
    void storeAnswer(qint32 handle, bool eeprom, TParamReadType &record, quint32 value,
                     quint16 error, BusCause cause);
    void directRead(Memory memory, qint32 handle, quint16 group, quint16 station, quint16 param,
                    bool read32, quint32 &value, quint16 &error);
    void writeWithRefresh(Memory memory, qint32 handle, quint16 group, quint16 station,
                          quint16 param, bool write32, quint32 value, quint16 &error);
    // Stores an answer into the standing request of the address, if there is one, marking the
    // module silent on failure. A 16-bit answer to a 32-bit request replaces its high word.
    void refreshRequest(Memory memory, qint32 handle, quint16 group, quint16 station, quint16 param,
                        bool answer32, quint32 value, quint16 error);
    // Notes the cause of a driver's or client's answer with error on handle; returns error.
    quint16 answered(qint32 handle, quint16 error);
    // A call that found no open port to go to; returns the error word it gives.
    quint16 notConnected();
    void markSilent(qint32 handle, quint16 group, quint16 station);
    bool knownSilent(qint32 handle, quint16 group, quint16 station);
    void meterExchange(qint32 handle, quint16 group, quint16 station, quint16 meterType,
                       quint16 &error);

    void pollParam(Memory memory, qint32 handle, quint32 key, bool is32);
    void pollEnquiry(qint32 handle, quint32 key);
    void pollMeter(qint32 handle, quint32 key, quint16 meterType);
    void advanceCursor(const TKivoPortType &port);

    BusDriver &m_driver;
    NetClientFactory m_netClientFactory;
    std::vector<std::unique_ptr<TKivoPortType>> PortList;
    qint32 CurPort = 0;
    qint32 CurList = RamListKind;
    qint32 CurIndex = 0;

    // Changes whenever the cursor is reset, so that a step can tell that the ports changed
    // under it while it waited for the bus.
    quint64 m_cursorGeneration = 0;
    // Changes with every change of shape of the request lists (TStandingReadRef).
    quint64 m_listGeneration;
    RefreshJournal m_refreshJournal;
    BusCause m_lastCause = BusCause::None;
    // The last InitKivoBusList failed and said why in a message of its own.
    bool m_openFailureShown = false;
    bool m_handling = false;
    // Bus operations in progress. A network client whose port closes during one of its own
    // operations (from a modal loop) is kept until the outermost operation has returned.
    int m_busCallDepth = 0;
    std::vector<std::unique_ptr<BusDriver>> m_retiredClients;
};

// Start-up check of the driver's interface version: unless it is 3000, asks whether to go on.
// False when the operator cancels.
bool confirmDriverVersion(BusDriver &driver);
