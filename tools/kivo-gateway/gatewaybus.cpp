/*
 * Carries out one request frame for one connection. execute reads the command and sends OpenBus to
 * openBus. For any other command it checks that the handle in the first field is one this owner
 * opened, then either closes it or hands the request to carryOut with the driver's own handle.
 * Ports live in a fixed array indexed by the gateway handle; a slot holds the port name, the
 * driver handle and one owner entry per opening, so closeBus closes the driver port only when the
 * last entry goes. release repeats closeBus for whatever an owner still holds. Most commands
 * answer a malformed field with the failure answer, while the setters ignore it and answer with
 * nothing.
 */
#include "gatewaybus.h"

#include "core/logging.h"

#include <algorithm>
#include <limits>

using NetFrames::Command;

namespace {
// Widened to qint64 so that toDecimal can check a field against the whole qint32 range.
constexpr qint64 Int32Min = std::numeric_limits<qint32>::min();
constexpr qint64 Int32Max = std::numeric_limits<qint32>::max();

// Field index (after the sequence number) as a number within [low, high].
template<typename Fields>
std::optional<qint64> numberIn(const Fields &fields, qsizetype index, qint64 low, qint64 high)
{
    // Callers treat an empty result as a malformed field and never call the driver with it.
    return NetFrames::toDecimal(fields.value(index), low, high);
}

template<typename Fields> std::optional<quint16> word(const Fields &fields, qsizetype index)
{
    // The range keeps the cast below from losing bits; "65536" is refused rather than wrapped to
    // 0.
    const std::optional<qint64> value = numberIn(fields, index, 0, 0xFFFF);
    return value ? std::optional<quint16>(static_cast<quint16>(*value)) : std::nullopt;
}

template<typename Fields> std::optional<qint32> int32(const Fields &fields, qsizetype index)
{
    const std::optional<qint64> value = numberIn(fields, index, Int32Min, Int32Max);
    return value ? std::optional<qint32>(static_cast<qint32>(*value)) : std::nullopt;
}
} // namespace

// The fields of a request after its command and sequence number, without copying them.
struct GatewayBus::RequestFields
{
    // Only a reference: a RequestFields must not outlive the request handed to execute.
    const NetFrames::Frame &frame;

    // Index 0 is the first field after command and sequence number, so value(0) of an OpenBus
    // request reads frame field 2, the port name.
    QByteArrayView value(qsizetype index) const { return frame.fieldView(index + 2); }
};

GatewayBus::GatewayBus(BusDriver &driver)
    : m_driver(driver)
{}

QList<QByteArray> GatewayBus::execute(const NetFrames::Frame &request, const void *owner)
{
    // An unknown command gets a failure answer that names no command, before any handle is looked
    // at.
    const std::optional<Command> command = request.command();
    const RequestFields fields{request};
    if (!command)
        return NetFrames::failureAnswerFields(std::nullopt);
    // OpenBus comes before the handle check because it has no handle yet; its first field is a
    // name.
    if (*command == Command::OpenBus)
        return openBus(fields, owner);

    // The range keeps the index inside m_ports: "100" or "-1" fails here instead of reading past
    // the array.
    const std::optional<qint64> handle = numberIn(fields, 0, 0, HandleCount - 1);
    // The owner must be among the port's openers, so a connection cannot use a handle that another
    // connection opened, even for the same port name.
    if (!handle || !m_ports[*handle] || !m_ports[*handle]->owners.contains(owner)) {
        qCDebug(lcNet) << "gateway: handle" << fields.value(0).toByteArray()
                       << "not open for this connection";
        return NetFrames::failureAnswerFields(command);
    }
    // A close is answered with no fields.
    if (*command == Command::CloseBus) {
        closeBus(static_cast<int>(*handle), owner);
        return {};
    }
    // The driver sees its own handle, never the gateway's slot index.
    return carryOut(*command, fields, m_ports[*handle]->driverHandle);
}

QList<QByteArray> GatewayBus::openBus(const RequestFields &fields, const void *owner)
{
    const QByteArray name = fields.value(0).toByteArray();
    // The baud rate is checked first, so a bad one fails even when the port is already open under
    // that name.
    const std::optional<qint32> baud = int32(fields, 1);
    if (!baud)
        return NetFrames::failureAnswerFields(Command::OpenBus);
    const auto isNamed = [&name](const std::optional<Port> &port) {
        return port && port->name == name;
    };
    // A name already open reuses its slot without calling the driver, so the baud rate of a later
    // opening is not applied.
    auto found = std::find_if(m_ports.begin(), m_ports.end(), isNamed);
    if (found == m_ports.end()) {
        // The lowest free slot becomes the new handle.
        found = std::find_if(m_ports.begin(), m_ports.end(),
                             [](const std::optional<Port> &port) { return !port; });
        // All HandleCount slots are taken.
        if (found == m_ports.end())
            return NetFrames::failureAnswerFields(Command::OpenBus);
        // The driver is called only once a free slot exists to hold its port.
        const qint32 driverHandle = m_driver.openPort(name, *baud);
        if (driverHandle < 0) {
            // The driver's failure code travels as the handle; the client refuses it.
            return {NetFrames::number(driverHandle)};
        }
        *found = Port{name, driverHandle, {}};
    }
    (*found)->owners.append(owner);
    // The slot index is the handle: a port in slot 3 answers "3". Opening the same name twice from
    // one owner adds two entries, which take two closes.
    return {NetFrames::number(found - m_ports.begin())};
}

