/*
 * Tests the numeric edit helpers. buildPictureMask turns a number type, the largest field value,
 * decimals and a wide flag into a picture; PictureValidator checks typed text against such a
 * picture; roundHalfEven and decimalText round values and format decimal text.
 */
#include "controls/numerictype.h"
#include "controls/picturemask.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace NumericEdit;

TEST(PictureMask, TheTemplateIsShortenedToTheLargestFieldValue)
{
    struct Case
    {
        TNumericType format;
        quint32 max;
        int decimals;
        bool wide;
        QString picture;
    };
    // Examples from the table: unsigned 0xFFFF (65535) needs five digits, giving 99999, and 15
    // needs two, giving 99. Signed gets one more character, six i for 0xFFFF. Hexadecimal 0xFFFF
    // gives four K. A largest value of 0 gives an empty picture. Wide pictures use # for unsigned
    // and decimal, so 0xFFFFFFFF (4294967295) gives ten #.
    const Case cases[] = {
        {ntUnsigned, 0xFFFF, 0, false, QStringLiteral("99999")},
        {ntUnsigned, 15, 0, false, QStringLiteral("99")},
        {ntUnsigned, 9, 0, false, QStringLiteral("9")},
        {ntUnsigned, 10, 0, false, QStringLiteral("99")},
        {ntSigned, 0xFFFF, 0, false, QStringLiteral("iiiiii")},
        {ntSigned, 1, 0, false, QStringLiteral("ii")},
        {ntDecimal, 0xFFFF, 1, false, QStringLiteral("######.#")},
        {ntSignedDecimal, 15, 2, false, QStringLiteral("###.##")},
        {ntDecimal, 15, 0, false, QStringLiteral("###")},
        {ntHexadecimal, 0xFFFF, 0, false, QStringLiteral("KKKK")},
        {ntHexadecimal, 15, 0, false, QStringLiteral("K")},
        {ntBinary, 0xFF, 0, false, QString(8, u'b')},
        {ntBinary, 1, 0, false, QStringLiteral("b")},
        {ntUnsigned, 0, 0, false, QString()},
        {ntDecimal, 0, 2, false, QString()},
        {ntUnsigned, 0xFFFFFFFF, 0, true, QString(10, u'#')},
        {ntUnsigned, 255, 0, true, QStringLiteral("###")},
        {ntSigned, 0xFFFFFFFF, 0, true, QString(11, u'i')},
        {ntDecimal, 0xFFFFFFFF, 2, true, QString(13, u'#') + QStringLiteral(".##")},
        {ntHexadecimal, 0xFFFFFFFF, 0, true, QString(8, u'K')},
        {ntBinary, 0xFFFFFFFF, 0, true, QString(32, u'b')},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(buildPictureMask(c.format, c.max, c.decimals, c.wide), c.picture)
            << c.format << " max " << c.max << (c.wide ? " wide" : "");
    }
}

