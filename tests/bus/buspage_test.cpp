/*
 * Reads a boiler page from its text form, binds its four controls to one bus over a simulated
 * plant, and drives poll cycles. It checks that values, a silent module's error and written fields
 * travel between the controls and the modules. The fixture builds the message capture, the driver
 * loaded with the plant image and a live page on that driver in declaration order, so the page
 * refers to a driver that already exists. Each test looks its components up by name after reading
 * the page.
 */
#include "access/systeminstance.h"
#include "bus/kivobus.h"
#include "bustestenv.h"
#include "support/testseams.h"

#include <gtest/gtest.h>

namespace {

// A boiler page: a temperature, a mode field in an EEPROM word, a 32-bit counter and a value of
// a module behind a silent bus expander.
const char *const BoilerPage = R"(object Form1: TTestForm
  object Temperature: TTestParamControl
    KivoBus = KivoBus1
    ParameterNr = 10
  end
  object Mode: TTestParamControl
    KivoBus = KivoBus1
    ParameterNr = 300
    MemoryType = mtEEprom
    ParamMaskStr = '0F00'
  end
  object Counter: TTestParam32Control
    KivoBus = KivoBus1
    ParameterNr = 20
  end
  object Expander: TTestParamControl
    KivoBus = KivoBus1
    GroupAddress = 2
    StationAddress = 5
    ParameterNr = 1
  end
  object KivoBus1: TKivoBus
    CommPort = COM3
    BaudRate = bd9600
  end
end
)";

class BusPageTest : public ::testing::Test
{
protected:
    // Poll cycles as the scheduler runs them.
    void run(TKivoBus &bus, int cycles)
    {
        // Each cycle lets the bus system handle its traffic first and then lets the bus hand the
        // results to its sources; six cycles are enough here for every request to be answered.
        for (int i = 0; i < cycles; ++i) {
            KivoSystem()->Handle();
            bus.PollSources();
        }
    }

    ScriptedMessages messages;
    SimulatedBus driver{plantImage()};
    LivePage page{driver};
};

} // namespace

TEST_F(BusPageTest, ValuesAndSilentModulesArriveInTheControlsAndWritesReachTheModules)
{
    QStringList errors;
    const auto root = readTestPage(BoilerPage, &errors);
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    TKivoBus &bus = *findIn<TKivoBus>(*root, "KivoBus1");
    auto &temperature = *findIn<TTestParamControl>(*root, "Temperature");
    auto &mode = *findIn<TTestParamControl>(*root, "Mode");
    auto &counter = *findIn<TTestParam32Control>(*root, "Counter");
    auto &expander = *findIn<TTestParamControl>(*root, "Expander");
    // There is one source for each control bound to KivoBus1, the silent expander included.
    ASSERT_EQ(bus.Sources().size(), 4);
    ASSERT_EQ(bus.PortHandle(), 3);
    EXPECT_EQ(page.system.findPort(3)->Baud, 9600);

    run(bus, 6);
    EXPECT_EQ(temperature.reports.last(), (LinkReport{1234, 0}));
    EXPECT_EQ(mode.reports.last(), (LinkReport{0x1234, 0}));
    // Under mask 0F00 the mode field of 0x1234 is the digit 2.
    EXPECT_EQ(mode.param().Mask()->Extract(mode.param().Value()), 2);
    EXPECT_EQ(counter.reports.last(), (LinkReport{100000, 0}));
    EXPECT_EQ(expander.reports, (QList<LinkReport>{{0, 1}})) << "silent from the start: one report";
    EXPECT_NE(expander.param().ErrorFlag(), 0);

    // The controls write their fields back.
    const TParamMask &field = *mode.param().Mask();
    // Clearing the field of 0x1234 gives 0x1034, and putting 5 into it gives 0x1534, which must
    // land in EEPROM word 300 of module 0.1.
    mode.param().SetValue(field.ClearField(mode.param().Value()) | field.Position(5));
    EXPECT_EQ(driver.eepromValue(0, 1, 300), 0x1534);
    temperature.param().SetValue(777);
    EXPECT_EQ(driver.ramValue(0, 1, 10), 777);
    counter.param().SetValue(200000);
    // The 32-bit counter is split across two RAM words: 200000 = 3 * 65536 + 3392, with the high
    // word in 20 and the low word in 21.
    EXPECT_EQ(driver.ramValue(0, 1, 20), 3);
    EXPECT_EQ(driver.ramValue(0, 1, 21), 200000 - 3 * 65536);

    const qsizetype temperatureReports = temperature.reports.size();
    run(bus, 6);
    // Polling reads back 777, the value the control already holds, so no new report is added.
    EXPECT_EQ(temperature.reports.size(), temperatureReports) << "the written value is no change";
    EXPECT_EQ(temperature.param().Value(), 777);

    // The expander comes back.
    driver.setSilent(2, 5, false);
    // Once the driver answers for 2.5 again, the expander's next report carries value 5 with the
    // error flag cleared.
    run(bus, 6);
    EXPECT_EQ(expander.reports.last(), (LinkReport{5, 0}));
}

TEST_F(BusPageTest, TheBusMainAddressRedirectsEveryControl)
{
    // MainAddress sends every control to the bus's main group and station, here 0.3 with the
    // default group, even the expander that names 2.5.
    QByteArray text(BoilerPage);
    text.replace("    BaudRate = bd9600\n", "    BaudRate = bd9600\n"
                                            "    MainStationAddress = 3\n"
                                            "    MainAddress = True\n");
    const auto root = readTestPage(text.constData());
    TKivoBus &bus = *findIn<TKivoBus>(*root, "KivoBus1");
    auto &temperature = *findIn<TTestParamControl>(*root, "Temperature");
    auto &expander = *findIn<TTestParamControl>(*root, "Expander");
    EXPECT_EQ(expander.param().ActualGroup(), 0);
    EXPECT_EQ(expander.param().ActualStation(), 3);

    run(bus, 6);
    EXPECT_EQ(temperature.reports.last(), (LinkReport{555, 0}));

    // The requests of the main address stay in the cycle beside the new ones.
    bus.SetMainAddress(false);
    run(bus, 20);
    // Back on their own addresses, the temperature reads module 0.1 again and the expander finds
    // 2.5 silent.
    EXPECT_EQ(temperature.reports.last(), (LinkReport{1234, 0}));
    EXPECT_NE(expander.param().ErrorFlag(), 0);
}
