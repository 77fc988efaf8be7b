/*
 * Tests TPKText against a scripted bus. Modules gives module 0.1 a text and two preset EEPROM
 * words, and makes module 0.3 silent. load builds a form with one TPKText and a TKivoBus, shows it
 * and runs one page cycle. Memory texts (mtMemText) are stored two characters per EEPROM word from
 * ParameterNr upward, first character in the high byte, ended by a zero byte and capped at 80
 * characters. The tests check the words written, the words left untouched and how many transfers a
 * read needs. Key tests cover Return, Escape, double click and Alt, and failure tests check the
 * silent colour and TextError.
 */
#include "controlpage.h"
#include "controls/textcontrol.h"
#include "toolkit/qtconvert.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Module 0.1 has a text of its own and memory texts in EEPROM; 0.3 is silent.
const char *const Modules = R"({ "modules": [
    { "group": 0, "station": 1, "enquiry": "ABC", "text": "module text",
      "eeprom": { "302": 16706, "340": 4660 } },
    { "group": 0, "station": 3, "silent": true } ] })";

// Form text for one TPKText with CRLF line ends, at 8,8, bound to KivoBus1 with SilentColor clRed.
// Tests add the address, text type or comm type through properties, which go in just before "end".
QByteArray textControl(const char *name, const QByteArray &properties)
{
    return QByteArray("  object ") + name +
           ": TPKText\r\n"
           "    Left = 8\r\n"
           "    Top = 8\r\n"
           "    KivoBus = KivoBus1\r\n"
           "    SilentColor = clRed\r\n" +
           properties + "  end\r\n";
}

// The bus object follows the control in the form text, under the name the control refers to.
const QByteArray Bus = "  object KivoBus1: TKivoBus\r\n"
                       "  end\r\n";

class TextTransferTest : public ::testing::Test
{
protected:
    TPKText &load(const QByteArray &properties)
    {
        // On failure the collected read errors are printed with the expectation.
        EXPECT_TRUE(loadForm(page, textControl("Text1", properties) + Bus))
            << page.readErrors.join(u'\n').toStdString();
        TPKText *text = page.find<TPKText>("Text1");
        // The form is shown and one page cycle run before the test starts acting on the control.
        page.form<TKIVOForm>()->show();
        page.cycle();
        return *text;
    }
    // Reads an EEPROM word of module 0.1, the module that every memory-text test writes to.
    quint16 eeprom(quint16 parameter) { return page.driver.eepromValue(0, 1, parameter); }

    // Captures shown messages; the ManualClock keeps time under the test's control.
    ScriptedMessages shownMessages;
    ManualClock clock;
    LivePage page{Modules};
};

// A memory text from parameter 300 on. The preset words at 302 and 340 reveal any write past the
// text's end.
const QByteArray MemText300 = "    ParameterNr = 300\r\n"
                              "    TextType = mtMemText\r\n";

} // namespace

TEST_F(TextTransferTest, MemoryTextOfOddLengthEndsInItsLastWord)
{
    TPKText &text = load(MemText300);
    // "abc" puts a and b in word 300, and c in the high byte of 301 with the zero terminator in
    // its low byte. Word 302 keeps 16706.
    text.source().TransferText(QStringLiteral("abc"));
    EXPECT_EQ(eeprom(300), 0x6162);
    EXPECT_EQ(eeprom(301), 0x6300);
    EXPECT_EQ(eeprom(302), 16706) << "the word behind the text is not touched";
    EXPECT_EQ(text.source().TextError(), 0);
    EXPECT_EQ(text.source().Text(), QStringLiteral("abc"));
}

TEST_F(TextTransferTest, MemoryTextOfEvenLengthEndsInTheHighByteOfTheNextWord)
{
    TPKText &text = load(MemText300);
    // With an even length the words fill exactly, so the terminator lands in the high byte of 302.
    // Its low byte survives: 16706 is 0x4142, giving 0x0042.
    text.source().TransferText(QStringLiteral("abcd"));
    EXPECT_EQ(eeprom(300), 0x6162);
    EXPECT_EQ(eeprom(301), 0x6364);
    EXPECT_EQ(eeprom(302), 0x0042) << "terminator in the high byte, the low byte kept";
}

