/*
 * Keeps, for each opened port, sorted lists of standing requests (RAM and EEPROM parameters,
 * module enquiries, meter telegrams) that readers register and that Handle polls, one entry per
 * call, storing each answer for the next read. A port is opened either on the bus driver or on a
 * network client made by the factory, and route sends each handle to one of them. Direct reads and
 * writes go straight to the bus; a write to a requested parameter reads it back to refresh the
 * stored answer. The list generation invalidates remembered record positions, the cursor
 * generation tells Handle that its cycle was restarted, and BusCall keeps closed network clients
 * alive until no bus operation is running.
 */
#include "access/kivosystem.h"

#include "core/logging.h"
#include "core/messages.h"

#include <QScopeGuard>
#include <algorithm>
#include <atomic>

namespace {

// Handles from this value up belong to network clients; route sends them to their port's client.
constexpr qint32 FirstNetworkHandle = 1001;
// Handles below this value come from the bus driver; ExitKivoBusList closes these on the driver
// itself.
constexpr qint32 DriverHandleLimit = 1000;
// The repeat count GetRepeatsList reports for a handle with no port.
constexpr quint16 UnknownPortRepeats = 1000;
// The conflict code CheckIfBussExist sets when the port is open at another bit rate.
constexpr quint16 BaudConflict = 100;
// The error word for no valid answer; it is also the preset value of every error output before a
// call.
constexpr quint16 NoAnswer = 1;
// Group and station each fit in six bits of a request key, so 0 to 63.
constexpr quint16 HighestAddress = 63;
// The version confirmDriverVersion expects from the driver.
constexpr qint32 RequiredDriverVersion = 3000;
// Stored texts keep room for the terminating NUL of the classic 257-byte buffers.
constexpr qsizetype MaxStoredText = BusDriver::TextBufferSize - 1;
// Enquiry answers keep room for a terminating NUL, so they are at most 255 bytes.
constexpr qsizetype MaxEnquiryAnswer = BusDriver::EnquiryBufferSize - 1;

// Binary search by Key, so every list must stay sorted by Key ascending; the insertions below put
// new records at this position to keep that order.
template<typename Record> auto lowerBound(std::vector<Record> &list, quint32 key)
{
    return std::lower_bound(list.begin(), list.end(), key,
                            [](const Record &record, quint32 k) { return record.Key < k; });
}

// The returned pointer points into the vector, so it becomes invalid on any insertion into the
// same list.
template<typename Record> Record *findRecord(std::vector<Record> &list, quint32 key)
{
    const auto it = lowerBound(list, key);
    return it != list.end() && it->Key == key ? &*it : nullptr;
}

// Generations of the request lists are unique in the process: a reader's remembered record
// never matches a bus system that took the place of the one it was found in.
quint64 newListGeneration()
{
    // The counter is shared by all instances and starts at 0, so the first generation is 1 and 0
    // never matches a live list; KivoParamReadExList uses 0 for "nothing remembered".
    static std::atomic<quint64> last{0};
    return ++last;
}

// Calls action with the RAM or the EEPROM list of port.
template<typename Action> void withParamList(TKivoPortType &port, bool eeprom, Action &&action)
{
    // eeprom chooses EEPromList, otherwise RamList.
    if (eeprom)
        action(port.EEPromList);
    else
        action(port.RamList);
}

// The bytes of text up to its first NUL, as a C text would be read.
QByteArray upToNul(const QByteArray &text)
{
    // For "ab\0cd" this gives "ab"; a text without NUL is returned whole.
    const qsizetype nul = text.indexOf('\0');
    return nul < 0 ? text : text.first(nul);
}

QByteArray leadingBytes(const QByteArray &data, qint32 length)
{
    // A negative length reads up to the first NUL; otherwise the first length bytes, clipped to
    // the data: length 10 on 4 bytes gives the 4 bytes.
    return length < 0 ? upToNul(data) : data.first(std::min<qsizetype>(length, data.size()));
}

} // namespace

// Marks a stretch in which the bus system may be waiting inside a bus operation.
class TKivoSystemType::BusCall
{
public:
    // Calls nest, for example a bus operation started while another one waits, so the depth counts
    // them.
    explicit BusCall(TKivoSystemType &system)
        : m_system(system)
    {
        ++m_system.m_busCallDepth;
    }
    ~BusCall()
    {
        // Only the end of the outermost call frees the retired network clients, so a client closed
        // during a bus operation still exists until that operation has returned.
        if (--m_system.m_busCallDepth == 0)
            m_system.m_retiredClients.clear();
    }
    BusCall(const BusCall &) = delete;
    BusCall &operator=(const BusCall &) = delete;

private:
    TKivoSystemType &m_system;
};

// A fresh list generation, so references remembered from another bus system never match this one.
TKivoSystemType::TKivoSystemType(BusDriver &driver, NetClientFactory netClientFactory)
    : m_driver(driver)
    , m_netClientFactory(std::move(netClientFactory))
    , m_listGeneration(newListGeneration())
{}

TKivoSystemType::~TKivoSystemType()
{
    // Port handles are never negative, so each call removes one entry and the loop ends when the
    // list is empty.
    while (!PortList.empty())
        ExitKivoBusList(PortList.front()->BusH);
}

TKivoPortType *TKivoSystemType::portOf(qint32 handle)
{
    // Searches from the back, so the most recently opened port with this handle is found.
    const auto it = std::find_if(PortList.rbegin(), PortList.rend(),
                                 [handle](const auto &port) { return port->BusH == handle; });
    return it == PortList.rend() ? nullptr : it->get();
}

const TKivoPortType *TKivoSystemType::findPort(qint32 handle) const
{
    // The same search as portOf, which changes nothing.
    return const_cast<TKivoSystemType *>(this)->portOf(handle);
}

