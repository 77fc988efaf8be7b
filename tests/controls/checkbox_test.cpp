/*
 * Tests TPKCheckbox, a check box tied to one bit of a bus word picked by ParamMaskStr. The fixture
 * loads one box on parameter 30 of module 0.1, where the image holds 0x0006, and lets the page
 * settle. The tests check that a click flips only the masked bit and writes the word, that a bus
 * change moves the box without a write, and that caption, colour and hint follow the state. They
 * also cover which mask texts are accepted and what happens to a refused one.
 */
#include "bus/kivobus.h"
#include "controlpage.h"
#include "controls/pkcheckbox.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

class PKCheckboxTest : public testing::Test
{
protected:
    // A TPKCheckbox "Check1" on parameter 0.1.30 (0x0006) with the given property lines.
    TPKCheckbox &load(const QByteArray &properties)
    {
        // The extra property lines go before the caption, so one test can add a mask, a
        // communication type or colours, and any reader errors are printed if loading fails.
        EXPECT_TRUE(loadFormWithBus(page, "  object Check1: TPKCheckbox\n"
                                          "    Left = 10\n"
                                          "    Top = 10\n"
                                          "    Width = 120\n"
                                          "    KivoBus = KivoBus1\n"
                                          "    ParameterNr = 30\n" +
                                              properties +
                                              "    Caption = 'Pump'\n"
                                              "  end\n"))
            << page.readErrors.join(u'\n').toStdString();
        page.settle();
        return *page.find<TPKCheckbox>("Check1");
    }

    static void click(TPKCheckbox &box)
    {
        // Clicks at (8, 8), a point inside the box near its left edge.
        QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(8, 8));
    }

    ScriptedMessages shown;
    LivePage page{EditTestImage};
};

} // namespace

TEST_F(PKCheckboxTest, ShowsItsBitAndAClickWritesItIntoTheWord)
{
    // Mask 0x0004 against 0x0006 is set, so the box starts checked; a click clears that bit,
    // leaving 0x0002, and a second click sets it again, giving 0x0006.
    TPKCheckbox &box = load("    ParamMaskStr = '0004'\n");
    EXPECT_TRUE(box.Checked());
    click(box);
    EXPECT_FALSE(box.Checked());
    EXPECT_EQ(page.driver.ramValue(0, 1, 30), 0x0002);
    click(box);
    EXPECT_EQ(page.driver.ramValue(0, 1, 30), 0x0006);

    // 0x0003 has bit 0x0004 clear, so the box unchecks, and the word staying 0x0003 shows the box
    // did not write back.
    page.driver.setRamValue(0, 1, 30, 0x0003);
    page.settle();
    EXPECT_FALSE(box.Checked());
    EXPECT_EQ(page.driver.ramValue(0, 1, 30), 0x0003);
}

TEST_F(PKCheckboxTest, AWriteOnlyParameterIsMergedWithTheModulesWord)
{
    TPKCheckbox &box = load("    CommType = ctWrite\n"
                            "    ParamMaskStr = '0004'\n");
    // The click puts bit 0x0004 into the module's word 0x1230, giving 0x1234, instead of writing
    // the mask bit alone.
    page.driver.setRamValue(0, 1, 30, 0x1230);
    click(box);
    EXPECT_TRUE(box.Checked());
    EXPECT_EQ(page.driver.ramValue(0, 1, 30), 0x1234);
}

TEST_F(PKCheckboxTest, AReportChangesTheBoxWithoutWritingBack)
{
    TPKCheckbox &box = load("    ParamMaskStr = '0002'\n");
    ASSERT_TRUE(box.Checked());
    // 0x0004 clears bit 0x0002. A count of five over five cycles means only the standing reads ran
    // and no write followed.
    page.driver.setRamValue(0, 1, 30, 0x0004);
    page.driver.resetTransferCount();
    page.cycle(5);
    EXPECT_FALSE(box.Checked());
    EXPECT_EQ(page.driver.transferCount(), 5) << "one standing read per cycle and no write";
    EXPECT_FALSE(box.Updating());
}

