/*
 * Tests the 16- and 32-bit parameter sources against a simulated bus that holds a plant image. The
 * fixture opens a port with bus.Loaded, and a LivePage runs the bus in cycles. Each Watched pairs
 * a parameter at bus, group, station and parameter number with the list of value and error reports
 * its link receives. The cases follow a parameter through its first poll, change-only reports, a
 * module falling silent, masked and read-only writes, direct reads, address text and defaults,
 * then the mask and radio range strings on their own.
 */
#include "boundcontrols.h"
#include "bustestenv.h"
#include "support/testseams.h"

#include <gtest/gtest.h>

namespace {

class ParamTest : public ::testing::Test
{
protected:
    // Every test here needs an open port: without one a parameter only stores its values, as
    // WithoutAnOpenPortAValueIsOnlyStored shows.
    void SetUp() override
    {
        bus.Loaded();
        ASSERT_GE(bus.PortHandle(), 0);
    }

    // Looks up the open port's record in the page's bus system so a test can inspect its standing
    // RAM and EEPROM request lists; the lookup is dereferenced unchecked, so it relies on SetUp
    // having opened the port.
    const TKivoPortType &port() const { return *page.system.findPort(bus.PortHandle()); }

    ScriptedMessages messages;
    // Members are built in declaration order, so the driver exists before the page takes it, and
    // the bus is destroyed first, before the page and driver.
    SimulatedBus driver{plantImage()};
    LivePage page{driver};
    TKivoBus bus;
};

} // namespace

TEST_F(ParamTest, TheFirstPollReportsAndLaterPollsOnlyChanges)
{
    Watched<TKivoParam> w(&bus, 0, 1, 10);
    EXPECT_EQ(w.param.LastValue(), 0x0FFFFFFF);
    page.cycle(bus);
    EXPECT_EQ(w.reports, (QList<LinkReport>{{0, 1}})) << "queued, not yet answered";
    // Four more cycles bring the module's 1234 with error 0; later polls of an unchanged value add
    // nothing.
    page.cycle(bus, 4);
    EXPECT_EQ(w.reports, (QList<LinkReport>{{0, 1}, {1234, 0}}));

    driver.setRamValue(0, 1, 10, 1300);
    // Two cycles carry the new 1300 to the link: one report more, three in all.
    page.cycle(bus, 2);
    EXPECT_EQ(w.reports.last(), (LinkReport{1300, 0}));
    EXPECT_EQ(w.reports.size(), 3);
}

TEST_F(ParamTest, TheFirstReportComesEvenWhenTheValueMatchesTheInitialLastValue)
{
    Watched<TKivoParam32> first(&bus, 0, 1, 40);
    EXPECT_EQ(first.param.LastValue(), -15);
    // The module also holds -15 at RAM 40, so only the answered state changes, yet the first
    // report still comes.
    page.cycle(bus, 3);
    ASSERT_EQ(first.reports.last(), (LinkReport{-15, 0}));

    // A second source of the same address finds the request answered at its first poll.
    Watched<TKivoParam32> second(&bus, 0, 1, 40);
    page.cycle(bus);
    EXPECT_EQ(second.reports, (QList<LinkReport>{{-15, 0}}));
}

TEST_F(ParamTest, AModuleThatFallsSilentIsReportedOnceAndAgainWhenItAnswers)
{
    // RAM 11 holds 0: only the answered state changes.
    Watched<TKivoParam> w(&bus, 0, 1, 11);
    // First the queued request with error 1, then the module's 0 with error 0: the value is equal,
    // but the answered state changed.
    page.cycle(bus, 3);
    ASSERT_EQ(w.reports, (QList<LinkReport>{{0, 1}, {0, 0}}));

    driver.setSilent(0, 1, true);
    // Five silent cycles give exactly one report, with the no-answer code, not one per failed
    // poll.
    page.cycle(bus, 5);
    EXPECT_EQ(w.reports.mid(2), (QList<LinkReport>{{0, SimulatedBus::ErrorNoAnswer}}));

    driver.setSilent(0, 1, false);
    page.cycle(bus, 5);
    EXPECT_EQ(w.reports.mid(3), (QList<LinkReport>{{0, 0}}));
}