// Also nullptr for a negative handle or a handle without a port.
TKivoPortType *TKivoSystemType::requestPort(qint32 handle, quint16 group, quint16 station)
{
    // A request key has six bits for group and station; a larger address would alias another
    // module's requests.
    if (handle < 0 || group > HighestAddress || station > HighestAddress)
        return nullptr;
    return portOf(handle);
}

// Handles from 1001 up whose port has a client go to that client; any other handle, including a
// network handle without a port, goes to the bus driver.
BusDriver &TKivoSystemType::route(qint32 handle)
{
    if (handle >= FirstNetworkHandle) {
        TKivoPortType *port = portOf(handle);
        if (port && port->Client)
            return *port->Client;
    }
    return m_driver;
}

// Back to the RAM list of the first port; the new cursor generation tells a Handle step in
// progress not to advance the cursor afterwards.
void TKivoSystemType::resetCursor()
{
    CurPort = 0;
    CurList = RamListKind;
    CurIndex = 0;
    ++m_cursorGeneration;
}

// --- Port management ---------------------------------------------------------------------

qint32 TKivoSystemType::InitKivoBusList(const QString &portName, quint16 baud,
                                        const QString &serverAddress, quint16 portNumber,
                                        qint32 netTimeOut)
{
    // Opening a network client may wait on the connection, so this counts as a bus call.
    BusCall call(*this);
    // The port list is about to change, so the polling cycle starts again from the first port.
    resetCursor();
    // Only a failure message shown during this opening keeps InitKivoBusErrorMsgList from showing
    // the driver's message.
    m_openFailureShown = false;

    // A duplicate has the same port name and the same server address; a local port and a network
    // port with the same name may both be open.
    const bool duplicate = std::any_of(PortList.begin(), PortList.end(), [&](const auto &port) {
        return port->PortName == portName && port->ServerAddress == serverAddress;
    });
    if (duplicate) {
        showMessage(MsgKind::Warning,
                    QStringLiteral("Double defined comport, Check used KIVOBUS-components "),
                    MsgButtons::Ok);
        // The warning counts as the shown failure, so no driver message follows it.
        m_openFailureShown = true;
        return -1;
    }

    auto port = std::make_unique<TKivoPortType>();
    port->PortName = portName;
    port->Baud = baud;
    // One repeat, matching the setRepeats(handle, 1) that follows a successful opening.
    port->Repeats = 1;
    port->ServerAddress = serverAddress;

    if (!serverAddress.isEmpty()) {
        // Without a factory the opening fails with -1 and no message shown, so
        // InitKivoBusErrorMsgList asks the driver for one.
        if (!m_netClientFactory) {
            qCWarning(lcBus) << "no network client available for" << serverAddress;
            return -1;
        }
        std::unique_ptr<BusDriver> client =
            m_netClientFactory(serverAddress, portNumber, netTimeOut);
        if (!client)
            return -1;
        const qint32 handle = client->openPort(portName.toLatin1(), baud);
        // The client tells the operator why it could not open the bus.
        m_openFailureShown = handle < 0;
        // A handle in the driver's range would send the port's traffic to the driver.
        if (handle < FirstNetworkHandle) {
            // A negative handle is the client's own failure; 0 to 1000 is refused with a log line.
            // Either way the client is destroyed on return.
            if (handle >= 0)
                qCWarning(lcBus) << "network client gave handle" << handle << "- refused";
            return -1;
        }
        port->BusH = handle;
        port->Client = std::move(client);
        // The reference is taken before the port is moved into the list, after which the local
        // pointer is empty; the client object itself stays where it is.
        BusDriver &netClient = *port->Client;
        PortList.push_back(std::move(port));
        // Remembered references hold port pointers and list positions, so any change of the port
        // list gets a new generation.
        m_listGeneration = newListGeneration();
        netClient.setRepeats(handle, 1);
        qCDebug(lcBus) << "opened" << portName << "on" << serverAddress << "handle" << handle;
        return handle;
    }

    // A negative result is returned unchanged as the driver's failure code, for
    // InitKivoBusErrorMsgList to report.
    const qint32 handle = m_driver.openPort(portName.toLatin1(), baud);
    if (handle < 0) {
        qCDebug(lcBus) << "driver refused" << portName << "with" << handle;
        return handle;
    }
    m_driver.setRepeats(handle, 1);
    port->BusH = handle;
    PortList.push_back(std::move(port));
    m_listGeneration = newListGeneration();
    qCDebug(lcBus) << "opened" << portName << "at" << baud << "handle" << handle;
    return handle;
}

// Removes the port at index, invalidates remembered references and restarts the cycle; a network
// client is closed and kept in the retired list until the outermost BusCall ends.
void TKivoSystemType::closePort(std::size_t index)
{
    // Moved out before the erase so the port object lives until this function ends.
    std::unique_ptr<TKivoPortType> port = std::move(PortList[index]);
    PortList.erase(PortList.begin() + static_cast<std::ptrdiff_t>(index));
    m_listGeneration = newListGeneration();
    resetCursor();
    if (port->Client) {
        port->Client->closePort(port->BusH);
        m_retiredClients.push_back(std::move(port->Client));
    }
}

// A negative handle is ignored. The index comes from the reverse iterator: with three ports and a
// match at the last one, the distance is 3 and the index 2.
void TKivoSystemType::ExitKivoBusList(qint32 handle)
{
    if (handle < 0)
        return;
    BusCall call(*this);
    const auto it = std::find_if(PortList.rbegin(), PortList.rend(),
                                 [handle](const auto &port) { return port->BusH == handle; });
    if (it != PortList.rend())
        closePort(static_cast<std::size_t>(std::distance(it, PortList.rend()) - 1));
    // Driver handles are closed on the driver even when no port entry was found; network handles
    // are closed only through their client in closePort.
    if (handle < DriverHandleLimit)
        m_driver.closePort(handle);
}

