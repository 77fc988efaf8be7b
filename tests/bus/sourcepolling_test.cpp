/*
 * Checks that the bus component's own polling of its sources gives the same reports, cycle by
 * cycle, as a reference that polls every attached source in every cycle. Each Plant owns a bus
 * system, a simulated driver, a bus, its sources and their data links. Because two plants run side
 * by side, each installs its bus system as the current one before it adds sources or runs a cycle.
 * Scenarios change bus values, sources, addresses, request lists and the port, at set cycles or
 * from inside a report, and both plants must end with equal report lists. A last test counts polls
 * to show that settled parameter sources are skipped while module sources are polled in every
 * cycle.
 */
#include "access/systeminstance.h"
#include "bus/datalink.h"
#include "bus/kivobus.h"
#include "bus/modulesource.h"
#include "bustestenv.h"
#include "core/runstate.h"
#include "support/testseams.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <set>

namespace {

// One link notification: the cycle it came in, the source's id, and the source's value and error
// flag at that moment.
struct Report
{
    int cycle;
    int source;
    qint32 value;
    quint16 error;
    bool operator==(const Report &) const = default;
};

void PrintTo(const Report &r, std::ostream *os)
{
    *os << "cycle " << r.cycle << " source " << r.source << ": " << r.value << "/" << r.error;
}

// A page of parameter sources on its own bus system and simulated bus. The reference copy polls
// every source in every cycle, in the bus component's order, each once, also when a report
// detaches sources on the way, and tells a closed port the way the bus component does; the other
// is polled by its bus component.
class Plant
{
public:
    explicit Plant(bool pollEverySource)
        : m_pollEverySource(pollEverySource)
    {
        // Installed first so that Loaded opens COM3 on this plant's system.
        use();
        bus.SetCommPort(COM3);
        bus.Loaded();
    }

    // The sources' calls reach the bus system installed.
    void use() { setKivoSystem(&system); }

    int add(quint16 group, quint16 station, quint16 param, bool is32 = false,
            TKvMemoryType memory = mtRam, TKvCommType comm = ctReadWrite)
    {
        std::unique_ptr<TKivoParamBase> source;
        if (is32)
            source = std::make_unique<TKivoParam32>();
        else
            source = std::make_unique<TKivoParam>();
        source->SetGroupAddress(group);
        source->SetStationAddress(station);
        source->SetParameterNr(param);
        source->SetMemoryType(memory);
        source->SetCommType(comm);
        source->SetKivoBus(&bus);
        // The id is the index into sources; remove leaves a null slot, so later ids never shift
        // and reports stay comparable between the two plants.
        const int id = int(sources.size());
        auto link = std::make_unique<TDataLink>();
        link->SetSource(source.get());
        // Records the value and error as they stand when the link is told, then runs the
        // scenario's report hook, which may add, remove or change sources in the middle of a poll.
        link->OnChange = [this, id](TDataLink *) {
            reports.append({cycles, id, sources[id]->Value(), sources[id]->ErrorFlag()});
            if (onReport)
                onReport(*this, id);
        };
        sources.push_back(std::move(source));
        links.push_back(std::move(link));
        return id;
    }

    TKivoParamBase &at(int id) { return *sources[std::size_t(id)]; }
    // Destroying the source detaches it from its bus and from its link, so that id reports no
    // more.
    void remove(int id) { sources[std::size_t(id)].reset(); }

    void cycle()
    {
        use();
        ++cycles;
        // Scenario events run before the bus system's Handle and before this cycle's polls.
        if (events)
            events(*this, cycles);
        system.Handle();
        if (!m_pollEverySource) {
            // The plant under test leaves the choice and order of polls to the bus component.
            bus.PollSources();
            return;
        }
        // After each poll the bus list is searched again from its start for the first source not
        // yet polled, so sources that a report detaches or attaches are seen at once and none is
        // polled twice.
        if (bus.PortHandle() >= 0) {
            m_reportClosed = true;
            std::set<int> polled;
            while (TKivoSource *next = firstNotIn(polled)) {
                polled.insert(idOf(next));
                next->Poll();
            }
        } else if (m_reportClosed) {
            std::set<int> told;
            while (TKivoSource *next = firstNotIn(told)) {
                told.insert(idOf(next));
                next->SetErrorFlag(1);
                next->NotifyLinks(TDataLink::ValueChanged, 0);
            }
            m_reportClosed = false;
        }
    }

