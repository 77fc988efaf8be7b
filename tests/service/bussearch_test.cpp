/*
 * Checks BusSearch, which visits bus addresses group.station one at a time. search() drives it
 * through finished, searchStation and advance, recording every address visited and every module
 * found, and can act on the engine at a chosen address before it moves on. PatchyBus lets single
 * RAM reads or enquiries go unanswered. The tests show that an expander's RAM parameter 4 decides
 * whether its group is searched in full right after it: 32 at 0.5 leads into group 5, while 223 at
 * 0.9 does not. They also cover skip, stop and an unreadable setup.
 */
#include "access/kivosystem.h"
#include "access/simulatedbus.h"
#include "service/bussearch.h"

#include <QJsonDocument>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// A simulated bus on which single reads or enquiries can be made to go unanswered.
class PatchyBus : public SimulatedBus
{
public:
    using SimulatedBus::SimulatedBus;

    // "G.S.P" for a RAM read, "G.S" for an enquiry.
    QSet<QString> unanswered;

    // The base read runs first so value is still filled in; only the error is then overwritten.
    void ramRead(qint32 handle, quint16 group, quint16 station, quint16 param, quint16 &value,
                 quint16 &error) override
    {
        SimulatedBus::ramRead(handle, group, station, param, value, error);
        if (unanswered.contains(QStringLiteral("%1.%2.%3").arg(group).arg(station).arg(param)))
            error = ErrorNoAnswer;
    }
    void enquiry(qint32 handle, quint16 group, quint16 station, QByteArray &answer,
                 quint16 &error) override
    {
        SimulatedBus::enquiry(handle, group, station, answer, error);
        if (unanswered.contains(QStringLiteral("%1.%2").arg(group).arg(station)))
            error = ErrorNoAnswer;
    }
};

// The module objects are wrapped in a "modules" array to make the image SimulatedBus is built
// from.
QJsonObject image(const char *modules)
{
    return QJsonDocument::fromJson(QByteArray("{ \"modules\": [") + modules + "] }").object();
}

// A plant: a controller at 0.3, an expander at 0.5 with a secondary bus holding 5.0 and 5.63,
// a controller at 0.6, an expander without a secondary bus at 0.9 and a module at 9.1 behind it.
const char *plant = R"(
    { "group": 0, "station": 3, "enquiry": "ABC controller 2.1 long text" },
    { "group": 0, "station": 5, "enquiry": "X30 expander", "ram": { "4": 32 } },
    { "group": 5, "station": 0, "enquiry": "DEF room unit" },
    { "group": 5, "station": 63, "enquiry": "GHI valve" },
    { "group": 0, "station": 6, "enquiry": "ABC controller" },
    { "group": 0, "station": 9, "enquiry": "Y30 expander", "ram": { "4": 223 } },
    { "group": 9, "station": 1, "enquiry": "JKL hidden" },
    { "group": 0, "station": 0, "enquiry": "never searched" })";

// entries holds found modules, indented two spaces when they lie on a secondary bus; searched
// holds every address visited, in order.
struct SearchRun
{
    QStringList entries;
    QStringList searched;
};

// Runs a search to its end; before advancing past "G.S" in actions the action is taken.
SearchRun search(PatchyBus &bus,
                 const QMap<QString, std::function<void(BusSearch &)>> &actions = {})
{
    TKivoSystemType system(bus);
    const qint32 handle = system.InitKivoBusList(QStringLiteral("COM1"), 4800, {}, 0, 0);
    BusSearch engine(system, handle);
    SearchRun run;
    while (!engine.finished()) {
        const QString here = QStringLiteral("%1.%2").arg(engine.group()).arg(engine.station());
        run.searched.append(here);
        // No value is returned for an address where nothing is listed.
        if (const std::optional<FoundModule> found = engine.searchStation())
            run.entries.append((found->child ? QStringLiteral("  ") : QString()) + found->text());
        // The action runs before advance, so skipGroup or stop changes the next step.
        if (actions.contains(here))
            actions[here](engine);
        engine.advance();
    }
    return run;
}

TEST(BusSearch, ListsTheSecondaryBusOfAnExpanderUnderItAndGoesOnAfterIt)
{
    PatchyBus bus(image(plant));
    const SearchRun run = search(bus);
    // The enquiry text of 0.3 is listed shortened, "ABC controller 2", and 0.0 and 9.1 are absent.
    EXPECT_EQ(run.entries, QStringList({"00.03: ABC controller 2", "00.05: X30 expander",
                                        "  05.00: DEF room unit", "  05.63: GHI valve",
                                        "00.06: ABC controller", "00.09: Y30 expander"}));
    // Group 0 from station 1, group 5 in full right after station 5.
    EXPECT_EQ(run.searched.first(), QStringLiteral("0.1"));
    // The count comes from stations 1 to 63 of group 0 (63) plus 0 to 63 of group 5 (64), entered
    // straight after 0.5, for 127.
    const qsizetype expander = run.searched.indexOf(QStringLiteral("0.5"));
    EXPECT_EQ(run.searched.mid(expander + 1, 2), QStringList({"5.0", "5.1"}));
    // Offsets +1 and +64 from the expander are 5.0 and 5.63, and +65 returns to 0.6.
    EXPECT_EQ(run.searched.at(expander + 64), QStringLiteral("5.63"));
    EXPECT_EQ(run.searched.at(expander + 65), QStringLiteral("0.6"));
    EXPECT_EQ(run.searched.last(), QStringLiteral("0.63"));
    EXPECT_EQ(run.searched.size(), 63 + 64);
}