// Empties every request list of the port but keeps the port open; CurIndex goes back to 0 while
// CurList and CurPort stay.
void TKivoSystemType::FlushKivoBusList(qint32 handle)
{
    TKivoPortType *port = handle < 0 ? nullptr : portOf(handle);
    if (!port)
        return;
    port->RamList.clear();
    port->EEPromList.clear();
    port->SilentList.clear();
    port->TextList.clear();
    CurIndex = 0;
    // Stops a Handle step in progress from advancing, and the new list generation invalidates
    // remembered positions into the emptied lists.
    ++m_cursorGeneration;
    m_listGeneration = newListGeneration();
}

// Looks for open ports with this name whose handle is of the asked kind (network: above 1000,
// driver: below 1000). A match at the same bit rate sets handle; one at another rate sets conflict
// to 100; handle is left unchanged otherwise. With several matches the last decides each output.
bool TKivoSystemType::CheckIfBussExist(bool net, const QString &portName, quint16 baud,
                                       qint32 &handle, quint16 &conflict) const
{
    conflict = 0;
    bool exists = false;
    for (const auto &port : PortList) {
        const bool kindMatches =
            net ? port->BusH > DriverHandleLimit : port->BusH < DriverHandleLimit;
        if (port->PortName != portName || !kindMatches)
            continue;
        exists = true;
        if (port->Baud == baud)
            handle = port->BusH;
        else
            conflict = BaudConflict;
    }
    return exists;
}

// The stored repeat count of the port, or 1000 when the handle has no port.
quint16 TKivoSystemType::GetRepeatsList(qint32 handle) const
{
    const TKivoPortType *port = handle < 0 ? nullptr : findPort(handle);
    return port ? port->Repeats : UnknownPortRepeats;
}

// The count is stored on the port when there is one and passed to the routed driver in any case.
void TKivoSystemType::SetNrOfRepeatsList(qint32 handle, quint16 repeats)
{
    if (handle < 0)
        return;
    BusCall call(*this);
    if (TKivoPortType *port = portOf(handle))
        port->Repeats = repeats;
    route(handle).setRepeats(handle, repeats);
}

// Time-outs are not kept here; they are read from and written to the routed driver.
qint32 TKivoSystemType::GetKivoTimeOutList(qint32 handle)
{
    BusCall call(*this);
    return route(handle).getTimeOut(handle);
}

void TKivoSystemType::SetKivoTimeOutList(qint32 handle, qint32 timeOut)
{
    BusCall call(*this);
    route(handle).setTimeOut(handle, timeOut);
}

qint32 TKivoSystemType::InitKivoBusErrorMsgList(qint32 handle, qint32 flag)
{
    // When this opening's failure was already shown (duplicate warning or the network client's own
    // report), the flag is cleared and 0 returned without a second message.
    if (std::exchange(m_openFailureShown, false))
        return 0;
    return m_driver.showOpenError(handle, flag);
}

void TKivoSystemType::CommFormatDirekt(qint32 handle, qint32 baud, qint32 bits, qint32 parity,
                                       qint32 stopCode, qint32 flowCode)
{
    BusCall call(*this);
    route(handle).setCommFormat(handle, baud, bits, parity, stopCode, flowCode);
}

void TKivoSystemType::KivoCommFormatDirekt(qint32 handle)
{
    BusCall call(*this);
    route(handle).setBusCommFormat(handle);
}

// --- Bus operations ----------------------------------------------------------------------

quint16 TKivoSystemType::answered(qint32 handle, quint16 error)
{
    // Turns the error word into m_lastCause: 0 gives None, a handle without a port gives
    // NoConnection, otherwise the routed driver's cause, with None replaced by SilentModule so a
    // failure always has a cause. The error word is returned unchanged.
    if (error == 0) {
        m_lastCause = BusCause::None;
    } else if (!portOf(handle)) {
        // The port closed during the call, or was never opened here.
        m_lastCause = BusCause::NoConnection;
    } else {
        const BusCause cause = route(handle).lastCause();
        m_lastCause = cause == BusCause::None ? BusCause::SilentModule : cause;
    }
    if (error != 0)
        qCDebug(lcBus) << "handle" << handle << "error" << error << busCauseText(m_lastCause);
    return error;
}

// Reports a handle that cannot reach a bus, returning the error word 1.
quint16 TKivoSystemType::notConnected()
{
    m_lastCause = BusCause::NoConnection;
    return NoAnswer;
}

quint16 TKivoSystemType::busRead(Memory memory, qint32 handle, quint16 group, quint16 station,
                                 quint16 param, quint16 &value)
{
    // Preset so the outputs are defined as a failure with value 0 if the driver leaves them alone.
    quint16 error = NoAnswer;
    value = 0;
    if (memory == Memory::Ram)
        route(handle).ramRead(handle, group, station, param, value, error);
    else
        route(handle).eepromRead(handle, group, station, param, value, error);
    return answered(handle, error);
}

quint16 TKivoSystemType::busWrite(Memory memory, qint32 handle, quint16 group, quint16 station,
                                  quint16 param, quint16 value)
{
    quint16 error = NoAnswer;
    if (memory == Memory::Ram)
        route(handle).ramWrite(handle, group, station, param, value, error);
    else
        route(handle).memoryWrite(handle, group, station, param, value, error);
    return answered(handle, error);
}