TEST_F(PKCheckboxTest, CaptionAndColourFollowTheState)
{
    TPKCheckbox &box = load("    ParamMaskStr = '0004'\n"
                            "    SilentColor = clRed\n"
                            "    ActiveColor = clLime\n"
                            "    PassiveColor = clYellow\n"
                            "    ActiveCaption = 'Running'\n"
                            "    PassiveCaption = 'Stopped'\n");
    EXPECT_EQ(box.Caption(), QStringLiteral("Running"));
    EXPECT_EQ(box.Color(), clLime);
    click(box);
    EXPECT_EQ(box.Caption(), QStringLiteral("Stopped"));
    EXPECT_EQ(box.Color(), clYellow);

    // When the module goes silent, SilentColor replaces the state colour, while the caption and
    // the checked state stay as they were.
    page.driver.setSilent(0, 1, true);
    page.settle();
    EXPECT_EQ(box.Color(), clRed);
    EXPECT_EQ(box.Caption(), QStringLiteral("Stopped")) << "the caption stays";
    EXPECT_FALSE(box.Checked()) << "the state stays";
}

TEST_F(PKCheckboxTest, EqualColoursAndEmptyCaptionsKeepTheDesign)
{
    TPKCheckbox &box = load("    ParamMaskStr = '0004'\n"
                            "    Color = clAqua\n");
    // With no state captions or colours given, the designed caption Pump and Color clAqua stay the
    // same through a click.
    EXPECT_EQ(box.Caption(), QStringLiteral("Pump"));
    EXPECT_EQ(box.Color(), clAqua);
    click(box);
    EXPECT_EQ(box.Caption(), QStringLiteral("Pump"));
    EXPECT_EQ(box.Color(), clAqua);
}

TEST_F(PKCheckboxTest, OnlyOneBitInFourUpperCaseDigitsIsAMask)
{
    struct Case
    {
        const char *text;
        bool accepted;
    };
    // Accepted texts are four upper-case characters with one set bit, and X characters may stand
    // around a 1. Two bits, lower case, three or five characters, zero, a G and the empty text are
    // refused.
    const Case cases[] = {{"0004", true},  {"8000", true},   {"XX1X", true},  {"0001", true},
                          {"0003", false}, {"00f0", false},  {"004", false},  {"0000", false},
                          {"00F0", false}, {"00040", false}, {"0G04", false}, {"", false}};
    for (const Case &c : cases)
        EXPECT_EQ(TPKCheckbox::isSingleBitMask(QString::fromLatin1(c.text)), c.accepted) << c.text;
}

TEST_F(PKCheckboxTest, ARefusedMaskIsReportedAndTheOldOneStays)
{
    // A refused mask gives exactly one reader error and leaves the default 0001 in place. Setting
    // a refused mask directly throws and does not change the stored value.
    EXPECT_FALSE(loadFormWithBus(page, "  object Check1: TPKCheckbox\n"
                                       "    ParamMaskStr = '0003'\n"
                                       "  end\n"));
    ASSERT_EQ(page.readErrors.size(), 1);
    EXPECT_TRUE(page.readErrors[0].endsWith(QLatin1String("Wrong ParamMaskStr")));
    auto &box = *page.find<TPKCheckbox>("Check1");
    EXPECT_EQ(box.ParamMaskStr(), QStringLiteral("0001"));
    EXPECT_THROW(box.SetParamMaskStr(QStringLiteral("00f0")), Exception);
    EXPECT_EQ(box.ParamMaskStr(), QStringLiteral("0001"));
}

TEST_F(PKCheckboxTest, WithoutHintTheAddressIsShownAndTheRightButtonShowsTheMemoryTexts)
{
    TPKCheckbox &box = load("    ParameterNr = 10\n"
                            "    ParamMaskStr = '0004'\n");
    // Without a Hint, the hint shows the address, with parameter 10 written as A together with the
    // mask. Pressing the right button swaps in the module's memory texts joined by CRLF, and the
    // next cycle brings the address back.
    EXPECT_EQ(box.Hint(), QStringLiteral("Address: R 0.1.10 ($ 0.1.A.0004)"));
    QTest::mousePress(&box, Qt::RightButton, {}, QPoint(8, 8));
    EXPECT_EQ(box.Hint(), QStringLiteral("Supply temperature\r\n0.1 degrees C"));
    QTest::mouseRelease(&box, Qt::RightButton, {}, QPoint(8, 8));
    EXPECT_TRUE(box.Checked()) << "the right button does not click";
    page.cycle();
    EXPECT_EQ(box.Hint(), QStringLiteral("Address: R 0.1.10 ($ 0.1.A.0004)"));
}