TEST_F(ParamTest, AWriteOnlyParameterMergesIntoTheMaskedFieldOfTheModulesWord)
{
    Watched<TKivoParam> w(&bus, 0, 1, 30);
    w.param.SetCommType(ctWrite);
    w.param.SetParamMaskStr(QStringLiteral("00F0"));
    w.param.SetValue(0x00F0);
    // A write-only parameter reads the module's word and writes it back with only the masked bits
    // replaced: the bits outside 00F0 stay, 0xF0 fills the field, giving 0x12F4.
    EXPECT_EQ(driver.ramValue(0, 1, 30), 0x12F4);
    // Value and LastValue take the merged word, not the 0x00F0 passed in.
    EXPECT_EQ(w.param.Value(), 0x12F4);
    EXPECT_EQ(w.param.LastValue(), 0x12F4);
    EXPECT_EQ(w.param.ErrorFlag(), 0);

    Watched<TKivoParam> e(&bus, 0, 1, 300);
    e.param.SetCommType(ctWrite);
    e.param.SetMemoryType(mtEEprom);
    e.param.SetParamMaskStr(QStringLiteral("0F00"));
    e.param.SetValue(0x0500);
    // The same merge on EEPROM 300: 0x1234 with its 0F00 field replaced by 5 gives 0x1534.
    EXPECT_EQ(driver.eepromValue(0, 1, 300), 0x1534);

    // Never read: no standing request, no report.
    page.cycle(bus, 5);
    EXPECT_TRUE(port().RamList.empty());
    EXPECT_TRUE(port().EEPromList.empty());
    EXPECT_TRUE(w.reports.isEmpty());
}

TEST_F(ParamTest, AWriteOnlyParameterWhoseWordCannotBeReadIsNotWritten)
{
    Watched<TKivoParam> w(&bus, 2, 5, 1);
    w.param.SetCommType(ctWrite);
    // StoreValue sets the value without bus traffic; this 4 must survive the failed write.
    w.param.StoreValue(4);
    driver.resetTransferCount();
    // Module 2.5 is silent, so the read that precedes the merge fails and the write is dropped:
    // one transfer, Value still 4, error flag set.
    w.param.SetValue(3);
    EXPECT_EQ(driver.transferCount(), 1) << "the read, no write";
    EXPECT_EQ(w.param.Value(), 4);
    EXPECT_NE(w.param.ErrorFlag(), 0);
}

TEST_F(ParamTest, AWriteOnlyParameterReportsAWordItCannotReadLikeAFailedRead)
{
    Watched<TKivoParam> w(&bus, 0, 1, 30);
    w.param.SetCommType(ctWrite);
    w.param.SetParamMaskStr(QStringLiteral("00F0"));
    w.param.StoreValue(0x0050);
    driver.setSilent(0, 1, true);
    // Without the word there is nothing to merge into, so the stored 0x0050 is reported with error
    // 1 and nothing is written.
    w.param.SetValue(0x00F0);
    EXPECT_EQ(w.reports, (QList<LinkReport>{{0x0050, 1}})) << "the control shows it silent";
    w.param.SetValue(0x00F0);
    EXPECT_EQ(w.reports.size(), 1) << "told once, like a read that keeps failing";

    driver.setSilent(0, 1, false);
    w.param.SetValue(0x00F0);
    EXPECT_EQ(driver.ramValue(0, 1, 30), 0x12F4);
    EXPECT_EQ(w.reports, (QList<LinkReport>{{0x0050, 1}, {0x12F4, 0}}))
        << "and answering again once the word is written";
    // A later successful write changes the word but not the answered state, so no report follows.
    w.param.SetValue(0x0010);
    EXPECT_EQ(w.reports.size(), 2);
}