// A 16-bit read is one word. A 32-bit read takes param as the high word and param + 1 as the low
// one: words 0x0001 and 0x86A0 give 0x000186A0, that is 100000. Parameter 0xFFFF wraps to 0 for
// the low word.
quint16 TKivoSystemType::busReadValue(Memory memory, qint32 handle, quint16 group, quint16 station,
                                      quint16 param, bool read32, quint32 &value)
{
    quint16 word = 0;
    const quint16 error = busRead(memory, handle, group, station, param, word);
    if (!read32) {
        value = word;
        return error;
    }
    // A failed first half must not hide behind a successful second one.
    const BusCause highCause = m_lastCause;
    quint16 low = 0;
    const quint16 lowError = busRead(memory, handle, group, station, quint16(param + 1), low);
    value = (quint32(word) << 16) | low;
    if (error != 0)
        m_lastCause = highCause;
    return error != 0 ? error : lowError;
}

// --- Standing requests -------------------------------------------------------------------

void TKivoSystemType::standingRead(Memory memory, qint32 handle, quint16 group, quint16 station,
                                   quint16 param, bool read32, quint32 &value, quint16 &error)
{
    // Registers or reads a standing request. Without a port or with an address above 63 the answer
    // is NoConnection; an unknown key gets a new record and a pending answer; a known key gives
    // the record's stored answer.
    value = 0;
    error = NoAnswer;
    TKivoPortType *port = requestPort(handle, group, station);
    if (!port) {
        error = notConnected();
        return;
    }
    const quint32 key = kivoRequestKey(group, station, param);
    // Stays Pending when the record is new; readRecord overwrites it for a known record.
    m_lastCause = BusCause::Pending;
    withParamList(*port, memory == Memory::EEProm, [&](auto &list) {
        using Record = typename std::decay_t<decltype(list)>::value_type;
        const auto it = lowerBound(list, key);
        if (it == list.end() || it->Key != key) {
            Record record;
            record.Key = key;
            record.Is32 = read32 ? 1 : 0;
            list.insert(it, record);
            // Inserting shifts the positions of later records, so remembered positions must no
            // longer be used.
            m_listGeneration = newListGeneration();
            return;
        }
        readRecord(handle, memory == Memory::EEProm, *it, read32, value, error);
    });
}

// A 32-bit record holds the full value with the high word on top; a 16-bit record holds its word
// in the low half. A 16-bit reader of a 32-bit record gets the high word: 0x12345678 gives 0x1234.
void TKivoSystemType::readRecord(qint32 handle, bool eeprom, TParamReadType &record, bool read32,
                                 quint32 &value, quint16 &error)
{
    if (!read32) {
        value = record.Is32 ? record.Value >> 16 : record.Value & 0xFFFF;
        error = record.Error;
        m_lastCause = record.Cause;
    } else if (record.Is32) {
        value = record.Value;
        error = record.Error;
        m_lastCause = record.Cause;
    } else {
        // The record turns into a 32-bit one. Its word becomes the high word, where 16-bit
        // readers now look; the low word is unknown until the next visit of Handle, so this
        // answer is not valid yet.
        record.Is32 = 1;
        // For example 0x00001234 becomes 0x12340000. The error output keeps the caller's preset 1,
        // so the reader sees a pending failure.
        record.Value <<= 16;
        value = record.Value;
        m_lastCause = BusCause::Pending;
        // The reader's next read gives the record's error word instead of this one's.
        m_refreshJournal.note(handle, eeprom, record.Key);
    }
}

// Stores a polled or refreshed answer into a record, noting the record for readers only when its
// value or error word changes.
void TKivoSystemType::storeAnswer(qint32 handle, bool eeprom, TParamReadType &record, quint32 value,
                                  quint16 error, BusCause cause)
{
    // The cause alone is no news: a reader reports changes of value and error word only.
    if (record.Value != value || record.Error != error)
        m_refreshJournal.note(handle, eeprom, record.Key);
    record.Value = value;
    record.Error = error;
    record.Cause = cause;
}

// Like standingRead, but remembers the record's position in ref; the next call with the same
// handle, key and memory uses it directly while the list generation is unchanged, skipping the
// search.
void TKivoSystemType::KivoParamReadExList(TStandingReadRef &ref, bool eeprom, qint32 handle,
                                          quint16 group, quint16 station, quint16 param,
                                          bool read32, quint32 &value32, quint16 &error)
{
    const quint32 key = kivoRequestKey(group, station, param);
    if (ref.generation == m_listGeneration && ref.handle == handle && ref.key == key &&
        ref.eeprom == eeprom && group <= HighestAddress && station <= HighestAddress) {
        value32 = 0;
        error = NoAnswer;
        // Both list kinds are read here through TParamReadType, which is what readRecord works on.
        TParamReadType &record =
            eeprom ? static_cast<TParamReadType &>(ref.port->EEPromList[ref.index])
                   : static_cast<TParamReadType &>(ref.port->RamList[ref.index]);
        readRecord(handle, eeprom, record, read32, value32, error);
        return;
    }
    const Memory memory = eeprom ? Memory::EEProm : Memory::Ram;
    standingRead(memory, handle, group, station, param, read32, value32, error);
    // Cleared first, so ref stays unusable when the record cannot be found below.
    ref.generation = 0;
    TKivoPortType *port = requestPort(handle, group, station);
    if (!port)
        return;
    withParamList(*port, eeprom, [&](auto &list) {
        const auto it = lowerBound(list, key);
        if (it == list.end() || it->Key != key)
            return;
        // Taken after standingRead, which may have made a new generation by inserting this record,
        // so the next call already takes the fast path.
        ref.generation = m_listGeneration;
        ref.port = port;
        ref.index = std::size_t(it - list.begin());
        ref.handle = handle;
        ref.key = key;
        ref.eeprom = eeprom;
    });
}