void GatewayBus::closeBus(int handle, const void *owner)
{
    // Callers have already checked that the slot is open and holds owner.
    std::optional<Port> &port = m_ports[handle];
    // Removes a single entry, undoing one opening.
    port->owners.removeOne(owner);
    if (port->owners.isEmpty()) {
        m_driver.closePort(port->driverHandle);
        // The freed slot can be taken by the next opening of any name.
        port.reset();
    }
}

void GatewayBus::release(const void *owner)
{
    for (int handle = 0; handle < HandleCount; ++handle) {
        // A loop because an owner appears once per opening; the slot is checked again since
        // closeBus may have emptied it.
        while (m_ports[handle] && m_ports[handle]->owners.contains(owner))
            closeBus(handle, owner);
    }
}

int GatewayBus::openPortCount() const
{
    // Counts occupied slots, so a port shared by several connections counts once.
    return static_cast<int>(std::count_if(m_ports.begin(), m_ports.end(),
                                          [](const std::optional<Port> &port) { return port; }));
}

QList<QByteArray> GatewayBus::carryOut(Command command, const RequestFields &fields,
                                       qint32 driverHandle)
{
    // Made only when needed: most requests are carried out.
    const auto failure = [command] { return NetFrames::failureAnswerFields(command); };
    // Starts at 1 and is reported as whatever the driver leaves in it.
    quint16 error = 1;
    switch (command) {
    // These are dealt with in execute; reaching here gives the failure answer.
    case Command::OpenBus:
    case Command::CloseBus:
        return failure();
    case Command::SetTimeOut: {
        const std::optional<qint32> timeOut = int32(fields, 1);
        // A malformed time-out is dropped silently; the answer is empty either way.
        if (timeOut)
            m_driver.setTimeOut(driverHandle, *timeOut);
        return {};
    }
    case Command::GetTimeOut:
        return {NetFrames::number(m_driver.getTimeOut(driverHandle))};
    case Command::SetRepeats: {
        const std::optional<qint32> repeats = int32(fields, 1);
        if (repeats)
            m_driver.setRepeats(driverHandle, *repeats);
        return {};
    }
    case Command::SetCommFormat: {
        const std::optional<qint32> baud = int32(fields, 1), bits = int32(fields, 2),
                                    parity = int32(fields, 3), stop = int32(fields, 4),
                                    flow = int32(fields, 5);
        // All five must be valid, or the driver is not called at all.
        if (baud && bits && parity && stop && flow)
            m_driver.setCommFormat(driverHandle, *baud, *bits, *parity, *stop, *flow);
        return {};
    }
    case Command::SetBusCommFormat:
        m_driver.setBusCommFormat(driverHandle);
        return {};
    case Command::TextExchange: {
        const std::optional<quint16> group = word(fields, 1), station = word(fields, 2);
        const QByteArray sendText = fields.value(4).toByteArray();
        // The counted length must equal the text's size: "5" with "HELLO" passes, "4" fails, and a
        // missing count compares unequal and fails too.
        if (!group || !station ||
            numberIn(fields, 3, 0, NetFrames::MaxCountedLength) != sendText.size())
            return failure();
        QByteArray received;
        quint16 status2 = 1;
        m_driver.textExchange(driverHandle, *group, *station, sendText, received,
                              NetFrames::optionFromFlag(fields.value(5)), error, status2);
        // Cut before its size is taken, so the count field always matches the text sent.
        received.truncate(BusDriver::TextBufferSize);
        return {NetFrames::number(received.size()), received, NetFrames::errorFlag(error),
                NetFrames::errorFlag(status2)};
    }
    case Command::RamRead:
    case Command::EEPromRead: {
        const std::optional<quint16> group = word(fields, 1), station = word(fields, 2),
                                     param = word(fields, 3);
        if (!group || !station || !param)
            return failure();
        quint16 value = 0;
        // Both reads share their checks; only the driver call differs.
        if (command == Command::RamRead)
            m_driver.ramRead(driverHandle, *group, *station, *param, value, error);
        else
            m_driver.eepromRead(driverHandle, *group, *station, *param, value, error);
        return {NetFrames::number(value), NetFrames::errorFlag(error)};
    }
    case Command::RamWrite:
    case Command::MemoryWrite: {
        const std::optional<quint16> group = word(fields, 1), station = word(fields, 2),
                                     param = word(fields, 3), value = word(fields, 4);
        if (!group || !station || !param || !value)
            return failure();
        if (command == Command::RamWrite)
            m_driver.ramWrite(driverHandle, *group, *station, *param, *value, error);
        else
            m_driver.memoryWrite(driverHandle, *group, *station, *param, *value, error);
        return {NetFrames::errorFlag(error)};
    }
    case Command::MemTextExchange: {
        const std::optional<quint16> group = word(fields, 1), station = word(fields, 2),
                                     param = word(fields, 3);
        if (!group || !station || !param)
            return failure();
        QByteArray text1, text2;
        m_driver.memTextExchange(driverHandle, *group, *station, *param, text1, text2, error);
        // Each text is cut to one byte less than TextBufferSize after plainText.
        return {NetFrames::plainText(text1).left(BusDriver::TextBufferSize - 1),
                NetFrames::plainText(text2).left(BusDriver::TextBufferSize - 1),
                NetFrames::errorFlag(error)};
    }
    case Command::Enquiry: {
        const std::optional<quint16> group = word(fields, 1), station = word(fields, 2);
        if (!group || !station)
            return failure();
        QByteArray answer;
        m_driver.enquiry(driverHandle, *group, *station, answer, error);
        return {NetFrames::plainText(answer).left(BusDriver::EnquiryBufferSize - 1),
                NetFrames::errorFlag(error)};
    }
    }
    // Reached by a command value the switch does not list.
    return failure();
}