TEST(BusSearch, AnExpanderWhoseSetupCannotBeReadIsSearchedAsIfItHadASecondaryBus)
{
    PatchyBus bus(image(plant));
    // With 0.9's parameter 4 unanswered, group 9 is searched too, adding 64 addresses and finding
    // 9.1.
    bus.unanswered.insert(QStringLiteral("0.9.4"));
    const SearchRun run = search(bus);
    EXPECT_TRUE(run.entries.contains(QStringLiteral("  09.01: JKL hidden")));
    EXPECT_EQ(run.searched.size(), 63 + 64 + 64);
}

TEST(BusSearch, AStationAnsweringTheReadButNotTheEnquiryIsNotListed)
{
    PatchyBus bus(image(plant));
    bus.unanswered.insert(QStringLiteral("0.3"));
    bus.unanswered.insert(QStringLiteral("0.6.0"));
    const SearchRun run = search(bus);
    EXPECT_FALSE(run.entries.join(u'|').contains(QLatin1String("00.03")));
    EXPECT_FALSE(run.entries.join(u'|').contains(QLatin1String("00.06")));
    // Of the six modules found otherwise, 0.3 fails its enquiry and 0.6 its read of parameter 0,
    // which leaves 0.5, 5.0, 5.63 and 0.9.
    EXPECT_EQ(run.entries.size(), 4);
}

TEST(BusSearch, SkipLeavesTheRestOfASecondaryBusButNotOfThePrimaryOne)
{
    PatchyBus bus(image(plant));
    const auto skip = [](BusSearch &engine) { engine.skipGroup(); };
    // The same bus serves both runs; a skip at 0.4 on group 0 still visits all 127 addresses.
    const SearchRun onPrimary = search(bus, {{QStringLiteral("0.4"), skip}});
    EXPECT_EQ(onPrimary.searched.size(), 63 + 64) << "skip on group 0 changes nothing";

    // A skip at 5.2 returns to 0.6 after the expander, so 5.63 is not listed.
    const SearchRun onSecondary = search(bus, {{QStringLiteral("5.2"), skip}});
    EXPECT_FALSE(onSecondary.entries.join(u'|').contains(QLatin1String("05.63")));
    const qsizetype at = onSecondary.searched.indexOf(QStringLiteral("5.2"));
    EXPECT_EQ(onSecondary.searched.at(at + 1), QStringLiteral("0.6"));
}

TEST(BusSearch, StopEndsAfterTheCurrentStation)
{
    PatchyBus bus(image(plant));
    // Stopping at 0.5 ends the run before the secondary bus behind it is entered.
    const SearchRun run = search(bus, {{QStringLiteral("0.5"), [](BusSearch &e) { e.stop(); }}});
    EXPECT_EQ(run.searched.last(), QStringLiteral("0.5"));
    EXPECT_EQ(run.entries, QStringList({"00.03: ABC controller 2", "00.05: X30 expander"}));
}

TEST(BusSearch, ASecondaryBusOnGroup63EndsTheSearch)
{
    // The expander at 0.63 leads into group 63; after 63.63 no primary station is left, so the
    // search ends there.
    PatchyBus bus(image(R"({ "group": 0, "station": 63, "enquiry": "Z30", "ram": { "4": 32 } },
                           { "group": 63, "station": 2, "enquiry": "last" })"));
    const SearchRun run = search(bus);
    EXPECT_EQ(run.entries, QStringList({"00.63: Z30", "  63.02: last"}));
    EXPECT_EQ(run.searched.last(), QStringLiteral("63.63"));
}

TEST(BusSearch, ShowsWhereItIs)
{
    PatchyBus bus(image(""));
    TKivoSystemType system(bus);
    BusSearch engine(system, system.InitKivoBusList(QStringLiteral("COM1"), 4800, {}, 0, 0));
    // Before any station is searched the text shows the first address, 0.1.
    EXPECT_EQ(engine.progressText(), QStringLiteral("Searching : 0 . 1"));
    // text() pads group and station to two digits and keeps the module text as given.
    EXPECT_EQ((FoundModule{3, 7, "A\x01", false}).text(), QStringLiteral("03.07: A\x01"));
}

} // namespace