// readRecord already gives a 16-bit reader its word in the low half, so the cast loses nothing.
void TKivoSystemType::KivoRamReadExList(qint32 handle, quint16 group, quint16 station,
                                        quint16 param, quint16 &value, quint16 &error)
{
    quint32 value32 = 0;
    standingRead(Memory::Ram, handle, group, station, param, false, value32, error);
    value = quint16(value32);
}

void TKivoSystemType::KivoEEPromReadExList(qint32 handle, quint16 group, quint16 station,
                                           quint16 param, quint16 &value, quint16 &error)
{
    quint32 value32 = 0;
    standingRead(Memory::EEProm, handle, group, station, param, false, value32, error);
    value = quint16(value32);
}

void TKivoSystemType::KivoRamRead32ExList(qint32 handle, quint16 group, quint16 station,
                                          quint16 param, quint32 &value32, quint16 &error)
{
    standingRead(Memory::Ram, handle, group, station, param, true, value32, error);
}

void TKivoSystemType::KivoEEPromRead32ExList(qint32 handle, quint16 group, quint16 station,
                                             quint16 param, quint32 &value32, quint16 &error)
{
    standingRead(Memory::EEProm, handle, group, station, param, true, value32, error);
}

// Enquiry requests are keyed with parameter 0. The first call registers the module and answers
// Pending; later calls give the stored answer, error word and cause.
void TKivoSystemType::KivoEnquiryExList(qint32 handle, quint16 group, quint16 station,
                                        QByteArray &answer, quint16 &error)
{
    error = NoAnswer;
    TKivoPortType *port = requestPort(handle, group, station);
    if (!port) {
        error = notConnected();
        return;
    }
    const quint32 key = kivoRequestKey(group, station, 0);
    const auto it = lowerBound(port->SilentList, key);
    if (it != port->SilentList.end() && it->Key == key) {
        answer = it->Answer;
        error = it->Error;
        m_lastCause = it->Cause;
        return;
    }
    m_lastCause = BusCause::Pending;
    TSilentReadType record;
    record.Key = key;
    port->SilentList.insert(it, record);
}

// Works like the enquiry request. The meter type is kept from the first registration; later calls
// with another type do not change it.
void TKivoSystemType::KivoTextReadExList(qint32 handle, quint16 group, quint16 station,
                                         quint16 meterType, QByteArray &text, quint16 &error)
{
    text.clear();
    error = NoAnswer;
    TKivoPortType *port = requestPort(handle, group, station);
    if (!port) {
        error = notConnected();
        return;
    }
    const quint32 key = kivoRequestKey(group, station, 0);
    const auto it = lowerBound(port->TextList, key);
    if (it != port->TextList.end() && it->Key == key) {
        text = it->Text;
        error = it->Error;
        m_lastCause = it->Cause;
        return;
    }
    m_lastCause = BusCause::Pending;
    TTextReadType record;
    record.Key = key;
    record.MeterType = meterType;
    port->TextList.insert(it, record);
}

// Only a module whose enquiry is requested is marked: its stored enquiry fails, so its parameters
// and meter are answered locally until pollEnquiry stores a successful enquiry.
void TKivoSystemType::markSilent(qint32 handle, quint16 group, quint16 station)
{
    TKivoPortType *port = requestPort(handle, group, station);
    if (!port)
        return;
    if (TSilentReadType *silent = findRecord(port->SilentList, kivoRequestKey(group, station, 0))) {
        silent->Error = NoAnswer;
        silent->Cause = BusCause::SilentModule;
    }
}

// True while the module's enquiry record holds a non-zero error word; false without such a record.
bool TKivoSystemType::knownSilent(qint32 handle, quint16 group, quint16 station)
{
    TKivoPortType *port = requestPort(handle, group, station);
    if (!port)
        return false;
    const TSilentReadType *silent = findRecord(port->SilentList, kivoRequestKey(group, station, 0));
    return silent && silent->Error != 0;
}

// Copies the answer of a bus read into the matching standing record, if there is one, with the
// cause of that read.
void TKivoSystemType::refreshRequest(Memory memory, qint32 handle, quint16 group, quint16 station,
                                     quint16 param, bool answer32, quint32 value, quint16 error)
{
    TKivoPortType *port = requestPort(handle, group, station);
    if (!port)
        return;
    const quint32 key = kivoRequestKey(group, station, param);
    bool found = false;
    withParamList(*port, memory == Memory::EEProm, [&](auto &list) {
        auto *record = findRecord(list, key);
        if (!record)
            return;
        found = true;
        // Each record keeps its own layout, whichever width the answer had.
        quint32 stored = 0;
        if (record->Is32)
            stored = answer32 ? value : (value << 16) | (record->Value & 0xFFFF);
        else
            stored = answer32 ? value >> 16 : value;
        storeAnswer(handle, memory == Memory::EEProm, *record, stored, error, m_lastCause);
    });
    // Only a requested parameter marks its module silent after a failed read.
    if (found && error != 0)
        markSilent(handle, group, station);
}

// --- Immediate reads and writes with refresh -----------------------------------------------

void TKivoSystemType::directRead(Memory memory, qint32 handle, quint16 group, quint16 station,
                                 quint16 param, bool read32, quint32 &value, quint16 &error)
{
    // Reads the bus at once and refreshes the standing record of the same parameter, if any.
    // Without any open port or with a negative handle it answers NoConnection without a bus call.
    value = 0;
    error = NoAnswer;
    if (handle < 0 || PortList.empty()) {
        error = notConnected();
        return;
    }
    BusCall call(*this);
    error = busReadValue(memory, handle, group, station, param, read32, value);
    refreshRequest(memory, handle, group, station, param, read32, value, error);
}

