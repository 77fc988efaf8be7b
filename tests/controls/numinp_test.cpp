/*
 * Tests for the numeric input field TNumInp, covering its defaults and how Min, Max and Value
 * limit each other and the data type. They also check Validate and its error messages, key
 * filtering by data type and by the locale's decimal separator, and display formats and Digits.
 * Further tests cover the typed read-outs and keeping the focus after a wrong entry. DefaultLocale
 * lets one test switch to a German locale and restores the previous default afterwards.
 * ScriptedMessages collects the messages the field shows, so the tests can check their text and
 * kind.
 */
#include "controls/numinp.h"
#include "support/testseams.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace NumInp;

namespace {

// Switches the default locale for the life of the object.
class DefaultLocale
{
public:
    // m_saved is built before this body runs, so it holds the previous default.
    explicit DefaultLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};

TEST(NumInp, StartsAsTheConstructorSetsIt)
{
    TNumInp field;
    EXPECT_EQ(field.Width(), 85);
    EXPECT_TRUE(field.AutoSelect());
    EXPECT_EQ(field.MaxLength(), 12);
    EXPECT_EQ(field.Datatype(), dtExtended);
    EXPECT_EQ(field.Decimals(), 2);
    EXPECT_EQ(field.Digits(), 12);
    EXPECT_EQ(field.NumericType(), ntGeneral);
    EXPECT_TRUE(field.Validate());
    EXPECT_EQ(field.text(), QStringLiteral("0"));
}

TEST(NumInp, LimitsFollowTheDataTypeAndEachOther)
{
    ScriptedMessages messages;
    // Each case: data type, then Max, Min and Value set in that order (Validate off for Value).
    const struct
    {
        TDataType type;
        long double min;
        long double max;
        long double value;
        long double expectedMin;
        long double expectedMax;
        long double expectedValue;
    } cases[] = {
        {dtWord, 0, 70000, 5, 0, 65535, 5},
        {dtWord, -1, 10, 5, 0, 10, 5},
        {dtByte, 10, 300, 256, 10, 255, 256},
        {dtShortint, -200, 200, 0, -128, 127, 0},
        {dtInteger, -40000, 40000, 0, -32768, 32767, 0},
        {dtLongint, -3e9L, 3e9L, 0, -2147483647, 2147483647, 0},
        {dtSingle, -1e39L, 1e39L, 0, -3.4e38L, 3.4e38L, 0},
        {dtExtended, -5, 5, 7, -5, 5, 7},
        // Min above Max: both end at Max (0, the constructor's).
        {dtExtended, 20, 0, 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        TNumInp field;
        field.SetValidate(false);
        field.SetDatatype(c.type);
        // The order matters because the limits adjust each other: a Min above Max is pulled down
        // to Max.
        field.SetMax(c.max);
        field.SetMin(c.min);
        field.SetValue(c.value);
        EXPECT_EQ(field.Min(), c.expectedMin) << int(c.type) << " min " << double(c.min);
        EXPECT_EQ(field.Max(), c.expectedMax) << int(c.type) << " max " << double(c.max);
        EXPECT_EQ(field.Value(), c.expectedValue) << int(c.type);
    }
    EXPECT_TRUE(messages.shown.isEmpty());

    // Max 10 then Value 8 is fine. Max 4 then pulls Value down to 4, and Min 6 ends at 4.
    TNumInp field;
    field.SetMax(10);
    field.SetValue(8);
    field.SetMax(4);
    EXPECT_EQ(field.Value(), 4) << "the value comes down with Max";
    field.SetMin(6);
    EXPECT_EQ(field.Min(), 4) << "Min above Max becomes Max";
    EXPECT_EQ(field.Max(), 4);
    field.SetDatatype(dtByte);
    field.SetValidate(false);
    // With Validate off, −3 is stored under Byte. The switch to Word then resets it to 0.
    field.SetValue(-3);
    field.SetDatatype(dtWord);
    EXPECT_EQ(field.Value(), 0) << "a value outside the new type becomes 0";
}

TEST(NumInp, ValidateKeepsTheValueBetweenMinAndMax)
{
    ScriptedMessages messages;
    TNumInp field;
    // With the constructor's limits only 0 passes.
    field.SetValue(5);
    EXPECT_EQ(field.Value(), 0);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Value must be between 0 and 0"));
    EXPECT_EQ(messages.shown[0].kind, MsgKind::Error);

    field.SetMax(100);
    field.SetMin(-2.5L);
    field.SetValue(42);
    EXPECT_EQ(field.Value(), 42);
    field.SetValidate(false);
    field.SetValue(500);
    EXPECT_EQ(field.Value(), 500);
    field.SetValidate(true);
    EXPECT_EQ(field.Value(), -2.5L) << "switched on outside the range, the value becomes Min";
    // CheckRange reports failure and shows the range message, with −2.5 written as is.
    EXPECT_FALSE(field.CheckRange(101));
    EXPECT_EQ(messages.shown.last().text, QStringLiteral("Value must be between -2.5 and 100"));
}

TEST(NumInp, KeyFilterLetsThroughWhatANumberOfTheTypeNeeds)
{
    const struct
    {
        TDataType type;
        const char *typed;
        const char *text;
    } cases[] = {
        {dtExtended, "12.5", "12.5"}, {dtByte, "1.5", "15"},      {dtWord, "-3e4", "-34"},
        {dtExtended, "-3e4", "-3e4"}, {dtSingle, "+2E1", "+2E1"}, {dtInteger, "4a,b x7", "47"},
        {dtDouble, "1,5", "15"},      {dtLongint, "9 9", "99"},
    };
    for (const auto &c : cases) {
        TNumInp field;
        field.SetDatatype(c.type);
        field.clear();
        QTest::keyClicks(&field, QLatin1String(c.typed));
        EXPECT_EQ(field.text(), QLatin1String(c.text)) << int(c.type) << " " << c.typed;
    }

    TNumInp field;
    field.clear();
    QTest::keyClicks(&field, QStringLiteral("123"));
    // "123" loses its 3, the cursor moves between 1 and 2, and the second backspace removes 1.
    QTest::keyClick(&field, Qt::Key_Backspace);
    QTest::keyClick(&field, Qt::Key_Left);
    QTest::keyClick(&field, Qt::Key_Backspace);
    EXPECT_EQ(field.text(), QStringLiteral("2")) << "editing keys work as usual";
}

TEST(NumInp, KeyFilterTakesTheLocalesDecimalSeparator)
{
    const DefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
    ScriptedMessages messages;
    TNumInp field;
    field.SetMax(100);
    field.clear();
    // Under the German locale the point is dropped and the comma is kept.
    QTest::keyClicks(&field, QStringLiteral("12.,5"));
    EXPECT_EQ(field.text(), QStringLiteral("12,5"));
    EXPECT_TRUE(field.CheckEntry());
    EXPECT_EQ(field.Value(), 12.5L);
    EXPECT_EQ(field.text(), QStringLiteral("12,5"));
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST(NumInp, ShowsTheValueInItsFormat)
{
    TNumInp field;
    field.SetValidate(false);
    field.SetValue(1234.4L);
    EXPECT_EQ(field.text(), QStringLiteral("1234.4"));
    field.SetNumericType(ntFixed);
    // Fixed shows Decimals places: 1234.4 becomes 1234.40 with 2 places and 1234 with 0.
    EXPECT_EQ(field.text(), QStringLiteral("1234.40"));
    field.SetDecimals(0);
    EXPECT_EQ(field.text(), QStringLiteral("1234"));
    field.SetNumericType(ntExponent);
    // Exponent uses Digits significant digits, 12 by default.
    EXPECT_EQ(field.text(), QStringLiteral("1.23440000000e+03")) << "longer than Digits";
    field.SetDigits(4);
    EXPECT_EQ(field.text(), QStringLiteral("1.234e+03"));
    field.clear();
    QTest::keyClicks(&field, QStringLiteral("123456"));
    EXPECT_EQ(field.text(), QStringLiteral("1234")) << "Digits limits what is typed";
    field.SetNumericType(ntExponent);
    EXPECT_EQ(field.NumericType(), ntGeneral) << "the same format again returns to general";

    field.SetDatatype(dtInteger);
    // 2.5 is rounded to the even neighbour, 2, and the stored value becomes 2 as well.
    field.SetValue(2.5L);
    EXPECT_EQ(field.text(), QStringLiteral("2")) << "halves go to the even number";
    EXPECT_EQ(field.Value(), 2);
    field.SetNumericType(ntFixed);
    EXPECT_EQ(field.NumericType(), ntGeneral) << "integer types ignore the format";
}

TEST(NumInp, TypedReadOutsAreZeroOutsideTheirType)
{
    TNumInp field;
    field.SetValidate(false);
    field.SetValue(300.5L);
    // 300.5 lies outside Byte and Shortint, so those read-outs are 0.
    EXPECT_EQ(field.AsByte(), 0);
    EXPECT_EQ(field.AsWord(), 300);
    EXPECT_EQ(field.AsInteger(), 300);
    EXPECT_EQ(field.AsShortint(), 0);
    EXPECT_EQ(field.AsLongint(), 300);
    EXPECT_FLOAT_EQ(field.AsSingle(), 300.5f);
    field.SetValue(-1);
    EXPECT_EQ(field.AsWord(), 0);
    EXPECT_EQ(field.AsShortint(), -1);
    field.SetValue(1e300L);
    // 1e300 lies beyond the Single range, so AsSingle gives 0 while AsDouble keeps the value.
    EXPECT_EQ(field.AsSingle(), 0.0f);
    EXPECT_EQ(field.AsDouble(), 1e300);
}

TEST(NumInp, LeavingTheFieldWithAWrongEntryKeepsTheFocus)
{
    ScriptedMessages messages;
    QWidget window;
    // The layout makes the window the parent of both widgets, so they are deleted with it.
    auto *layout = new QHBoxLayout(&window);
    auto *field = new TNumInp;
    field->SetMax(100);
    auto *other = new QLineEdit;
    layout->addWidget(field);
    layout->addWidget(other);
    window.show();
    // Focus changes by Tab only take effect in an active window.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    const struct
    {
        const char *typed;
        const char *message;
        bool kept;
    } cases[] = {
        {"1-2", "'1-2' is no valid numeric input.", true},
        {"101", "Value must be between 0 and 100", true},
        {"", "'' is no valid numeric input.", true},
        {"99", nullptr, false},
    };
    for (const auto &c : cases) {
        messages.shown.clear();
        field->setFocus();
        field->clear();
        QTest::keyClicks(field, QLatin1String(c.typed));
        QTest::keyClick(field, Qt::Key_Tab);
        QApplication::processEvents();
        if (c.message) {
            ASSERT_EQ(messages.shown.size(), 1) << c.typed;
            EXPECT_EQ(messages.shown[0].text, QLatin1String(c.message));
        } else {
            EXPECT_TRUE(messages.shown.isEmpty());
        }
        EXPECT_EQ(field->hasFocus(), c.kept) << c.typed;
        // A kept field selects its text, but an empty one has nothing to select.
        EXPECT_EQ(field->hasSelectedText(), c.kept && !field->text().isEmpty()) << c.typed;
    }
    // 99, the last entry, is the one the field took.
    EXPECT_EQ(field->Value(), 99);
    EXPECT_TRUE(other->hasFocus());
}

} // namespace