TEST_F(ParamTest, WritingAReadOnlyParameterSendsNothingAndBringsTheModulesValueBack)
{
    Watched<TKivoParam> w(&bus, 0, 1, 10);
    w.param.SetCommType(ctRead);
    page.cycle(bus, 3);
    const qsizetype before = w.reports.size();
    driver.resetTransferCount();

    // A read-only parameter sends nothing; its link instead gets the module's 1234 again, from the
    // answered request and without any transfer.
    w.param.SetValue(99);
    EXPECT_EQ(driver.transferCount(), 0);
    EXPECT_EQ(driver.ramValue(0, 1, 10), 1234);
    EXPECT_EQ(w.reports.mid(before), (QList<LinkReport>{{1234, 0}}));
}

TEST_F(ParamTest, AReadWriteParameterSendsTheLow16BitsAndRefreshesItsRequest)
{
    Watched<TKivoParam> w(&bus, 0, 1, 11);
    page.cycle(bus, 2);
    // Only the low 16 bits of 0x12345 reach the word (0x2345), while Value keeps all of it; the
    // standing RAM request's value is set to 0x2345 too.
    w.param.SetValue(0x12345);
    EXPECT_EQ(driver.ramValue(0, 1, 11), 0x2345);
    EXPECT_EQ(w.param.Value(), 0x12345);
    ASSERT_EQ(port().RamList.size(), 1u);
    EXPECT_EQ(port().RamList.front().Value, 0x2345u);

    Watched<TKivoParam> e(&bus, 0, 1, 301);
    e.param.SetMemoryType(mtEEprom);
    // With mtEEprom the write goes to EEPROM 301 only; RAM 301 keeps its 0.
    e.param.SetValue(8);
    EXPECT_EQ(driver.eepromValue(0, 1, 301), 8);
    EXPECT_EQ(driver.ramValue(0, 1, 301), 0) << "not to RAM";
}

TEST_F(ParamTest, WithoutAnOpenPortAValueIsOnlyStored)
{
    TKivoBus closed;
    // A bus that was never loaded has no port, and a null bus has none either; both must behave
    // the same.
    for (TKivoBus *b : {&closed, static_cast<TKivoBus *>(nullptr)}) {
        Watched<TKivoParam> w(b, 0, 1, 11);
        driver.resetTransferCount();
        w.param.SetValue(5);
        EXPECT_EQ(w.param.Value(), 5);
        EXPECT_EQ(driver.transferCount(), 0);
        // Without a port, Poll and ReadNow send nothing, no report reaches the link, and
        // ReadMemText falls back to Silent.
        w.param.Poll();
        w.param.ReadNow();
        EXPECT_EQ(driver.transferCount(), 0);
        EXPECT_TRUE(w.reports.isEmpty());
        EXPECT_EQ(w.param.ReadMemText(), QStringLiteral("Silent"));
    }
}

TEST_F(ParamTest, ReadNowReadsAtOnceAndReportsOnlyChanges)
{
    Watched<TKivoParam> w(&bus, 0, 1, 10);
    // ReadNow reads at once instead of waiting for a cycle: one transfer, one report; a second
    // ReadNow with the same answer adds no report.
    w.param.ReadNow();
    EXPECT_EQ(driver.transferCount(), 1);
    EXPECT_EQ(w.reports, (QList<LinkReport>{{1234, 0}}));
    w.param.ReadNow();
    EXPECT_EQ(w.reports.size(), 1);

    Watched<TKivoParam32> w32(&bus, 0, 1, 20);
    // For a 32-bit parameter ReadNow gives both words as one value.
    w32.param.ReadNow();
    EXPECT_EQ(w32.reports, (QList<LinkReport>{{100000, 0}}));

    Watched<TKivoParam> writeOnly(&bus, 0, 1, 10);
    writeOnly.param.SetCommType(ctWrite);
    driver.resetTransferCount();
    // A write-only parameter has nothing to read, so ReadNow sends and reports nothing.
    writeOnly.param.ReadNow();
    EXPECT_EQ(driver.transferCount(), 0);
    EXPECT_TRUE(writeOnly.reports.isEmpty());
}