    SimulatedBus driver{plantImage()};
    TKivoSystemType system{driver};
    TKivoBus bus;
    std::vector<std::unique_ptr<TKivoParamBase>> sources;
    std::vector<std::unique_ptr<TDataLink>> links;
    QList<Report> reports;
    int cycles = 0;
    // Run at the start of each cycle, and after each report.
    std::function<void(Plant &, int cycle)> events;
    std::function<void(Plant &, int source)> onReport;

private:
    int idOf(const TKivoSource *source) const
    {
        const auto it = std::find_if(sources.begin(), sources.end(),
                                     [source](const auto &s) { return s.get() == source; });
        // Gives sources.size() for a source not in the vector.
        return int(it - sources.begin());
    }
    // The bus component's first source whose id is not among done.
    TKivoSource *firstNotIn(const std::set<int> &done) const
    {
        const QList<TKivoSource *> &list = bus.Sources();
        const auto it = std::find_if(list.begin(), list.end(), [&](const TKivoSource *source) {
            return !done.count(idOf(source));
        });
        return it == list.end() ? nullptr : *it;
    }

    bool m_pollEverySource;
    // Starts true, so a port that is closed from the first cycle is told too.
    bool m_reportClosed = true;
};

// Sources 0 and 1 read one record; 2 is a 32-bit value; 3 an EEPROM word; 4 and 5 read RAM 30
// as 16 and 32 bits (the record turns into a 32-bit one); 6 is on a silent module; 7 on a
// second module; 8 is write-only.
void addSources(Plant &p)
{
    p.add(0, 1, 10);
    p.add(0, 1, 10);
    p.add(0, 1, 20, true);
    p.add(0, 1, 300, false, mtEEprom);
    p.add(0, 1, 30);
    p.add(0, 1, 30, true);
    p.add(2, 5, 1);
    p.add(0, 3, 10);
    p.add(0, 1, 11, false, mtRam, ctWrite);
}

struct Scenario
{
    const char *name;
    std::function<void(Plant &, int cycle)> events;
    std::function<void(Plant &, int source)> onReport;
};

void PrintTo(const Scenario &s, std::ostream *os)
{
    *os << s.name;
}

const Scenario scenarios[] = {
    {"values move on the bus",
     [](Plant &p, int cycle) {
         // RAM 31 is the second word of source 5's 32-bit read of RAM 30, a word that source 4
         // does not read.
         if (cycle % 7 == 0)
             p.driver.setRamValue(0, 1, 10, quint16(1000 + cycle));
         if (cycle % 11 == 0)
             p.driver.setEEPromValue(0, 1, 300, quint16(cycle));
         if (cycle % 13 == 0)
             p.driver.setRamValue(0, 1, 31, quint16(cycle));
     },
     {}},
    {"sources write, read at once and are read-only",
     [](Plant &p, int cycle) {
         if (cycle == 20)
             p.at(0).SetValue(77);
         if (cycle == 24)
             p.at(2).SetValue(-5);
         if (cycle == 28)
             p.at(8).SetValue(3);
         if (cycle == 31)
             p.at(3).ReadNow();
         // Source 7 is made read-only before its write, so nothing is sent and the module's value
         // is reported back.
         if (cycle == 34) {
             p.at(7).SetCommType(ctRead);
             p.at(7).SetValue(9);
         }
     },
     {}},
    {"a module goes silent and answers again",
     [](Plant &p, int cycle) {
         // Module 0.1 is silent from cycle 15 to 45; 2.5 is silent from the start and answers only
         // from cycle 50.
         if (cycle == 15)
             p.driver.setSilent(0, 1, true);
         if (cycle == 45)
             p.driver.setSilent(0, 1, false);
         if (cycle == 50)
             p.driver.setSilent(2, 5, false);
     },
     {}},
    {"sources come and go between cycles",
     [](Plant &p, int cycle) {
         // Sources added here get ids 9, 10 and 11, and removing 0 and 5 leaves their ids unused.
         if (cycle == 20)
             p.add(0, 1, 11);
         if (cycle == 25)
             p.add(0, 1, 10);
         // The answered 16-bit record of sources 0 and 1 turns into a 32-bit one.
         if (cycle == 27)
             p.add(0, 1, 10, true);
         if (cycle == 30)
             p.remove(0);
         if (cycle == 33)
             p.remove(5);
     },
     {}},
    {"a report detaches sources before and after its own",
     [](Plant &p, int cycle) {
         if (cycle == 18)
             p.driver.setRamValue(0, 1, 30, 7);
     },
     [](Plant &p, int source) {
         // Source 5 reads the record of source 4 and moves up into the place of the one just
         // polled.
         if (p.cycles < 18 || source != 4 || !p.sources[1])
             return;
         p.remove(1);
         p.remove(6);
         p.driver.setRamValue(0, 1, 10, 4321);
     }},
    {"a report detaches the source before it while the next one has news",
     [](Plant &p, int cycle) {
         if (cycle == 30)
             p.driver.setRamValue(0, 1, 10, 99);
     },
     [](Plant &p, int source) {
         // Runs once, since source 0 is gone afterwards.
         if (p.cycles >= 30 && source == 1 && p.sources[0]) {
             p.remove(0);
             p.at(2).SetErrorFlag(1);
         }
     }},
    {"a report writes and attaches sources further on",
     [](Plant &p, int cycle) {
         if (cycle == 22)
             p.driver.setRamValue(0, 1, 10, 500);
     },
     [](Plant &p, int source) {
         // The size check lets this run only once, because the report adds two sources.
         if (p.cycles < 22 || source != 0 || p.sources.size() > 9)
             return;
         // Source 1 reads the record written, sources 4 and 5 the record written past them.
         p.at(0).SetValue(600);
         quint16 error = 0;
         // Writes 8 to RAM 30 through the bus system itself rather than through a source; the
         // error output is not checked.
         p.system.KivoRamWriteExList(p.bus.PortHandle(), 0, 1, 30, 8, error);
         p.at(7).SetValue(42);
         p.at(2).SetValue(7);
         p.add(0, 1, 30);
         p.add(0, 1, 12);
     }},
    {"the request lists are flushed",
     [](Plant &p, int cycle) {
         if (cycle == 20 || cycle == 21 || cycle == 40)
             p.system.FlushKivoBusList(p.bus.PortHandle());
     },
     {}},
    {"a report flushes the request lists",
     [](Plant &p, int cycle) {
         if (cycle == 20)
             p.driver.setEEPromValue(0, 1, 300, 1);
     },
     [](Plant &p, int source) {
         // The Value check picks the report that brings EEPROM's new 1, so the flush happens
         // inside that report.
         if (p.cycles >= 20 && source == 3 && p.at(3).Value() == 1)
             p.system.FlushKivoBusList(p.bus.PortHandle());
     }},
    {"the port closes and opens again",
     [](Plant &p, int cycle) {
         if (cycle == 20 || cycle == 40)
             p.bus.ClosePort();
         if (cycle == 26 || cycle == 41)
             p.bus.OpenPort();
         // RAM 10 changes while the port is closed; the change must arrive once the port reopens.
         if (cycle == 23)
             p.driver.setRamValue(0, 1, 10, 1);
     },
     {}},
    {"a report of the closed port detaches the source before it",
     [](Plant &p, int cycle) {
         if (cycle == 20)
             p.bus.ClosePort();
         if (cycle == 24)
             p.bus.OpenPort();
     },
     [](Plant &p, int source) {
         // Removes source 2 while source 3 is being told of the closed port, so both the reference
         // walk and the bus must carry on past it.
         if (p.cycles == 20 && source == 3 && p.sources[2])
             p.remove(2);
     }},
    {"addresses and memory types change",
     [](Plant &p, int cycle) {
         // Addresses change at a source and through the bus's main station, main address and main
         // memory type, each in its own cycle.
         if (cycle == 20)
             p.at(0).SetParameterNr(30);
         if (cycle == 22)
             p.at(7).SetStationAddress(1);
         if (cycle == 24)
             p.at(3).SetMemoryType(mtRam);
         if (cycle == 26) {
             p.bus.SetMainStationAddress(3);
             p.at(1).SetMainAddress(true);
         }
         if (cycle == 28)
             p.bus.SetMainAddress(true);
         if (cycle == 30) {
             p.bus.SetMainMemoryType(mtEEprom);
             p.bus.SetMainMemType(true);
         }
         if (cycle == 32)
             p.bus.SetMainAddress(false);
     },
     {}},
    {"sources are changed from outside their polls",
     [](Plant &p, int cycle) {
         // Changes made outside a poll: an error flag set, a value stored, a narrower mask,
         // address text turned on, and a forgotten address with a new station.
         if (cycle == 20)
             p.at(0).SetErrorFlag(1);
         if (cycle == 22)
             p.at(7).StoreValue(3);
         if (cycle == 24)
             p.at(2).SetParamMaskStr(QStringLiteral("FF"));
         if (cycle == 26) {
             p.at(4).SetShowAddress(true);
             p.at(8).SetShowAddress(true);
         }
         if (cycle == 28) {
             p.at(4).ForgetShownAddress();
             p.at(4).SetActualStation(3);
         }
     },
     {}},
};

class SourcePollingTest : public ::testing::TestWithParam<Scenario>
{
protected:
    // Marks a page as running, so the bus opens its port at Loaded.
    void SetUp() override { runState().pageRunning = true; }
    void TearDown() override
    {
        // The plants are locals of the test body and are gone by now, so the global bus system
        // pointer is cleared and the run state saved before SetUp is restored.
        setKivoSystem(nullptr);
        runState() = m_saved;
    }

