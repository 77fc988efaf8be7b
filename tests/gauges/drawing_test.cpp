// The drawing conventions and value formats every instrument shares.

#include "gauges/drawing.h"
#include "gauges/valueformat.h"

#include <gtest/gtest.h>

using namespace Gauges;

// Pins down the shared drawing helpers (rounding, text anchoring, rotation about a centre,
// shrinking a rectangle) and the value formatter with its picture strings, section choice and the
// formats derived from a number of decimals, each test running a table of inputs against the exact
// result.
TEST(GaugeDrawing, RoundsHalvesToEven)
{
    // Ties go to the even neighbour for both signs, values just off .5 round normally, and values
    // beyond the int range saturate: 1e12 gives INT_MAX and -1e12 INT_MIN.
    const struct
    {
        double x;
        int rounded;
    } cases[] = {{2.5, 2},
                 {3.5, 4},
                 {-2.5, -2},
                 {-3.5, -4},
                 {0.5, 0},
                 {1.5, 2},
                 {2.4999, 2},
                 {2.5001, 3},
                 {-0.4, 0},
                 {1e12, 2147483647},
                 {-1e12, -2147483647 - 1}};
    for (const auto &c : cases)
        EXPECT_EQ(Gauges::round(c.x), c.rounded) << c.x;
    // NaN has no integer value and rounds to 0.
    EXPECT_EQ(Gauges::round(std::nan("")), 0);
}

TEST(GaugeDrawing, AnchorsPlaceTheNamedPointOfTheTextBox)
{
    const QPoint at(100, 50);
    const QSize text(31, 15); // halves 15 and 7
    // Anchor n takes column n % 3 (left, centre, right) and row n / 3 (top, middle, bottom):
    // anchor 5 moves left by the full 31 and up by half of 15, giving (69, 43).
    const QPoint expected[] = {{100, 50}, {85, 50},  {69, 50}, {100, 43}, {85, 43},
                               {69, 43},  {100, 35}, {85, 35}, {69, 35}};
    for (int anchor = 0; anchor <= 8; ++anchor)
        EXPECT_EQ(anchorTopLeft(at, text, anchor), expected[anchor]) << "anchor " << anchor;
    EXPECT_EQ(anchorTopLeft(at, text, 9), at) << "an unknown anchor is the top-left one";
}

TEST(GaugeDrawing, RotatesClockwiseOnTheScreen)
{
    const QPoint c(50, 50);
    const QPoint up(50, 10); // straight above the centre: the zero direction
    // Angles run clockwise because screen y grows downward, so 90 degrees carries the point above
    // the centre to its right. At 45 degrees the 40 pixel radius gives 40 x 0.7071 = 28.28,
    // rounded to 28, hence (78, 22).
    const struct
    {
        double degrees;
        QPoint result;
    } cases[] = {{0, {50, 10}},  {90, {90, 50}},  {180, {50, 90}}, {270, {10, 50}}, {-90, {10, 50}},
                 {45, {78, 22}}, {225, {22, 78}}, {135, {78, 78}}, {360, {50, 10}}};
    for (const auto &k : cases)
        EXPECT_EQ(rotate(up, c, k.degrees), k.result) << k.degrees << " degrees";
}

TEST(GaugeDrawing, ShrinkMovesEveryEdge)
{
    // Each edge moves inward by n, so width and height lose 2n: 30 x 40 becomes 24 x 34; a
    // negative n grows the rectangle.
    EXPECT_EQ(shrink(QRect(10, 20, 30, 40), 3), QRect(13, 23, 24, 34));
    EXPECT_EQ(shrink(QRect(10, 20, 30, 40), -1), QRect(9, 19, 32, 42));
}

TEST(ValueFormat, FormatFloatCases)
{
    // Sections split by semicolons serve positive, negative and zero values; # is an optional
    // digit, 0 a forced one, a comma groups thousands and quoted text is copied. The zero section
    // applies when the value shows as zero after rounding, so 0.01 and -0.01 both print zero.
    const struct
    {
        const char *format;
        double value;
        const char *text;
    } cases[] = {
        {"##0.0", 21.5, "21.5"},
        {"##0.0", 0, "0.0"},
        {"##0.0", 1234.56, "1234.6"},
        {"##0.0", -3.04, "-3.0"},
        {"##0.0", -0.04, "0.0"}, // no minus sign for a value that shows as zero
        {"##0.0", 0.25, "0.3"},  // halves away from zero
        {"##0.0", 99.95, "100.0"},
        {"#####0.######", 5, "5"},
        {"#####0.######", 2.5, "2.5"},
        {"#####0.######", 0.1234567, "0.123457"},
        {"#####0.######", -12.000001, "-12.000001"},
        {"#####0.######", 1e-7, "0"},
        {"0.00", 3, "3.00"},
        {"0.00", 0.005, "0.01"},
        {"0.00", 2.675, "2.68"}, // on 15 significant digits, not the binary value
        {"0.00", -1.5, "-1.50"},
        {"#####0", 2.5, "3"},
        {"#####0", 0.4, "0"},
        {"#####0", 123456789, "123456789"},
        {"#####0.##0", 1.5, "1.500"},
        {"#.##", 0.5, ".5"},
        {"00", 7, "07"},
        {"#,##0", 1234567, "1,234,567"},
        {"0.0 'bar'", 2, "2.0 bar"},
        {"0.0;(0.0)", -2, "(2.0)"},
        {"0.0;(0.0);'zero'", 0.01, "zero"},
        {"0.0;(0.0);'zero'", -0.01, "zero"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(formatFloat(QString::fromLatin1(c.format), c.value), QString::fromLatin1(c.text))
            << c.format << " with " << c.value;
    }
}

TEST(ValueFormat, DecimalsGiveTheInstrumentFormats)
{
    // Up to six decimals the last place is 0, and a forced 0 makes every decimal before it show,
    // so 3 decimals print 2 as 2.000; from seven on every place is #, trailing zeros drop and 2
    // prints as 2.
    const struct
    {
        int decimals;
        const char *format;
    } cases[] = {{0, "#####0"},        {1, "#####0.0"},      {2, "#####0.#0"},
                 {3, "#####0.##0"},    {6, "#####0.#####0"}, {7, "#####0.######"},
                 {12, "#####0.######"}};
    for (const auto &c : cases)
        EXPECT_EQ(decimalsFormat(c.decimals), QString::fromLatin1(c.format)) << c.decimals;
    // n decimals are always shown in full up to 6.
    EXPECT_EQ(formatFloat(decimalsFormat(3), 2), QStringLiteral("2.000"));
    EXPECT_EQ(formatFloat(decimalsFormat(7), 2), QStringLiteral("2"));
}

TEST(ValueFormat, WidestPartOfASectionedFormat)
{
    // The width function here counts characters, so the longest section wins, and on a tie the
    // later section is returned.
    const auto width = [](const QString &text) { return int(text.size()); };
    EXPECT_EQ(widestFormatPart(QStringLiteral("##0.0"), width), QStringLiteral("##0.0"));
    EXPECT_EQ(widestFormatPart(QStringLiteral("##0.00;-0"), width), QStringLiteral("##0.00"));
    EXPECT_EQ(widestFormatPart(QStringLiteral("0;(##0.0)"), width), QStringLiteral("(##0.0)"));
    EXPECT_EQ(widestFormatPart(QStringLiteral("00;##"), width), QStringLiteral("##"))
        << "the rest on a tie";
}