TEST_F(ParamTest, ReadMemTextJoinsTheTwoTextsOrSaysSilent)
{
    Watched<TKivoParam> w(&bus, 0, 1, 10);
    // The module's two texts for RAM 10 are joined by CR LF; a silent module gives Silent.
    EXPECT_EQ(w.param.ReadMemText(), QStringLiteral("Boiler temperature\r\ndegrees C"));
    Watched<TKivoParam> silent(&bus, 2, 5, 1);
    EXPECT_EQ(silent.param.ReadMemText(), QStringLiteral("Silent"));
}

TEST_F(ParamTest, TheAddressTextFollowsTheActualAddress)
{
    Watched<TKivoParam> w(&bus, 1, 12, 300);
    w.param.SetShowAddress(true);
    w.param.Poll();
    // R marks RAM, then come group.station.parameter in decimal, then after $ the same numbers in
    // hex (12 is C, 300 is 12C) and the mask, FFFF by default.
    EXPECT_EQ(w.param.AddressText(), QStringLiteral("Address: R 1.12.300 ($ 1.C.12C.FFFF)"));
    EXPECT_TRUE(w.param.AddressChanged());
    ASSERT_FALSE(w.reports.isEmpty());
    EXPECT_EQ(w.reports.first(), (LinkReport{0, 0})) << "the address report comes first";

    w.param.SetAddressChanged(false);
    w.param.Poll();
    EXPECT_FALSE(w.param.AddressChanged()) << "same address, no new text";

    // A new memory type or mask changes the text, so the next poll raises AddressChanged again;
    // EEPROM shows as P.
    w.param.SetMemoryType(mtEEprom);
    w.param.SetParamMaskStr(QStringLiteral("00F0"));
    w.param.Poll();
    EXPECT_TRUE(w.param.AddressChanged());
    EXPECT_EQ(w.param.AddressText(), QStringLiteral("Address: P 1.12.300 ($ 1.C.12C.00F0)"));

    w.param.SetAddressChanged(false);
    // ForgetShownAddress drops the remembered text, so even an unchanged address raises
    // AddressChanged at the next poll.
    w.param.ForgetShownAddress();
    w.param.Poll();
    EXPECT_TRUE(w.param.AddressChanged());

    Watched<TKivoParam> bare(&bus, 0, 1, 10);
    // A blank mask text keeps the mask bits but empties the mask string, and the address text then
    // leaves the mask part out.
    bare.param.SetParamMaskStr(QStringLiteral(" "));
    bare.param.SetShowAddress(true);
    bare.param.Poll();
    EXPECT_EQ(bare.param.AddressText(), QStringLiteral("Address: R 0.1.10 ($ 0.1.A)"));

    Watched<TKivoParam32> wide(&bus, 0, 1, 20);
    wide.param.SetShowAddress(true);
    wide.param.Poll();
    EXPECT_EQ(wide.param.AddressText(), QStringLiteral("Address: R 0.1.20 ($ 0.1.14.FFFFFFFF)"));
}

TEST_F(ParamTest, AThirtyTwoBitParameterReadsAndWritesTwoWords)
{
    Watched<TKivoParam32> w(&bus, 0, 1, 20);
    page.cycle(bus, 3);
    EXPECT_EQ(w.reports.last(), (LinkReport{100000, 0}));

    w.param.SetValue(0x00020003);
    EXPECT_EQ(driver.ramValue(0, 1, 20), 2);
    EXPECT_EQ(driver.ramValue(0, 1, 21), 3);
    EXPECT_EQ(w.param.Value(), 0x00020003);

    Watched<TKivoParam32> e(&bus, 0, 1, 300);
    e.param.SetMemoryType(mtEEprom);
    page.cycle(bus, 4);
    EXPECT_EQ(e.reports.last(), (LinkReport{0x12340007, 0}));

    Watched<TKivoParam32> r(&bus, 0, 1, 20);
    r.param.SetCommType(ctRead);
    driver.resetTransferCount();
    r.param.SetValue(7);
    EXPECT_EQ(r.param.Value(), 7);
    EXPECT_EQ(driver.transferCount(), 0);
}

