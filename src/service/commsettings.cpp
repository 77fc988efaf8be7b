/*
 * Carries edited communication settings between a settings record and a bus component:
 * CommSettings::of copies every setting out of the component, and applyCommSettings and
 * reInitCommSettings write them back through writeSettings and writeLineSettings in a fixed order.
 * That order is the addressing and connection settings first, then the re-opening of the port and
 * the flush of its standing requests, then format, time-out and repeats. applyCommSettings picks
 * which steps run from the change marks and the remembered mode; reInitCommSettings runs all of
 * them.
 */
#include "service/commsettings.h"

#include "access/kivosystem.h"
#include "access/systeminstance.h"
#include "bus/kivobus.h"

namespace {

// Writes the settings selected by the predicate; the format, time-out and repeats are left
// for after the re-opening.
template<typename Selected>
void writeSettings(TKivoBus &bus, const CommSettings &settings, const CommFieldMarks &marks,
                   Selected selected, bool modeChanged)
{
    if (selected(CommField::CommPort))
        bus.SetCommPort(settings.commPort);
    if (selected(CommField::BaudRate))
        bus.SetBaudRate(settings.baudRate);
    if (selected(CommField::MainAddress))
        bus.SetMainAddress(settings.mainAddress);
    if (selected(CommField::MainGroupAddress))
        bus.SetMainGroupAddress(settings.mainGroupAddress);
    if (selected(CommField::MainStationAddress))
        bus.SetMainStationAddress(settings.mainStationAddress);
    // The memory type goes by the marks even when the predicate selects every field, so
    // reInitCommSettings writes it only when it is marked.
    if (marks.test(CommField::MemoryType)) {
        bus.SetMainMemType(settings.mainMemType);
        bus.SetMainMemoryType(settings.mainMemoryType);
    }
    // The access mode has no change mark, so the caller decides whether it is written.
    if (modeChanged)
        bus.SetComMode(settings.comMode);
    if (selected(CommField::ServerAddress))
        bus.SetServerAddress(settings.serverAddress);
    if (selected(CommField::PortNumber))
        bus.SetPortNumber(settings.portNumber);
    if (selected(CommField::NetTimeOut))
        bus.SetNetTimeOut(settings.netTimeOut);
    if (selected(CommField::InitString))
        bus.SetInitString(settings.initString);
    if (selected(CommField::DialString))
        bus.SetDialString(settings.dialString);
}

void writeLineSettings(TKivoBus &bus, const CommSettings &settings, bool format, bool timeOut,
                       bool repeats)
{
    if (format)
        bus.SetCommFormat(settings.commFormat);
    if (timeOut)
        bus.SetTimeOut(settings.timeOut);
    if (repeats)
        bus.SetRepeats(settings.repeats);
}

// Deletes the standing requests of the bus's port through the bus system; when KivoSystem() gives
// none, nothing is done.
void flush(TKivoBus &bus)
{
    if (TKivoSystemType *system = KivoSystem())
        system->FlushKivoBusList(bus.PortHandle());
}

} // namespace

CommSettings CommSettings::of(const TKivoBus &bus)
{
    CommSettings s;
    s.commPort = bus.CommPort();
    s.baudRate = bus.BaudRate();
    s.commFormat = bus.CommFormat();
    s.repeats = bus.Repeats();
    s.timeOut = bus.TimeOut();
    s.mainAddress = bus.MainAddress();
    s.mainGroupAddress = bus.MainGroupAddress();
    s.mainStationAddress = bus.MainStationAddress();
    s.mainMemType = bus.MainMemType();
    s.mainMemoryType = bus.MainMemoryType();
    s.comMode = bus.ComMode();
    s.initString = bus.InitString();
    s.dialString = bus.DialString();
    s.serverAddress = bus.ServerAddress();
    s.portNumber = bus.PortNumber();
    s.netTimeOut = bus.NetTimeOut();
    return s;
}

CommApplyEffect applyCommSettings(TKivoBus &bus, const CommSettings &settings,
                                  const CommFieldMarks &marks, TComModeType rememberedMode)
{
    // Changed means only different from the remembered mode, so a mode switched away and back
    // again before applying is not written.
    const bool modeChanged = settings.comMode != rememberedMode;
    const auto marked = [&marks](CommField field) { return marks.test(field); };
    writeSettings(bus, settings, marks, marked, modeChanged);

    CommApplyEffect effect;
    // The init string is written above but is not listed here, so changing only it leaves the port
    // open as it is.
    effect.reopened = marked(CommField::CommPort) || marked(CommField::BaudRate) || modeChanged ||
                      marked(CommField::ServerAddress) || marked(CommField::PortNumber) ||
                      marked(CommField::NetTimeOut) || marked(CommField::DialString);
    // Reopen follows writeSettings, so the port opens with the new port, speed, mode and gateway
    // values already set.
    if (effect.reopened)
        bus.Reopen();
    effect.flushed = marked(CommField::MainAddress) || marked(CommField::MainGroupAddress) ||
                     marked(CommField::MainStationAddress) || marked(CommField::MemoryType);
    if (effect.flushed)
        flush(bus);
    // Written after the re-opening and the flush, so they reach the port as it then stands.
    writeLineSettings(bus, settings, marked(CommField::CommFormat), marked(CommField::TimeOut),
                      marked(CommField::Repeats));
    return effect;
}

CommApplyEffect reInitCommSettings(TKivoBus &bus, const CommSettings &settings,
                                   const CommFieldMarks &marks)
{
    // Every field is selected and the mode counts as changed, so all settings except the memory
    // type are written whatever the marks say.
    writeSettings(
        bus, settings, marks, [](CommField) { return true; }, true);
    bus.Reopen();
    flush(bus);
    writeLineSettings(bus, settings, true, true, true);
    return {true, true};
}