TEST_F(TextTransferTest, AFullMemoryTextOf80CharactersLeavesTheParameterBehindIt)
{
    TPKText &text = load("    ParameterNr = 300\r\n    TextType = mtMemText\r\n");
    // 100 characters are cut to 80, which is 40 words from 300 to 339. No terminator is written,
    // so 340 keeps 4660.
    text.source().TransferText(QString(100, u'x'));
    EXPECT_EQ(eeprom(339), 0x7878);
    EXPECT_EQ(eeprom(340), 4660);
    EXPECT_EQ(text.source().Text(), QString(80, u'x'));

    // An empty argument reads the text back instead of writing.
    text.source().TransferText({});
    EXPECT_EQ(text.source().Text(), QString(80, u'x'));
}

TEST_F(TextTransferTest, ReadingAMemoryTextStopsAtTheZeroByteOrAfter40Words)
{
    TPKText &text = load(MemText300);
    // Words are written from 300 on, with the expected text (nullptr stands for "AB" forty times)
    // and the expected number of reads.
    const struct
    {
        QList<quint16> words;
        const char *expected;
        int reads;
    } cases[] = {
        {{0x4142, 0x4300, 0x4445}, "ABC", 2},
        {{0x4142, 0x0043, 0x4445}, "AB", 2},
        {{0x0041}, "", 1},
        {QList<quint16>(45, 0x4142), nullptr, 40},
    };
    for (const auto &c : cases) {
        // Words stay in the driver between cases, but each read stops before any stale word from
        // an earlier case.
        for (qsizetype i = 0; i < c.words.size(); ++i)
            page.driver.setEEPromValue(0, 1, quint16(300 + i), c.words[i]);
        // Reset so that only this case's reads are counted.
        page.driver.resetTransferCount();
        text.source().TransferText({});
        const QString expected =
            c.expected ? QString::fromLatin1(c.expected) : QStringLiteral("AB").repeated(40);
        EXPECT_EQ(text.source().Text(), expected);
        EXPECT_EQ(page.driver.transferCount(), c.reads);
    }
}

TEST_F(TextTransferTest, ReadOnlyTextIgnoresWhatTheOperatorTypedAndReads)
{
    // With ctRead, typed text and Return write nothing; the control shows the module's own text.
    TPKText &text = load("    CommType = ctRead\r\n");
    text.setFocus();
    QTest::keyClicks(&text, "typed");
    QTest::keyClick(&text, Qt::Key_Return);
    EXPECT_EQ(text.Text(), QStringLiteral("module text"));
    EXPECT_EQ(page.driver.image().module(0, 1)->text, QByteArray("module text"));
}

TEST_F(TextTransferTest, EnterSendsTheTypedTextAndShowsTheModulesAnswer)
{
    TPKText &text = load({});
    text.setFocus();
    QTest::keyClicks(&text, "new text");
    // Return writes the typed text to the module and shows what the module answers.
    QTest::keyClick(&text, Qt::Key_Return);
    EXPECT_EQ(page.driver.image().module(0, 1)->text, QByteArray("new text"));
    EXPECT_EQ(text.Text(), QStringLiteral("new text"));

    // An empty field asks for the module's text.
    text.SetText({});
    // A double click on an empty field reads the module's text.
    QTest::mouseDClick(&text, Qt::LeftButton);
    EXPECT_EQ(text.Text(), QStringLiteral("new text"));
}

TEST_F(TextTransferTest, EscapeSendsNothingAndKeepsTheText)
{
    TPKText &text = load({});
    text.setFocus();
    QTest::keyClicks(&text, "draft");
    page.driver.resetTransferCount();
    // Escape starts no transfer and leaves the draft in the field.
    QTest::keyClick(&text, Qt::Key_Escape);
    EXPECT_EQ(page.driver.transferCount(), 0);
    EXPECT_EQ(text.Text(), QStringLiteral("draft"));
}