TEST_F(ParamTest, ConstructorValues)
{
    TKivoParam p;
    EXPECT_EQ(p.GetParamMaskStr(), QStringLiteral("FFFF"));
    EXPECT_EQ(p.Mask()->GetBits(), 0xFFFF);
    EXPECT_EQ(p.ParameterNr(), 1);
    EXPECT_EQ(p.CommType(), ctReadWrite);
    EXPECT_EQ(p.MemoryType(), mtRam);
    EXPECT_EQ(p.ActualMemoryType(), mtRam);
    // The own station defaults to 1 while the actual station stays 0 until the parameter is
    // attached to a bus.
    EXPECT_EQ(p.StationAddress(), 1);
    EXPECT_EQ(p.GroupAddress(), 0);
    EXPECT_EQ(p.ActualStation(), 0);
    EXPECT_FALSE(p.ShowAddress());

    TKivoParam32 p32;
    EXPECT_EQ(p32.GetParamMaskStr(), QStringLiteral("FFFFFFFF"));
    EXPECT_EQ(p32.Mask()->GetBits(), 0xFFFFFFFFu);
    EXPECT_EQ(p32.ParameterNr(), 1);
    EXPECT_EQ(p32.CommType(), ctReadWrite);
}

TEST(ParamMaskStr, IsCutAndResetsTheValue)
{
    TKivoParam p;
    p.StoreValue(77);
    // Only the first fifteen characters are kept, and accepting a mask resets the value to 0.
    p.SetParamMaskStr(QStringLiteral("000000000000F0000"));
    EXPECT_EQ(p.GetParamMaskStr(), QStringLiteral("000000000000F00"));
    EXPECT_EQ(p.Value(), 0);

    p.StoreValue(77);
    // F0F0 has a gap between its bits and is refused; both the old mask and the value 77 survive.
    EXPECT_THROW(p.SetParamMaskStr(QStringLiteral("F0F0")), Exception);
    EXPECT_EQ(p.GetParamMaskStr(), QStringLiteral("000000000000F00"));
    EXPECT_EQ(p.Value(), 77);
}

TEST(RadioParam, MaskValueStrGivesTheItemsRange)
{
    const struct
    {
        const char *text;
        const char *stored;
        quint16 low;
        quint16 high;
    } accepted[] = {
        {"3-7", "3-7", 3, 7},
        {" 3 - 7 ", "3-7", 3, 7},
        {"5", "5", 5, 5},
        {"$10-$1F", "$10-$1F", 16, 31},
        {"3--1", "3--1", 3, 0xFFFF},
        {"7-3", "7-3", 7, 3},
        {"0-65535", "0-65535", 0, 0xFFFF},
        {"1--32768", "1--32768", 1, 0x8000},
    };
    // Spaces are dropped from the stored text, $ marks hex ($10-$1F is 16 to 31), a single number
    // is both ends, a low end above the high end is kept as given, and a negative high end is held
    // as its 16-bit pattern: -1 is 0xFFFF, -32768 is 0x8000.
    for (const auto &c : accepted) {
        TRadioParam p;
        ASSERT_NO_THROW(p.SetMaskValueStr(QLatin1String(c.text))) << c.text;
        EXPECT_EQ(p.MaskValueStr(), QLatin1String(c.stored)) << c.text;
        EXPECT_EQ(p.LowValue(), c.low) << c.text;
        EXPECT_EQ(p.HighValue(), c.high) << c.text;
    }

    // A 16-bit word holds 0..65535, or -32768..-1 read as a signed word; beyond that a value
    // would be cut to another one.
    for (const char *refused :
         {"-7", "", "3-", "a", "3-x", "3-7-9", "65536", "1-65536", "$10000", "3--32769"}) {
        TRadioParam p;
        p.SetMaskValueStr(QStringLiteral("1-2"));
        // Each refused text must throw EMaskValueStr and leave the earlier 1-2 range and its text
        // as they were.
        try {
            p.SetMaskValueStr(QLatin1String(refused));
            ADD_FAILURE() << refused << " accepted";
        } catch (const EMaskValueStr &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Illegal MaskValueStr"));
        }
        EXPECT_EQ(p.MaskValueStr(), QStringLiteral("1-2")) << refused;
        EXPECT_EQ(p.LowValue(), 1) << refused;
        EXPECT_EQ(p.HighValue(), 2) << refused;
    }
}
