/*
 * Drives the 32-bit numeric edit through a loaded page on the simulated bus. Each fixture load
 * builds a one-control form on parameters 20 and 21 of station 0.1 and settles the page so the
 * first report is shown. The tests then type entries and read the two RAM words back as one value.
 * The last test calls the static entry conversion directly, with no page at all.
 */
#include "controlpage.h"
#include "controls/pkedit32.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

class PKEdit32Test : public testing::Test
{
protected:
    // A TPKEdit32 on parameters 0.1.20/21 with the given property lines.
    TPKEdit32 &load(const QByteArray &properties)
    {
        // A load failure is reported with the page's read errors joined line by line, but the
        // method still goes on to settle the page and look the control up.
        EXPECT_TRUE(loadFormWithBus(page, "  object Edit1: TPKEdit32\n"
                                          "    KivoBus = KivoBus1\n"
                                          "    ParameterNr = 20\n" +
                                              properties + "  end\n"))
            << page.readErrors.join(u'\n').toStdString();
        page.settle();
        return *page.find<TPKEdit32>("Edit1");
    }

    static void enter(TPKEdit32 &edit, const QString &text)
    {
        edit.selectAll();
        QTest::keyClicks(&edit, text);
        QTest::keyClick(&edit, Qt::Key_Return);
    }

    quint32 moduleWord()
    {
        // Parameter 20 is the high half and 21 the low half. With 0xFFFF and 0xFFF1 the word is
        // 0xFFFFFFF1, which the unsigned test shows as 4294967281 and the signed one as -15.
        return quint32(page.driver.ramValue(0, 1, 20)) << 16 | page.driver.ramValue(0, 1, 21);
    }

    ScriptedMessages shown;
    LivePage page{EditTestImage};
};

} // namespace

TEST_F(PKEdit32Test, AnUnsignedEntryBeyondThirtyTwoBitsWritesAllOnesAndShowsThem)
{
    TPKEdit32 &edit = load("    NumericType = ntUnsigned\n");
    // Ten digits fit the largest unsigned word, 4294967295.
    EXPECT_EQ(edit.pictureMask(), QString(10, u'#'));
    EXPECT_EQ(edit.text(), QStringLiteral("4294967281"));
    // 2^32 is one past the range, so the word is cut to all ones and the field shows the cut value
    // rather than what was typed.
    enter(edit, QStringLiteral("4294967296"));
    EXPECT_EQ(moduleWord(), 0xFFFFFFFFu);
    EXPECT_EQ(edit.text(), QStringLiteral("4294967295"));

    enter(edit, QStringLiteral("100000"));
    EXPECT_EQ(moduleWord(), 100000u);
}

TEST_F(PKEdit32Test, ASignedFieldShowsAndWritesNegativeValues)
{
    TPKEdit32 &edit = load("    NumericType = ntSigned\n");
    // Eleven places leave room for a sign in front of ten digits.
    EXPECT_EQ(edit.pictureMask(), QString(11, u'i'));
    EXPECT_EQ(edit.text(), QStringLiteral("-15"));
    enter(edit, QStringLiteral("-1"));
    // -1 goes to the module as its two's-complement word.
    EXPECT_EQ(moduleWord(), 0xFFFFFFFFu);
}

TEST_F(PKEdit32Test, ScaleOffsetAndDecimalsApplyBothWays)
{
    page.driver.setRamValue(0, 1, 20, 0);
    page.driver.setRamValue(0, 1, 21, 1234);
    TPKEdit32 &edit = load("    NumericType = ntDecimal\n"
                           "    Scale = 0.01\n"
                           "    Decimals = 2\n"
                           "    Offset = 1\n");
    // 1234 * 0.01 + 1 = 13.34 on screen; the entry goes back as (3.5 - 1) / 0.01 = 250.
    EXPECT_EQ(edit.text(), QStringLiteral("13.34"));
    enter(edit, QStringLiteral("3.5"));
    EXPECT_EQ(moduleWord(), 250u);
}

TEST_F(PKEdit32Test, AMaskedFieldIsCheckedAgainstItsRangeAndMergedIntoTheWord)
{
    // The mask picks bits 8 to 15 of 0xFFFFFFF1, which gives 0xFF = 255, so the picture needs
    // three digits.
    TPKEdit32 &edit = load("    ParamMaskStr = '0000FF00'\n");
    EXPECT_EQ(edit.pictureMask(), QStringLiteral("###"));
    EXPECT_EQ(edit.text(), QStringLiteral("255"));
    // 256 needs nine bits, so it is refused and the word stays as it was.
    enter(edit, QStringLiteral("256"));
    EXPECT_EQ(shown.texts(), QStringList{QStringLiteral("Value above max value")});
    EXPECT_EQ(moduleWord(), 0xFFFFFFF1u);

    // 5 replaces only the masked byte and keeps the bits outside it: 0xFFFFFFF1 becomes
    // 0xFFFF05F1.
    enter(edit, QStringLiteral("5"));
    EXPECT_EQ(moduleWord(), 0xFFFF05F1u);
}

TEST_F(PKEdit32Test, ASilentParameterShowsTheSilentColour)
{
    TPKEdit32 &edit = load("    StationAddress = 2\n"
                           "    SilentColor = clYellow\n");
    // Station 0.2 does not answer on the test image, so the background takes the silent colour. No
    // Width line is given, so the width is the control's own starting value.
    EXPECT_EQ(edit.Color(), clYellow);
    EXPECT_EQ(edit.Width(), 100);
}

TEST(PKEdit32Entry, EntriesAreCutToTheRangeOfTheirFormat)
{
    using namespace NumericEdit;
    struct Case
    {
        TNumericType format;
        double x;
        quint32 word;
    };
    // Unsigned formats are cut to 0..0xFFFFFFFF and signed ones to the 32-bit signed range,
    // written as two's complement. Fractions are brought to whole numbers: 2.5 gives 2 and 3.5
    // gives 4.
    const Case cases[] = {
        {ntUnsigned, 4294967296.0, 0xFFFFFFFF},
        {ntUnsigned, 3000000000.0, 3000000000u},
        {ntUnsigned, 2.5, 2},
        {ntUnsigned, -5, 0},
        {ntDecimal, 4294967295.4, 0xFFFFFFFF},
        {ntHexadecimal, 4294967295.0, 0xFFFFFFFF},
        {ntSigned, -1, 0xFFFFFFFF},
        {ntSigned, 3000000000.0, 0x7FFFFFFF},
        {ntSignedDecimal, -3000000000.0, 0x80000000},
        {ntSignedDecimal, 3.5, 4},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TPKEdit32::entryWord(c.format, c.x), c.word) << c.format << ' ' << c.x;
}