void TKivoSystemType::KivoRamReadDirektExList(qint32 handle, quint16 group, quint16 station,
                                              quint16 param, quint16 &value, quint16 &error)
{
    quint32 value32 = 0;
    directRead(Memory::Ram, handle, group, station, param, false, value32, error);
    value = quint16(value32);
}

void TKivoSystemType::KivoEEPromReadDirektExList(qint32 handle, quint16 group, quint16 station,
                                                 quint16 param, quint16 &value, quint16 &error)
{
    quint32 value32 = 0;
    directRead(Memory::EEProm, handle, group, station, param, false, value32, error);
    value = quint16(value32);
}

void TKivoSystemType::KivoRamRead32DirektExList(qint32 handle, quint16 group, quint16 station,
                                                quint16 param, quint32 &value32, quint16 &error)
{
    directRead(Memory::Ram, handle, group, station, param, true, value32, error);
}

void TKivoSystemType::KivoEEPromRead32DirektExList(qint32 handle, quint16 group, quint16 station,
                                                   quint16 param, quint32 &value32, quint16 &error)
{
    directRead(Memory::EEProm, handle, group, station, param, true, value32, error);
}

// Writes one word, or two for 32 bits (high word to param, low word to param + 1), then reads the
// value back only when it is requested, so its standing record shows what the module now holds.
void TKivoSystemType::writeWithRefresh(Memory memory, qint32 handle, quint16 group, quint16 station,
                                       quint16 param, bool write32, quint32 value, quint16 &error)
{
    error = NoAnswer;
    if (handle < 0 || PortList.empty()) {
        error = notConnected();
        return;
    }
    BusCall call(*this);
    quint16 writeError = 0;
    if (write32) {
        // The low half is not written after a failed high half, which would leave a value
        // that was never meant.
        writeError = busWrite(memory, handle, group, station, param, quint16(value >> 16));
        if (writeError == 0)
            writeError = busWrite(memory, handle, group, station, quint16(param + 1),
                                  quint16(value & 0xFFFF));
    } else {
        writeError = busWrite(memory, handle, group, station, param, quint16(value));
    }
    error = writeError;

    // A port with an address above 63 cannot hold a request, so the write's error word stands
    // alone.
    TKivoPortType *port = requestPort(handle, group, station);
    if (!port)
        return;
    const quint32 key = kivoRequestKey(group, station, param);
    bool requested = false;
    withParamList(*port, memory == Memory::EEProm,
                  [&](auto &list) { requested = findRecord(list, key) != nullptr; });
    if (!requested)
        return;
    // The read-back sets m_lastCause again, so the write's cause is kept for the case where the
    // write failed.
    const BusCause writeCause = m_lastCause;
    quint32 readBack = 0;
    const quint16 readError =
        busReadValue(memory, handle, group, station, param, write32, readBack);
    refreshRequest(memory, handle, group, station, param, write32, readBack, readError);
    // A failed write stays failed even when the read-back succeeds.
    if (writeError == 0)
        error = readError;
    else
        m_lastCause = writeCause;
}

void TKivoSystemType::KivoRamWriteExList(qint32 handle, quint16 group, quint16 station,
                                         quint16 param, quint16 value, quint16 &error)
{
    writeWithRefresh(Memory::Ram, handle, group, station, param, false, value, error);
}

void TKivoSystemType::KivoMemoryWriteExList(qint32 handle, quint16 group, quint16 station,
                                            quint16 param, quint16 value, quint16 &error)
{
    writeWithRefresh(Memory::EEProm, handle, group, station, param, false, value, error);
}

void TKivoSystemType::KivoRamWrite32ExList(qint32 handle, quint16 group, quint16 station,
                                           quint16 param, quint32 value32, quint16 &error)
{
    writeWithRefresh(Memory::Ram, handle, group, station, param, true, value32, error);
}

void TKivoSystemType::KivoMemoryWrite32ExList(qint32 handle, quint16 group, quint16 station,
                                              quint16 param, quint32 value32, quint16 &error)
{
    writeWithRefresh(Memory::EEProm, handle, group, station, param, true, value32, error);
}

// Only the 820 and 840 meter types can be asked for. A failed exchange stores an empty text, and
// the answer goes into the module's text record when one is requested.
void TKivoSystemType::meterExchange(qint32 handle, quint16 group, quint16 station,
                                    quint16 meterType, quint16 &error)
{
    error = NoAnswer;
    if (meterType != MeterType820 && meterType != MeterType840) {
        // No telegram of this meter type can be asked for: nothing answers it.
        m_lastCause = BusCause::SilentModule;
        return;
    }
    // 820 asks with the empty text, 840 with the single byte 0x01.
    const QByteArray request = meterType == MeterType820 ? QByteArray() : QByteArray(1, '\x01');
    QByteArray received;
    quint16 status2 = 0;
    route(handle).textExchange(handle, group, station, request, received, false, error, status2);
    // Called to set m_lastCause; error already holds the returned word.
    answered(handle, error);
    // Stored texts keep room for a terminating NUL, so answers longer than 256 bytes are clipped.
    const QByteArray answer = error == 0 ? received.left(MaxStoredText) : QByteArray();

    TKivoPortType *port = requestPort(handle, group, station);
    if (!port)
        return;
    if (error != 0)
        markSilent(handle, group, station);
    if (TTextReadType *meter = findRecord(port->TextList, kivoRequestKey(group, station, 0))) {
        meter->Text = answer;
        meter->Error = error;
        meter->Cause = m_lastCause;
    }
}