TEST_F(TextTransferTest, ACharacterTypedAfterAltGoesToTheEnd)
{
    TPKText &text = load({});
    text.SetText(QStringLiteral("abc"));
    text.setFocus();
    text.setCursorPosition(0);
    // Pressing and releasing Alt alone arms the next character, which Alt+Z then appends at the
    // end even though the cursor stands at 0.
    QTest::keyClick(&text, Qt::Key_Alt);
    QTest::keyClick(&text, Qt::Key_Z, Qt::AltModifier);
    EXPECT_EQ(text.Text(), QStringLiteral("abcz"));
    text.setCursorPosition(0);
    // After that one character, typing inserts at the cursor again.
    QTest::keyClick(&text, Qt::Key_Y);
    EXPECT_EQ(text.Text(), QStringLiteral("yabcz")) << "only the character right after Alt";
}

TEST_F(TextTransferTest, ANonPrintingKeyAfterAltEndsItsTurn)
{
    TPKText &text = load({});
    text.SetText(QStringLiteral("abc"));
    text.setFocus();
    QTest::keyClick(&text, Qt::Key_Alt);
    // A non-printing key after Alt cancels the armed state, so Y goes where Home put the cursor.
    QTest::keyClick(&text, Qt::Key_Home);
    QTest::keyClick(&text, Qt::Key_Y);
    EXPECT_EQ(text.Text(), QStringLiteral("yabc")) << "typed where the cursor stands";

    // A modifier pressed with Alt is part of the character, not a key of its own.
    text.setCursorPosition(0);
    QTest::keyClick(&text, Qt::Key_Alt);
    // Shift pressed with Alt still held does not cancel, so Alt+Shift+Z appends "Z".
    QTest::keyClick(&text, Qt::Key_Shift, Qt::AltModifier);
    QTest::keyClick(&text, 'Z', Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(text.Text(), QStringLiteral("yabcZ")) << text.Text().toStdString();
}

TEST_F(TextTransferTest, AFailedTransferShowsTheSilentColourAndKeepsTheText)
{
    // Station 3 is the silent module of Modules.
    TPKText &text = load("    StationAddress = 3\r\n");
    text.SetText(QStringLiteral("kept"));
    text.setFocus();
    // Return tries the write: TextError is set, the colour turns red and the field keeps its text.
    QTest::keyClick(&text, Qt::Key_Return);
    EXPECT_NE(text.source().TextError(), 0);
    EXPECT_EQ(text.Color(), clRed);
    EXPECT_EQ(text.Text(), QStringLiteral("kept"));

    // Once the module answers again, the next Return succeeds, restores the normal colour and
    // stores the text in 0.3.
    page.driver.setSilent(0, 3, false);
    QTest::keyClick(&text, Qt::Key_Return);
    EXPECT_EQ(text.Color(), text.NormalColor());
    EXPECT_EQ(page.driver.image().module(0, 3)->text, QByteArray("kept"));
}

TEST_F(TextTransferTest, AFailedMemoryTextWriteIsReported)
{
    TPKText &text = load("    StationAddress = 3\r\n    TextType = mtMemText\r\n");
    text.SetText(QStringLiteral("abc"));
    // A double click with "abc" on a silent module's memory text fails; the source's text stays
    // empty.
    QTest::mouseDClick(&text, Qt::LeftButton);
    EXPECT_NE(text.source().TextError(), 0);
    EXPECT_EQ(text.Color(), clRed);
    EXPECT_TRUE(text.source().Text().isEmpty());
}

TEST_F(TextTransferTest, TheHintNamesTheParameterOfAMemoryText)
{
    TPKText &text = load("    GroupAddress = 1\r\n    StationAddress = 12\r\n" + MemText300);
    // The hint gives group, station and parameter in decimal, then in hex: 12 is C and 300 is
    // 0x12C.
    EXPECT_EQ(text.Hint(), QStringLiteral("Address: 1.12.300 ($ 1.C.12C)"));
}

// Constructor defaults, checked on a control with no form and no bus.
TEST(TextControlProperties, DefaultsOfTheConstructor)
{
    TPKText text;
    EXPECT_TRUE(text.Numbered());
    EXPECT_EQ(text.ParameterNr(), 256);
    EXPECT_EQ(text.TextType(), mtText);
    EXPECT_EQ(text.CommType(), ctReadWrite);
    EXPECT_EQ(text.SilentColor(), clRed);
    EXPECT_TRUE(text.ShowHint());
    EXPECT_TRUE(text.TabStop());
    EXPECT_FALSE(text.ParentColor());
}
