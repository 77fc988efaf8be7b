/*
 * Exercises the 16-bit numeric edit on a live page. Each test loads a form holding one or two
 * edits on parameters of station 0.1 and settles the page so the module's RAM is reported into the
 * field. It then drives keys, mouse clicks and bus state through QTest and the simulated driver.
 * The checks read back the field's text, picture mask, colours and hint together with the driver's
 * RAM, so both what the operator sees and what reaches the module are covered. Refused entries are
 * seen through the scripted message sink. The last tests cover reading errors and the defaults of
 * a bare control.
 */
#include "bus/kivobus.h"
#include "controlpage.h"
#include "controls/pkedit.h"
#include "toolkit/qtconvert.h"
#include "toolkit/stdctrls.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// A TPKEdit "Edit1" on parameter 0.1.param of RAM with the given property lines.
QByteArray editRecord(int param, const QByteArray &properties, const char *name = "Edit1",
                      const char *className = "TPKEdit")
{
    // The caller's property lines are spliced in after ParameterNr, and each must end with its own
    // newline, since only the closing end line is added here.
    return QByteArray("  object ") + name + ": " + className +
           "\n"
           "    Left = 10\n"
           "    Top = 10\n"
           "    KivoBus = KivoBus1\n"
           "    ParameterNr = " +
           QByteArray::number(param) + "\n" + properties + "  end\n";
}

class PKEditTest : public testing::Test
{
protected:
    TPKEdit &load(int param, const QByteArray &properties)
    {
        // On failure the message lists the page's read errors; the method still settles the page
        // so the first report reaches the field.
        EXPECT_TRUE(loadFormWithBus(page, editRecord(param, properties)))
            << page.readErrors.join(u'\n').toStdString();
        page.settle();
        return *page.find<TPKEdit>("Edit1");
    }

    // The operator replaces the field's text and presses Enter.
    static void enter(TPKEdit &edit, const QString &text)
    {
        edit.selectAll();
        QTest::keyClicks(&edit, text);
        QTest::keyClick(&edit, Qt::Key_Return);
    }

    ScriptedMessages shown;
    LivePage page{EditTestImage};
};

} // namespace

TEST_F(PKEditTest, AMaskedFieldShowsItsValueAndAnEntryIsMergedIntoTheWord)
{
    TPKEdit &edit = load(10, "    ParamMaskStr = '00F0'\n"
                             "    NumericType = ntUnsigned\n");
    // The mask 00F0 keeps four bits (0 to 15), so the picture holds two digits. For 0x1234,
    // (0x1234 & 0xF0) >> 4 = 3.
    EXPECT_EQ(edit.pictureMask(), QStringLiteral("99"));
    EXPECT_EQ(edit.text(), QStringLiteral("3"));

    edit.selectAll();
    QTest::keyClicks(&edit, QStringLiteral("9"));
    // Typing alone starts an entry: the field inverts while RAM still holds 0x1234.
    EXPECT_TRUE(edit.Editing());
    EXPECT_TRUE(edit.inverted()) << "an entry in progress shows inverted colours";
    EXPECT_EQ(page.driver.ramValue(0, 1, 10), 0x1234) << "nothing is written before the commit";

    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_FALSE(edit.Editing());
    EXPECT_FALSE(edit.inverted());
    // Enter merges 9 into bits 4 to 7, so 0x1234 becomes 0x1294.
    EXPECT_EQ(page.driver.ramValue(0, 1, 10), 0x1294);
    // The text comes from the next report, so the page settles before it is checked.
    page.settle();
    EXPECT_EQ(edit.text(), QStringLiteral("9"));
}

