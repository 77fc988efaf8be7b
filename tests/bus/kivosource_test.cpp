/*
 * Tests how a bus component and its attached sources share a main address and a main memory type,
 * and how bus, sources and data links drop their references to each other when one side is
 * detached or destroyed. A source's actual group, station and memory type come from its own
 * settings unless it follows the bus's main values or the bus imposes them on every source. Each
 * change on the bus reaches the sources through MainChanged, whose codes RecordingSource collects.
 */
#include "bus/datalink.h"
#include "bus/kivobus.h"
#include "bus/kivoparam.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A source that records the broadcasts it receives.
class RecordingSource : public TKivoSource
{
public:
    QList<int> codes;

    // Calls through to the base so that the base handling of the change still runs after the code
    // is recorded.
    void MainChanged(MainChange change) override
    {
        codes.append(int(change));
        TKivoSource::MainChanged(change);
    }
};

struct Address
{
    quint16 group;
    quint16 station;
    bool operator==(const Address &) const = default;
};

// The address the source actually uses, as opposed to its own settings.
Address actual(const TKivoSource &source)
{
    return {source.ActualGroup(), source.ActualStation()};
}

void setOwnAddress(TKivoSource &source, quint16 group, quint16 station)
{
    source.SetGroupAddress(group);
    source.SetStationAddress(station);
}

// Lets gtest print an Address as group.station in failure messages.
void PrintTo(const Address &a, std::ostream *os)
{
    *os << a.group << '.' << a.station;
}

} // namespace

TEST(SourceAddress, TheBusMainAddressOverridesEverySourceUntilSwitchedOff)
{
    TKivoBus bus;
    bus.SetMainGroupAddress(2);
    bus.SetMainStationAddress(4);
    bus.SetMainAddress(true);

    TKivoSource own;
    setOwnAddress(own, 0, 5);
    TKivoSource following;
    setOwnAddress(following, 1, 7);
    following.SetMainAddress(true);
    TKivoParam param;
    setOwnAddress(param, 0, 9);
    for (TKivoSource *source : {&own, &following, static_cast<TKivoSource *>(&param)})
        source->SetKivoBus(&bus);

    // Loaded hands the bus's main address 2.4 to every source, whether or not it follows the main
    // address, because the bus uses it for all.
    bus.Loaded();
    EXPECT_EQ(actual(own), (Address{2, 4}));
    EXPECT_EQ(actual(following), (Address{2, 4}));
    EXPECT_EQ(actual(param), (Address{2, 4}));

    // Once it is switched off, sources go back to their own address, but one that follows the main
    // address keeps 2.4.
    bus.SetMainAddress(false);
    EXPECT_EQ(actual(own), (Address{0, 5}));
    EXPECT_EQ(actual(following), (Address{2, 4}));
    EXPECT_EQ(actual(param), (Address{0, 9}));

    // Only sources that follow the main address move with it.
    bus.SetMainStationAddress(6);
    EXPECT_EQ(actual(own), (Address{0, 5}));
    EXPECT_EQ(actual(following), (Address{2, 6}));
}

TEST(SourceAddress, LoadedBroadcastsTheMainStateEitherWay)
{
    TKivoBus plain;
    RecordingSource a;
    a.SetKivoBus(&plain);
    plain.Loaded();
    // With main address and main memory type off, Loaded broadcasts codes 2 and 5; with both on,
    // it broadcasts 1 and 4.
    EXPECT_EQ(a.codes, QList<int>({2, 5}));
    EXPECT_TRUE(plain.IsLoaded());
    EXPECT_EQ(plain.PortHandle(), -1) << "no page runs: no port";

    TKivoBus main;
    main.SetMainAddress(true);
    main.SetMainMemType(true);
    RecordingSource b;
    b.SetKivoBus(&main);
    main.Loaded();
    EXPECT_EQ(b.codes, QList<int>({1, 4}));
}

TEST(SourceAddress, MainGroupAddressBroadcastsEvenWhenUnchanged)
{
    TKivoBus bus;
    RecordingSource source;
    source.SetKivoBus(&bus);

    bus.SetMainGroupAddress(0);
    bus.SetMainGroupAddress(0);
    EXPECT_EQ(source.codes, QList<int>({3, 3}));

    source.codes.clear();
    bus.SetMainStationAddress(1);
    bus.SetMainAddress(false);
    bus.SetMainMemType(false);
    bus.SetMainMemoryType(mtRam);
    EXPECT_TRUE(source.codes.isEmpty()) << "unchanged values broadcast nothing";

    // Each changed value broadcasts once: the station 3, like the group, main address on 1 and off
    // 2, main memory type on 4 and off 5, and the memory type itself 6.
    bus.SetMainStationAddress(2);
    bus.SetMainAddress(true);
    bus.SetMainMemType(true);
    bus.SetMainMemoryType(mtEEprom);
    bus.SetMainAddress(false);
    bus.SetMainMemType(false);
    EXPECT_EQ(source.codes, QList<int>({3, 1, 4, 6, 2, 5}));
}