// Asks the meter at once and refreshes its stored telegram; without an open port or with a
// negative handle it answers NoConnection.
void TKivoSystemType::KivoTextWriteExList(qint32 handle, quint16 group, quint16 station,
                                          quint16 meterType, quint16 &error)
{
    error = NoAnswer;
    if (handle < 0 || PortList.empty()) {
        error = notConnected();
        return;
    }
    BusCall call(*this);
    meterExchange(handle, group, station, meterType, error);
}

// --- Pass-through operations -------------------------------------------------------------

void TKivoSystemType::KivoRamReadDirekt(qint32 handle, quint16 group, quint16 station,
                                        quint16 param, quint16 &value, quint16 &error)
{
    // Pass-through reads and writes touch no standing record; busRead still sets m_lastCause.
    BusCall call(*this);
    error = busRead(Memory::Ram, handle, group, station, param, value);
}

void TKivoSystemType::KivoEEPromReadDirekt(qint32 handle, quint16 group, quint16 station,
                                           quint16 param, quint16 &value, quint16 &error)
{
    BusCall call(*this);
    error = busRead(Memory::EEProm, handle, group, station, param, value);
}

void TKivoSystemType::KivoRamWriteDirekt(qint32 handle, quint16 group, quint16 station,
                                         quint16 param, quint16 value, quint16 &error)
{
    BusCall call(*this);
    error = busWrite(Memory::Ram, handle, group, station, param, value);
}

void TKivoSystemType::KivoMemoryWriteDirekt(qint32 handle, quint16 group, quint16 station,
                                            quint16 param, quint16 value, quint16 &error)
{
    BusCall call(*this);
    error = busWrite(Memory::EEProm, handle, group, station, param, value);
}

void TKivoSystemType::KivoEnquiryExDirekt(qint32 handle, quint16 group, quint16 station,
                                          QByteArray &answer, quint16 &error)
{
    // The enquiry answer is clipped to 255 bytes.
    BusCall call(*this);
    error = NoAnswer;
    route(handle).enquiry(handle, group, station, answer, error);
    answered(handle, error);
    answer.truncate(MaxEnquiryAnswer);
}

// Sends sendLen bytes of sendText (negative: up to its first NUL). The answer is clipped to
// TextBufferSize bytes and receiveLen is set to its length, failed or not.
void TKivoSystemType::KivoTextExDirekt(qint32 handle, quint16 group, quint16 station,
                                       const QByteArray &sendText, qint32 sendLen,
                                       QByteArray &receive, qint32 &receiveLen, bool option,
                                       quint16 &error, quint16 &status2)
{
    BusCall call(*this);
    error = NoAnswer;
    status2 = 0;
    route(handle).textExchange(handle, group, station, leadingBytes(sendText, sendLen), receive,
                               option, error, status2);
    answered(handle, error);
    receive.truncate(BusDriver::TextBufferSize);
    receiveLen = static_cast<qint32>(receive.size());
}

void TKivoSystemType::KivoMemTextExDirekt(qint32 handle, quint16 group, quint16 station,
                                          quint16 param, QByteArray &text1, QByteArray &text2,
                                          quint16 &error)
{
    // Both stored texts are clipped to 256 bytes.
    BusCall call(*this);
    error = NoAnswer;
    route(handle).memTextExchange(handle, group, station, param, text1, text2, error);
    answered(handle, error);
    text1.truncate(MaxStoredText);
    text2.truncate(MaxStoredText);
}

// While the flag is set, Handle passes this port over and polls none of its lists.
void TKivoSystemType::SetModemDialogue(qint32 handle, bool active)
{
    if (TKivoPortType *port = handle < 0 ? nullptr : portOf(handle))
        port->ModemDialogue = active;
}

// The raw character functions always go to the bus driver, whatever the handle.
qint32 TKivoSystemType::SendCharDirekt(qint32 handle, qint32 ch)
{
    return m_driver.sendChar(handle, ch);
}

qint32 TKivoSystemType::SendStringDirekt(qint32 handle, const QByteArray &data, qint32 len)
{
    return m_driver.sendString(handle, leadingBytes(data, len));
}

bool TKivoSystemType::CharReceivedDirekt(qint32 handle)
{
    return m_driver.charReceived(handle) != 0;
}

char TKivoSystemType::GetCharDirekt(qint32 handle, qint32 &status)
{
    // Only the low byte of the driver's result is the character.
    return static_cast<char>(m_driver.getChar(handle, status) & 0xFF);
}

// --- Polling -------------------------------------------------------------------------------

void TKivoSystemType::pollParam(Memory memory, qint32 handle, quint32 key, bool is32)
{
    // The key is split back into the address and parameter it was built from.
    const quint16 group = kivoKeyGroup(key);
    const quint16 station = kivoKeyStation(key);
    const quint16 param = kivoKeyParam(key);
    // A module whose enquiry has failed gets no bus traffic for its parameters; they get value 0,
    // error 1 and SilentModule.
    if (knownSilent(handle, group, station)) {
        // Answered locally: the module will not answer until its enquiry succeeds.
        TKivoPortType *port = portOf(handle);
        withParamList(*port, memory == Memory::EEProm, [&](auto &list) {
            if (auto *record = findRecord(list, key))
                storeAnswer(handle, memory == Memory::EEProm, *record, 0, NoAnswer,
                            BusCause::SilentModule);
        });
        return;
    }
    quint32 value = 0;
    const quint16 error = busReadValue(memory, handle, group, station, param, is32, value);
    refreshRequest(memory, handle, group, station, param, is32, value, error);
}