TEST_F(PKEditTest, TheFieldShowsItsColoursOnItsWidgetAndSwapsThemWhileAnEntryIsInProgress)
{
    TPKEdit &edit = load(10, "    NumericType = ntUnsigned\n"
                             "    Color = clYellow\n"
                             "    Font.Charset = DEFAULT_CHARSET\n"
                             "    Font.Color = clRed\n"
                             "    Font.Height = -13\n"
                             "    Font.Name = 'Arial'\n"
                             "    Font.Style = []\n");
    // The background is checked on both Base and Window and the text colour on Text, in all three
    // colour groups, so the look holds whether the field is focused, unfocused or disabled.
    const auto expectColours = [&edit](TColor background, TColor text) {
        const QPalette palette = edit.palette();
        for (QPalette::ColorGroup group :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            EXPECT_EQ(palette.color(group, QPalette::Base), toQColor(background)) << group;
            EXPECT_EQ(palette.color(group, QPalette::Window), toQColor(background)) << group;
            EXPECT_EQ(palette.color(group, QPalette::Text), toQColor(text)) << group;
        }
    };
    expectColours(clYellow, clRed);
    // The widget's QFont follows the control's Font property.
    EXPECT_EQ(edit.font(), toQFont(*edit.Font()));

    edit.selectAll();
    QTest::keyClicks(&edit, QStringLiteral("9"));
    // During an entry the two colours trade places; Escape ends the entry and puts them back.
    expectColours(clRed, clYellow);
    QTest::keyClick(&edit, Qt::Key_Escape);
    expectColours(clYellow, clRed);
}

TEST_F(PKEditTest, TheFieldTakesOnlyWhatItsPictureAllows)
{
    TPKEdit &edit = load(10, "    ParamMaskStr = '00F0'\n"
                             "    NumericType = ntUnsigned\n");
    edit.selectAll();
    // Picture 99 takes digits only, and at most two, so the letter and the minus sign are dropped
    // and the text stops at 12.
    QTest::keyClicks(&edit, QStringLiteral("1x-234"));
    EXPECT_EQ(edit.text(), QStringLiteral("12")) << "two digits, no letters, no sign";
}

TEST_F(PKEditTest, ASignedFieldShowsAndWritesMinusOne)
{
    TPKEdit &edit = load(11, "    NumericType = ntSigned\n");
    // Six places hold a sign and the five digits of a 16-bit value; the image word 0xFFFF is shown
    // as -1.
    EXPECT_EQ(edit.pictureMask(), QStringLiteral("iiiiii"));
    EXPECT_EQ(edit.text(), QStringLiteral("-1"));

    // A new RAM value reaches the field only after the page settles.
    page.driver.setRamValue(0, 1, 11, 7);
    page.settle();
    EXPECT_EQ(edit.text(), QStringLiteral("7"));
    enter(edit, QStringLiteral("-1"));
    // -1 is written back as 0xFFFF.
    EXPECT_EQ(page.driver.ramValue(0, 1, 11), 0xFFFF);
}

TEST_F(PKEditTest, AScaledDecimalValueIsShownWithItsDecimalsAndWrittenBackUnscaled)
{
    TPKEdit &edit = load(12, "    NumericType = ntDecimal\n"
                             "    Scale = 0.1\n"
                             "    Decimals = 1\n");
    // One decimal adds a point and one place to the picture. 215 * 0.1 is shown as 21.5, and 21.6
    // goes back as 216.
    EXPECT_EQ(edit.pictureMask(), QStringLiteral("######.#"));
    EXPECT_EQ(edit.text(), QStringLiteral("21.5"));
    enter(edit, QStringLiteral("21.6"));
    EXPECT_EQ(page.driver.ramValue(0, 1, 12), 216);
}

TEST_F(PKEditTest, OffsetIsAddedForDisplayAndTakenOffForWriting)
{
    TPKEdit &edit = load(13, "    Offset = -20\n");
    // 15 - 20 = -5 on screen; entering 0 writes 0 + 20.
    EXPECT_EQ(edit.text(), QStringLiteral("-5"));
    enter(edit, QStringLiteral("0"));
    EXPECT_EQ(page.driver.ramValue(0, 1, 13), 20);
}