TEST(SourceAddress, MainMemoryTypeReachesTheParametersThatFollowIt)
{
    TKivoBus bus;
    TKivoParam ram;
    TKivoParam following;
    following.SetMainMemType(true);
    TKivoParam eeprom;
    eeprom.SetMemoryType(mtEEprom);
    for (TKivoParam *p : {&ram, &following, &eeprom})
        p->SetKivoBus(&bus);

    // Only a parameter that follows the main memory type takes EEPROM from the bus; the others
    // keep their own type.
    bus.SetMainMemoryType(mtEEprom);
    EXPECT_EQ(ram.ActualMemoryType(), mtRam);
    EXPECT_EQ(following.ActualMemoryType(), mtEEprom);
    EXPECT_EQ(eeprom.ActualMemoryType(), mtEEprom);

    bus.SetMainMemType(true);
    // Once the bus imposes its main memory type, even a RAM parameter reads EEPROM.
    EXPECT_EQ(ram.ActualMemoryType(), mtEEprom);

    bus.SetMainMemoryType(mtRam);
    // Back on RAM, every parameter reads RAM while the bus imposes it, including the one set to
    // EEPROM.
    for (TKivoParam *p : {&ram, &following, &eeprom})
        EXPECT_EQ(p->ActualMemoryType(), mtRam);

    bus.SetMainMemType(false);
    // Released, each returns to its own type or, if it follows the bus, to the bus's RAM.
    EXPECT_EQ(ram.ActualMemoryType(), mtRam);
    EXPECT_EQ(following.ActualMemoryType(), mtRam);
    EXPECT_EQ(eeprom.ActualMemoryType(), mtEEprom);
}

TEST(SourceAddress, OwnSettersRespectTheMainAddress)
{
    TKivoBus bus;
    bus.SetMainGroupAddress(3);
    bus.SetMainStationAddress(8);
    TKivoParam param;
    setOwnAddress(param, 1, 2);
    param.SetKivoBus(&bus);
    EXPECT_EQ(actual(param), (Address{1, 2}));

    // Following the main address takes it whether or not the bus uses it for everyone.
    param.SetMainAddress(true);
    EXPECT_EQ(actual(param), (Address{3, 8}));
    param.SetMainAddress(false);
    EXPECT_EQ(actual(param), (Address{1, 2}));

    bus.SetMainAddress(true);
    param.SetMainAddress(true);
    setOwnAddress(param, 4, 5);
    EXPECT_EQ(actual(param), (Address{3, 8})) << "own address stored, main address kept";
    EXPECT_EQ(param.GroupAddress(), 4);
    EXPECT_EQ(param.StationAddress(), 5);
    param.SetMainAddress(false);
    EXPECT_EQ(actual(param), (Address{3, 8})) << "the bus still overrides";

    // A parameter attached to a bus that uses its main address takes it at once.
    TKivoParam late;
    setOwnAddress(late, 0, 9);
    late.SetKivoBus(&bus);
    EXPECT_EQ(actual(late), (Address{3, 8}));

    TKivoParam eeprom;
    eeprom.SetMainMemType(true);
    eeprom.SetMemoryType(mtEEprom);
    EXPECT_EQ(eeprom.ActualMemoryType(), mtEEprom) << "no bus: own type";
}

TEST(SourceAttachment, BusAndSourceClearTheirReferencesWhenDestroyed)
{
    auto bus = std::make_unique<TKivoBus>();
    TKivoBus other;
    auto first = std::make_unique<TKivoParam>();
    TKivoParam32 second;
    first->SetKivoBus(bus.get());
    second.SetKivoBus(bus.get());
    // A bus keeps its sources in attachment order.
    ASSERT_EQ(bus->Sources(), (QList<TKivoSource *>{first.get(), &second}));

    // Attaching a source to another bus takes it off the first bus's list.
    first->SetKivoBus(&other);
    EXPECT_EQ(bus->Sources(), QList<TKivoSource *>{&second});
    EXPECT_EQ(other.Sources(), QList<TKivoSource *>{first.get()});

    // Destroying a source takes it off its bus; destroying the bus clears the bus pointer of a
    // source still attached.
    first.reset();
    EXPECT_TRUE(other.Sources().isEmpty());

    bus.reset();
    EXPECT_EQ(second.KivoBus(), nullptr);
}

TEST(DataLink, ReportsInAttachmentOrderAndDetachesWhenEitherSideGoes)
{
    QStringList calls;
    auto source = std::make_unique<TKivoSource>();
    TDataLink first;
    TDataLink second;
    auto third = std::make_unique<TDataLink>();
    first.OnChange = [&](TDataLink *link) {
        EXPECT_EQ(link, &first);
        calls.append(QStringLiteral("first"));
    };
    second.OnChange = [&](TDataLink *) { calls.append(QStringLiteral("second")); };
    third->OnChange = [&](TDataLink *) { calls.append(QStringLiteral("third")); };
    for (TDataLink *link : {&second, &first, third.get()})
        link->SetSource(source.get());

    // Links are told in the order they were attached, not the order they were declared.
    source->NotifyLinks(0, 5);
    EXPECT_EQ(calls, QStringList({"second", "first", "third"}));

    calls.clear();
    source->NotifyLinks(1, 5);
    EXPECT_TRUE(calls.isEmpty()) << "only kind 0 reaches OnChange";

    // A destroyed link leaves the source's list, a moved link leaves it for its new source, and a
    // destroyed source leaves its remaining links with no source.
    third.reset();
    EXPECT_EQ(source->Links(), (QList<TDataLink *>{&second, &first}));

    TKivoSource other;
    second.SetSource(&other);
    EXPECT_EQ(source->Links(), QList<TDataLink *>{&first});
    EXPECT_EQ(second.Source(), &other);

    source.reset();
    EXPECT_EQ(first.Source(), nullptr);
}

TEST(DataLink, FlushHandsOverOnlyAModifiedValue)
{
    TDataLink link;
    int updates = 0;
    link.OnUpdate = [&](TDataLink *) { ++updates; };
    // Flush calls OnUpdate only for a modified value and clears the flag, so a second Flush sends
    // nothing.
    link.Flush();
    EXPECT_EQ(updates, 0);

    link.SetModified(true);
    link.Flush();
    link.Flush();
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(link.Modified());

    TDataLink silent;
    silent.SetModified(true);
    // Without an OnUpdate handler, Flush still clears the modified flag.
    silent.Flush();
    EXPECT_FALSE(silent.Modified());
}