TEST(PictureMask, TheValidatorLetsThroughWhatThePictureAllows)
{
    struct Case
    {
        QString picture;
        QString input;
        QValidator::State state;
    };
    // Per the cases, 9 takes unsigned digits, i takes a leading minus, # allows a minus and one
    // point with the picture's decimals, K takes hexadecimal digits and b takes 0 or 1, and the
    // picture's length limits the input.
    const Case cases[] = {
        {QStringLiteral("99"), QStringLiteral("12"), QValidator::Acceptable},
        {QStringLiteral("99"), QStringLiteral("123"), QValidator::Invalid},
        {QStringLiteral("99"), QStringLiteral("-1"), QValidator::Invalid},
        {QStringLiteral("99"), QStringLiteral(""), QValidator::Intermediate},
        {QStringLiteral("iii"), QStringLiteral("-12"), QValidator::Acceptable},
        {QStringLiteral("iii"), QStringLiteral("-"), QValidator::Intermediate},
        {QStringLiteral("iii"), QStringLiteral("1-2"), QValidator::Invalid},
        {QStringLiteral("iii"), QStringLiteral("1.5"), QValidator::Invalid},
        {QStringLiteral("####.#"), QStringLiteral("-21.6"), QValidator::Acceptable},
        {QStringLiteral("####.#"), QStringLiteral("21.65"), QValidator::Invalid},
        {QStringLiteral("####.#"), QStringLiteral("2.1.6"), QValidator::Invalid},
        {QStringLiteral("####"), QStringLiteral("21.6"), QValidator::Invalid},
        {QStringLiteral("KKKK"), QStringLiteral("abcd"), QValidator::Acceptable},
        {QStringLiteral("KKKK"), QStringLiteral("ABCG"), QValidator::Invalid},
        {QStringLiteral("bbbb"), QStringLiteral("1012"), QValidator::Invalid},
        {QStringLiteral("bbbb"), QStringLiteral("1010"), QValidator::Acceptable},
    };
    for (const Case &c : cases) {
        PictureValidator validator;
        validator.setPicture(c.picture);
        QString input = c.input;
        int pos = 0;
        EXPECT_EQ(validator.validate(input, pos), c.state)
            << c.picture.toStdString() << " / " << c.input.toStdString();
    }
}

TEST(PictureMask, HexadecimalDigitsAreTakenInUpperCase)
{
    PictureValidator validator;
    validator.setPicture(QStringLiteral("KKKK"));
    QString input = QStringLiteral("ab1f");
    int pos = 0;
    // validate also rewrites the input, turning the letters to upper case.
    validator.validate(input, pos);
    EXPECT_EQ(input, QStringLiteral("AB1F"));
}

TEST(PictureMask, AShownValueWiderThanThePictureCanStillBeEdited)
{
    PictureValidator validator;
    validator.setPicture(QStringLiteral("99"));
    // A shown length of 4 lets a three-digit value pass a two-digit picture, while five digits are
    // still too long.
    validator.setShownLength(4);
    QString shorter = QStringLiteral("123");
    QString longer = QStringLiteral("12345");
    int pos = 0;
    EXPECT_EQ(validator.validate(shorter, pos), QValidator::Acceptable);
    EXPECT_EQ(validator.validate(longer, pos), QValidator::Invalid);
}

TEST(NumericEditArithmetic, RoundingTakesHalvesToEven)
{
    struct Case
    {
        double x;
        qint64 rounded;
    };
    // Exact halves go to the even neighbour (2.5 to 2, 3.5 to 4, 0.5 to 0). 215.99999678 is not a
    // half and rounds to 216.
    const Case cases[] = {{2.5, 2},   {3.5, 4},    {-2.5, -2},
                          {-3.5, -4}, {2.4999, 2}, {215.99999678, 216},
                          {0.5, 0},   {1.5, 2},    {-0.4, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(roundHalfEven(c.x), c.rounded) << c.x;
    // NaN gives 0, and values beyond the qint64 range clamp to its limits.
    EXPECT_EQ(roundHalfEven(std::nan("")), 0);
    EXPECT_EQ(roundHalfEven(1e30), std::numeric_limits<qint64>::max());
    EXPECT_EQ(roundHalfEven(-1e30), std::numeric_limits<qint64>::min());
}

TEST(NumericEditArithmetic, DecimalValuesAreHeldWithElevenSignificantDigits)
{
    // 0.1f widened to double is slightly more than 0.1, so 215 times it is not exactly 21.5, yet
    // the text still reads 21.5. -0.04 at one decimal prints 0.0 with no sign.
    EXPECT_EQ(decimalText(215 * double(0.1f), 1), QStringLiteral("21.5"));
    EXPECT_EQ(decimalText(215 * double(0.1f), 3), QStringLiteral("21.500"));
    EXPECT_EQ(decimalText(-0.04, 1), QStringLiteral("0.0"));
    EXPECT_EQ(decimalText(-3.5, 1), QStringLiteral("-3.5"));
    EXPECT_EQ(decimalText(4294967295.0, 0), QStringLiteral("4294967295"));
}