TEST_F(PKEditTest, TheBackgroundFollowsTheLimitsAndTheAnsweredState)
{
    TPKEdit &edit = load(13, "    MaxColor = clRed\n"
                             "    MinColor = clBlue\n"
                             "    MaxVal = 20\n"
                             "    MinVal = 10\n");
    struct Case
    {
        quint16 value;
        TColor color;
    };
    // The limits are inclusive: only values above MaxVal or below MinVal take the limit colours,
    // while exactly 20 and 10 keep clWindow.
    for (const Case &c : {Case{25, clRed}, Case{5, clBlue}, Case{15, clWindow}, Case{20, clWindow},
                          Case{10, clWindow}}) {
        page.driver.setRamValue(0, 1, 13, c.value);
        page.settle();
        EXPECT_EQ(edit.Color(), c.color) << "value " << c.value;
    }

    // Silence shows the default silent colour, clRed. When the module answers again the background
    // returns to clWindow, since the last value, 10, lies within the limits.
    page.driver.setSilent(0, 1, true);
    page.settle();
    EXPECT_EQ(edit.Color(), clRed) << "SilentColor";
    page.driver.setSilent(0, 1, false);
    page.settle();
    EXPECT_EQ(edit.Color(), clWindow);
}

TEST_F(PKEditTest, WithoutLimitsOnlyTheSilentColourChangesTheBackground)
{
    TPKEdit &edit = load(13, "    SilentColor = clFuchsia\n"
                             "    MaxColor = clRed\n"
                             "    MinColor = clBlue\n");
    // With no MaxVal or MinVal lines, even the extremes 0 and 65535 keep clWindow despite the
    // limit colours being set.
    for (quint16 value : {0, 25, 65535}) {
        page.driver.setRamValue(0, 1, 13, value);
        page.settle();
        EXPECT_EQ(edit.Color(), clWindow) << "value " << value;
    }
    page.driver.setSilent(0, 1, true);
    page.settle();
    EXPECT_EQ(edit.Color(), clFuchsia);
}

TEST_F(PKEditTest, TheUpAndDownKeysWriteAtOnce)
{
    TPKEdit &edit = load(10, "");
    // Up and Down step the raw word by one and write it at once, without starting an entry. 0x1234
    // + 1 = 0x1235, and two steps down give 0x1233 = 4659.
    QTest::keyClick(&edit, Qt::Key_Up);
    EXPECT_EQ(page.driver.ramValue(0, 1, 10), 0x1235);
    EXPECT_FALSE(edit.Editing());
    QTest::keyClick(&edit, Qt::Key_Down);
    QTest::keyClick(&edit, Qt::Key_Down);
    EXPECT_EQ(page.driver.ramValue(0, 1, 10), 0x1233);
    EXPECT_EQ(edit.text(), QStringLiteral("4659"));
}

TEST_F(PKEditTest, EscapeRestoresTheModulesValueWithoutWriting)
{
    TPKEdit &edit = load(10, "");
    edit.selectAll();
    QTest::keyClicks(&edit, QStringLiteral("999"));
    // The module's RAM changes underneath an entry that is in progress.
    page.driver.setRamValue(0, 1, 10, 4000);
    page.settle();
    EXPECT_EQ(edit.text(), QStringLiteral("999")) << "reports wait while the operator edits";

    // Escape drops the typed 999 and shows the value reported in the meantime, and the driver
    // still holds 4000.
    QTest::keyClick(&edit, Qt::Key_Escape);
    EXPECT_FALSE(edit.Editing());
    EXPECT_FALSE(edit.inverted());
    EXPECT_EQ(edit.text(), QStringLiteral("4000"));
    EXPECT_EQ(page.driver.ramValue(0, 1, 10), 4000);
}

TEST_F(PKEditTest, LeavingTheFieldCommitsTheEntry)
{
    ASSERT_TRUE(loadFormWithBus(page, editRecord(10, "") + editRecord(12, "", "Edit2")));
    page.settle();
    auto &edit = *page.find<TPKEdit>("Edit1");
    // Edit1 must hold focus first, so that moving focus to Edit2 counts as leaving Edit1.
    focusOn(page, &edit);
    edit.selectAll();
    QTest::keyClicks(&edit, QStringLiteral("77"));
    page.find<TPKEdit>("Edit2")->setFocus(Qt::TabFocusReason);
    // Losing focus commits like Enter: 77 is written to parameter 10 and the entry ends.
    EXPECT_EQ(page.driver.ramValue(0, 1, 10), 77);
    EXPECT_FALSE(edit.Editing());
}