// Asks a module's identification again. A success stores error 0, after which Handle stops asking
// it and knownSilent no longer holds back its parameters.
void TKivoSystemType::pollEnquiry(qint32 handle, quint32 key)
{
    QByteArray answer;
    quint16 error = NoAnswer;
    route(handle).enquiry(handle, kivoKeyGroup(key), kivoKeyStation(key), answer, error);
    answered(handle, error);
    // The bus operation may have run a modal loop that changed the lists.
    TKivoPortType *port = portOf(handle);
    if (!port)
        return;
    if (TSilentReadType *silent = findRecord(port->SilentList, key)) {
        silent->Answer = answer.left(MaxEnquiryAnswer);
        silent->Error = error;
        silent->Cause = m_lastCause;
    }
}

// Asks a meter for its telegram, or clears the stored one without bus traffic while the module is
// known to be silent.
void TKivoSystemType::pollMeter(qint32 handle, quint32 key, quint16 meterType)
{
    const quint16 group = kivoKeyGroup(key);
    const quint16 station = kivoKeyStation(key);
    if (knownSilent(handle, group, station)) {
        // Not null: knownSilent has just found this port.
        if (TTextReadType *meter = findRecord(portOf(handle)->TextList, key)) {
            meter->Text.clear();
            meter->Error = NoAnswer;
            meter->Cause = BusCause::SilentModule;
        }
        return;
    }
    quint16 error = NoAnswer;
    meterExchange(handle, group, station, meterType, error);
}

// Runs one polling step: the entry at the cursor is asked for, then the cursor moves on. A call
// while a step is running, or with no port open, returns at once.
void TKivoSystemType::Handle()
{
    if (m_handling || PortList.empty())
        return;
    m_handling = true;
    const auto stepDone = qScopeGuard([this] { m_handling = false; });
    BusCall call(*this);

    // The cursor may point past the end after ports were closed, so it starts again at the first
    // port.
    if (CurPort < 0 || CurPort >= qint32(PortList.size()))
        resetCursor();
    // This port is not used after the bus operation, which may close it; advanceCursor looks the
    // port up again.
    const TKivoPortType &port = *PortList[std::size_t(CurPort)];
    const qint32 handle = port.BusH;
    // A negative index is treated as 0.
    const auto index = std::size_t(std::max(CurIndex, 0));
    const quint64 generation = m_cursorGeneration;
    // A network client that gave up its connection in an earlier step may try it again now.
    route(handle).beginPollStep();

    // A port busy with a modem dialogue is passed over: no list is worked on.
    constexpr qint32 NoList = -1;
    // NoList matches no case, so a port in modem dialogue gets no bus traffic this step.
    switch (port.ModemDialogue ? NoList : CurList) {
    case RamListKind:
        if (index < port.RamList.size())
            pollParam(Memory::Ram, handle, port.RamList[index].Key, port.RamList[index].Is32);
        break;
    case EEPromListKind:
        if (index < port.EEPromList.size())
            pollParam(Memory::EEProm, handle, port.EEPromList[index].Key,
                      port.EEPromList[index].Is32);
        break;
    case SilentListKind:
        // A module whose enquiry has succeeded is not asked again.
        if (index < port.SilentList.size() && port.SilentList[index].Error != 0)
            pollEnquiry(handle, port.SilentList[index].Key);
        break;
    case TextListKind:
        if (index < port.TextList.size())
            pollMeter(handle, port.TextList[index].Key, port.TextList[index].MeterType);
        break;
    }

    // A port opened, closed or flushed during the bus operation has restarted the cycle.
    if (generation != m_cursorGeneration)
        return;
    // The port is looked up again here because the bus operation may have changed the list.
    advanceCursor(*PortList[std::size_t(CurPort)]);
}

// Moves to the next entry in the order RAM, EEPROM, enquiries, meters, then to the next port's RAM
// list, wrapping after the last port. With RAM holding 2 entries, EEPROM none and one enquiry,
// index 1 becomes 2, RAM is done, EEPROM is skipped and the cursor goes to enquiry 0.
void TKivoSystemType::advanceCursor(const TKivoPortType &port)
{
    // Any kind other than the first three counts as the meter list.
    const auto listSize = [&port](qint32 kind) -> qint32 {
        switch (kind) {
        case RamListKind:
            return qint32(port.RamList.size());
        case EEPromListKind:
            return qint32(port.EEPromList.size());
        case SilentListKind:
            return qint32(port.SilentList.size());
        default:
            return qint32(port.TextList.size());
        }
    };
    // The next port starts with its RAM list even when that is empty; the step that finds it empty
    // polls nothing and the next advance moves on.
    const auto nextPort = [this] {
        CurList = RamListKind;
        CurPort = CurPort + 1 < qint32(PortList.size()) ? CurPort + 1 : 0;
    };
    // The list after `from` that has requests, else the next port.
    const auto nextListAfter = [&](qint32 from) {
        CurIndex = 0;
        // Walks the kinds by increment from the one after from up to TextListKind, so only
        // non-empty lists are chosen.
        for (qint32 kind = from + 1; kind <= TextListKind; ++kind) {
            if (listSize(kind) > 0) {
                CurList = kind;
                return;
            }
        }
        nextPort();
    };

    // The loop moves on at most once: nextListAfter only chooses non-empty lists, and nextPort
    // sets RAM, which the later kinds of the loop do not match.
    CurIndex = std::max(CurIndex, 0) + 1;
    for (qint32 kind = RamListKind; kind <= TextListKind; ++kind) {
        if (CurList == kind && CurIndex >= listSize(kind))
            nextListAfter(kind);
    }
}

// True when the driver reports version 3000; otherwise the operator is asked, and any answer but
// Cancel continues.
bool confirmDriverVersion(BusDriver &driver)
{
    if (driver.version() == RequiredDriverVersion)
        return true;
    return showMessage(MsgKind::Warning,
                       QStringLiteral("DLL version does not match header file version. Continue?"),
                       MsgButtons::OkCancel, QStringLiteral("ZIDAZ32.DLL")) != MsgAnswer::Cancel;
}