    ScriptedMessages messages;

private:
    RunState m_saved = runState();
};

} // namespace

TEST_P(SourcePollingTest, EverySourceReportsWhatPollingAllOfThemReports)
{
    const Scenario &scenario = GetParam();
    Plant reference(true);
    Plant polled(false);
    for (Plant *p : {&reference, &polled}) {
        p->use();
        addSources(*p);
        p->events = scenario.events;
        p->onReport = scenario.onReport;
    }
    for (int n = 0; n < 60; ++n) {
        reference.cycle();
        polled.cycle();
    }
    // More than nine reports make sure the scenario produced something to compare.
    ASSERT_GT(reference.reports.size(), 9);
    EXPECT_EQ(polled.reports, reference.reports);
    EXPECT_TRUE(messages.shown.isEmpty());
}

// A report that detaches the source before its own moves the next source up into the place of
// the one polled; that source is still polled in the same cycle. Source 2's error flag is set in
// the report, so its poll reports the bus's answer again at once.
TEST_F(SourcePollingTest, ASourceDetachedInAReportMakesNoOtherWait)
{
    Plant plant(false);
    addSources(plant);
    int detachedIn = -1;
    plant.onReport = [&](Plant &p, int source) {
        if (p.cycles >= 20 && source == 1 && p.sources[0]) {
            p.remove(0);
            p.at(2).SetErrorFlag(1);
            detachedIn = p.cycles;
        }
    };
    for (int n = 0; n < 20; ++n)
        plant.cycle();
    // After 20 settling cycles RAM 10 changes, so sources 0 and 1 report, and the hook removes 0
    // during 1's report.
    plant.driver.setRamValue(0, 1, 10, 99);
    for (int n = 0; n < 40 && detachedIn < 0; ++n)
        plant.cycle();
    ASSERT_GE(detachedIn, 0);
    // One more cycle gives a late report the chance to appear, yet source 2's first report must
    // still fall in the detaching cycle.
    plant.cycle();
    const auto reported =
        std::find_if(plant.reports.begin(), plant.reports.end(),
                     [&](const Report &r) { return r.source == 2 && r.cycle >= detachedIn; });
    ASSERT_NE(reported, plant.reports.end());
    EXPECT_EQ(reported->cycle, detachedIn);
}