TEST_F(PKEditTest, AnEntryBeyondTheFieldIsRefusedWithAMessageAndNothingIsWritten)
{
    TPKEdit &edit = load(10, "    ParamMaskStr = '00F0'\n");
    // 16 needs five bits but the field has four, so an error is shown, RAM keeps 0x1234 and the
    // field is refilled with 3.
    enter(edit, QStringLiteral("16"));
    EXPECT_EQ(shown.texts(), QStringList{QStringLiteral("Value above max value")});
    EXPECT_EQ(shown.shown.value(0).kind, MsgKind::Error);
    EXPECT_EQ(page.driver.ramValue(0, 1, 10), 0x1234);
    EXPECT_EQ(edit.text(), QStringLiteral("3")) << "the module's value is shown again";
}

TEST_F(PKEditTest, ANegativeEntryDoesNotSpillIntoTheBitsBesideItsField)
{
    TPKEdit &edit = load(10, "    ParamMaskStr = '00F0'\n"
                             "    NumericType = ntSigned\n");
    // A four-bit field has no negative range, so -1 is refused as below the minimum and the word
    // is left untouched.
    enter(edit, QStringLiteral("-1"));
    EXPECT_EQ(shown.texts(), QStringList{QStringLiteral("Value below min value")});
    EXPECT_EQ(page.driver.ramValue(0, 1, 10), 0x1234);
}

TEST_F(PKEditTest, AnUnsignedFieldRefusesAValueBelowZero)
{
    // 15 + 100 = 115 is shown. Entering 50 would write 50 - 100 = -50, which an unsigned word
    // cannot hold.
    TPKEdit &edit = load(13, "    Offset = 100\n");
    EXPECT_EQ(edit.text(), QStringLiteral("115"));
    enter(edit, QStringLiteral("50"));
    EXPECT_EQ(shown.texts(), QStringList{QStringLiteral("Value below min value")});
    EXPECT_EQ(page.driver.ramValue(0, 1, 13), 15);
}

TEST_F(PKEditTest, HexadecimalAndBinaryFieldsShowAndWriteTheRawField)
{
    // Scale and offset do not apply to the raw formats, in either direction.
    TPKEdit &hex = load(10, "    NumericType = ntHexadecimal\n"
                            "    Scale = 2\n"
                            "    Offset = 5\n");
    // Four hex places cover 16 bits. 0x1234 shows as 1234, and the lower-case abcd writes 0xABCD
    // with Scale 2 and Offset 5 ignored.
    EXPECT_EQ(hex.pictureMask(), QStringLiteral("KKKK"));
    EXPECT_EQ(hex.text(), QStringLiteral("1234"));
    enter(hex, QStringLiteral("abcd"));
    EXPECT_EQ(page.driver.ramValue(0, 1, 10), 0xABCD);

    // Switching the format rebuilds the picture at once with 16 binary places. 5 then shows as
    // 101, and entering 110 writes 6.
    hex.SetNumericType(NumericEdit::ntBinary);
    EXPECT_EQ(hex.pictureMask(), QString(16, u'b'));
    page.driver.setRamValue(0, 1, 10, 5);
    page.settle();
    EXPECT_EQ(hex.text(), QStringLiteral("101"));
    enter(hex, QStringLiteral("110"));
    EXPECT_EQ(page.driver.ramValue(0, 1, 10), 6);
}

TEST_F(PKEditTest, AReadOnlyParameterIsNotWrittenAndComesBack)
{
    // A read-only parameter accepts the entry on screen but writes nothing; the next report puts
    // 4660 (0x1234) back.
    TPKEdit &edit = load(10, "    CommType = ctRead\n");
    enter(edit, QStringLiteral("5"));
    EXPECT_EQ(page.driver.ramValue(0, 1, 10), 0x1234);
    page.settle();
    EXPECT_EQ(edit.text(), QStringLiteral("4660"));
}

TEST_F(PKEditTest, ADoubleClickReadsTheParameterAtOnce)
{
    TPKEdit &edit = load(10, "");
    // There is no settle here: the double click itself reads the parameter, so 99 appears at once.
    page.driver.setRamValue(0, 1, 10, 99);
    QTest::mouseDClick(&edit, Qt::LeftButton);
    EXPECT_EQ(edit.text(), QStringLiteral("99"));
}

