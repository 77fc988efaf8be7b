/*
 * Checks all eight command-line communication values first and only then writes them into the bus
 * component, reopens its port and flushes the bus list for that port's handle. The array positions
 * follow OverridePosition. Serial port and character format are 1-based on the command line and
 * are shifted down to the 0-based enumerations.
 */
#include "bus/commoverrides.h"

#include "access/kivosystem.h"
#include "access/systeminstance.h"
#include "bus/kivobus.h"
#include "core/exception.h"
#include "core/runstate.h"

namespace {

enum OverridePosition
{
    SerialPort,
    CharacterFormat,
    Baud,
    RepeatCount,
    AnswerTimeOut,
    GroupAddress,
    StationAddress,
    MemoryType
};

bool inRange(qint32 value, qint32 low, qint32 high)
{
    return value >= low && value <= high;
}

bool overridesValid(const std::array<qint32, 8> &v)
{
    return inRange(v[SerialPort], 1, 4) && inRange(v[CharacterFormat], 1, 3) &&
           inRange(v[Baud], 0, 6) && inRange(v[RepeatCount], 1, 0xFFFF) &&
           inRange(v[AnswerTimeOut], 1, 0xFFFF) && inRange(v[GroupAddress], 0, 63) &&
           inRange(v[StationAddress], 1, 63) && inRange(v[MemoryType], 0, 2);
}

} // namespace

void applyCommOverrides(TKivoBus &bus, const RunState &state)
{
    const std::array<qint32, 8> &v = state.overrides;
    if (!overridesValid(v))
        throw Exception(QStringLiteral("Pano Viewer parameters is out of range !"));
    // For example, port 2 becomes COM2 (index 1) and format 2 becomes f8n1.
    bus.SetCommPort(TCommPort(v[SerialPort] - 1));
    bus.SetBaudRate(TBaudRate(v[Baud]));
    bus.SetCommFormat(TCommFormatType(v[CharacterFormat] - 1));
    bus.SetRepeats(quint16(v[RepeatCount]));
    bus.SetTimeOut(v[AnswerTimeOut]);
    bus.SetMainGroupAddress(quint16(v[GroupAddress]));
    bus.SetMainStationAddress(quint16(v[StationAddress]));
    // A value of 1 selects RAM and 2 selects EEPROM.
    if (v[MemoryType] != 0)
        bus.SetMainMemoryType(v[MemoryType] == 1 ? mtRam : mtEEprom);
    // The port is reopened only after every setting is stored, and the list is flushed on the
    // handle that Reopen leaves.
    bus.Reopen();
    if (TKivoSystemType *system = KivoSystem())
        system->FlushKivoBusList(bus.PortHandle());
}