// Names each instance by its index in scenarios.
INSTANTIATE_TEST_SUITE_P(Scenarios, SourcePollingTest, ::testing::ValuesIn(scenarios),
                         [](const auto &info) { return std::to_string(info.index); });

namespace {

class CountedParam : public TKivoParam
{
public:
    int polls = 0;
    // Counts the call, then polls as usual.
    void Poll() override
    {
        ++polls;
        TKivoParam::Poll();
    }
};

class CountedModule : public TKivoModule
{
public:
    int polls = 0;
    void Poll() override
    {
        ++polls;
        TKivoModule::Poll();
    }
};

} // namespace

TEST(SourcePolling, ASettledSourceIsPolledOnlyWhenItsRecordChangesOrItChanges)
{
    ScriptedMessages messages;
    SimulatedBus driver{plantImage()};
    LivePage page{driver};
    TKivoBus bus;
    CountedParam temperature;
    CountedParam other;
    CountedModule module;
    for (TKivoSource *source : std::initializer_list<TKivoSource *>{&temperature, &other, &module})
        source->SetKivoBus(&bus);
    temperature.SetParameterNr(10);
    other.SetParameterNr(30);
    bus.Loaded();
    // Forty cycles let every request settle.
    page.cycle(bus, 40);
    ASSERT_EQ(temperature.Value(), 1234);

    const auto resetCounts = [&] { temperature.polls = other.polls = module.polls = 0; };
    resetCounts();
    page.cycle(bus, 12);
    // A parameter whose record is unchanged is not polled at all.
    EXPECT_EQ(temperature.polls, 0);
    EXPECT_EQ(other.polls, 0);
    EXPECT_EQ(module.polls, 12) << "a module source is polled in every cycle";

    driver.setRamValue(0, 1, 10, 1250);
    page.cycle(bus, 12);
    // A new value at RAM 10 polls only the parameter that reads it, and only once; the RAM 30
    // parameter is left alone.
    EXPECT_EQ(temperature.polls, 1);
    EXPECT_EQ(temperature.Value(), 1250);
    EXPECT_EQ(other.polls, 0);

    resetCounts();
    // Moving the other parameter to RAM 10 gets it polled once, and that poll gives it the 1250
    // already read there.
    other.SetParameterNr(10);
    page.cycle(bus);
    EXPECT_EQ(other.polls, 1);
    EXPECT_EQ(other.Value(), 1250);
    EXPECT_EQ(temperature.polls, 0);
}