TEST_F(PKEditTest, AnEditWithoutHintShowsItsAddressAndTheRightButtonItsMemoryTexts)
{
    // Both edits sit on parameter 10; only the first has no Hint of its own.
    ASSERT_TRUE(loadFormWithBus(page, editRecord(10, "    ParamMaskStr = '00F0'\n") +
                                          editRecord(10, "    Hint = 'Supply'\n", "Edit2")));
    page.settle();
    auto &edit = *page.find<TPKEdit>("Edit1");
    // The generated hint gives the address in decimal, then again with the parameter in hex (10 is
    // A) followed by the mask.
    EXPECT_EQ(edit.Hint(), QStringLiteral("Address: R 0.1.10 ($ 0.1.A.00F0)"));
    EXPECT_EQ(edit.text(), QStringLiteral("3")) << "the value follows the address report";
    EXPECT_EQ(page.find<TPKEdit>("Edit2")->Hint(), QStringLiteral("Supply"));

    // Holding the right button swaps in the memory texts from the image. After release, one bus
    // cycle brings the address hint back.
    QTest::mousePress(&edit, Qt::RightButton);
    EXPECT_EQ(edit.Hint(), QStringLiteral("Supply temperature\r\n0.1 degrees C"));
    QTest::mouseRelease(&edit, Qt::RightButton);
    page.cycle();
    EXPECT_EQ(edit.Hint(), QStringLiteral("Address: R 0.1.10 ($ 0.1.A.00F0)"));

    // A new address rebuilds the hint.
    page.bus().SetMainStationAddress(2);
    page.bus().SetMainAddress(true);
    page.settle();
    EXPECT_EQ(edit.Hint(), QStringLiteral("Address: R 0.2.10 ($ 0.2.A.00F0)"));
    EXPECT_EQ(edit.Color(), clRed) << "module 0.2 is silent";
}

TEST_F(PKEditTest, AScaleAboveTenThousandIsRefused)
{
    // The load fails with exactly one read error, yet the control is still created with Scale left
    // at 1.0. The setter accepts 10000 itself, so the limit is inclusive.
    EXPECT_FALSE(loadFormWithBus(page, editRecord(10, "    Scale = 20000\n")));
    ASSERT_EQ(page.readErrors.size(), 1);
    EXPECT_TRUE(page.readErrors[0].endsWith(QLatin1String("Scale above max value")))
        << page.readErrors[0].toStdString();
    auto &edit = *page.find<TPKEdit>("Edit1");
    EXPECT_EQ(edit.Scale(), 1.0f);
    edit.SetScale(10000);
    EXPECT_EQ(edit.Scale(), 10000.0f);
}

TEST_F(PKEditTest, AFieldWithoutBitsCannotHaveAPictureMask)
{
    // A mask of 0 selects no bits, so no picture can be built and the load fails; the picture
    // error is the last one reported.
    EXPECT_FALSE(loadFormWithBus(page, editRecord(10, "    ParamMaskStr = '0'\n")));
    ASSERT_FALSE(page.readErrors.isEmpty());
    EXPECT_TRUE(page.readErrors.last().endsWith(QLatin1String("Wrong Picture Mask")))
        << page.readErrors.join(u'\n').toStdString();
}

TEST_F(PKEditTest, NothingIsShownWhileThePageIsRead)
{
    // Built outside any page, the control counts as editing, which is its state while a page is
    // read. The other checks are its construction defaults, such as width 60 and mask FFFF.
    TPKEdit edit;
    EXPECT_TRUE(edit.Editing());
    EXPECT_EQ(edit.Width(), 60);
    EXPECT_EQ(edit.ParamMaskStr(), QStringLiteral("FFFF"));
    EXPECT_EQ(edit.SilentColor(), clRed);
    EXPECT_EQ(edit.Scale(), 1.0f);
    EXPECT_EQ(edit.NumericType(), NumericEdit::ntUnsigned);
    EXPECT_TRUE(edit.ShowHint());
}
