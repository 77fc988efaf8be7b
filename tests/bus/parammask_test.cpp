/*
 * Tests how TParamMask turns hex text into one contiguous bit field with its shift, inverse and
 * largest value, and how it extracts a field from a word and places a value into it. The text may
 * carry $, spaces and X digits, and a refused text throws and leaves the previous mask intact.
 * TParamBitMask narrows the field to a single flag bit, and TParamMask32 does the same work on 32
 * bits without dropping high digits.
 */
#include "bus/parammask.h"

#include <gtest/gtest.h>

namespace {

// One accepted text: what GetMaskStr gives back, the bits, the shift of the field's lowest bit,
// the bits outside the field, and the largest value, bits >> shift.
struct AcceptedMask
{
    const char *text;
    const char *stored;
    quint16 bits;
    int shift;
    quint16 inverse;
    qint32 maxValue;
};

} // namespace

TEST(ParamMask, AcceptedTextsGiveTheirField)
{
    // For 00F0: bits 0x00F0, lowest bit 4, inverse 0xFF0F, 0xF0 >> 4 = 15. Spaces and $ leave the
    // stored text, X counts as a 0 digit but is kept, and lowercase is accepted.
    const AcceptedMask cases[] = {
        {"00F0", "00F0", 0x00F0, 4, 0xFF0F, 15},
        {"XXF0", "XXF0", 0x00F0, 4, 0xFF0F, 15},
        {"xx0f", "xx0f", 0x000F, 0, 0xFFF0, 15},
        {"$00 F F", "00FF", 0x00FF, 0, 0xFF00, 255},
        {" $ $00FF", "00FF", 0x00FF, 0, 0xFF00, 255},
        {"$FFFF", "FFFF", 0xFFFF, 0, 0x0000, 0xFFFF},
        {"8000", "8000", 0x8000, 15, 0x7FFF, 1},
        // The 16-bit mask drops the high bits before the run test.
        {"1FFFF", "1FFFF", 0xFFFF, 0, 0x0000, 0xFFFF},
        {"F0F00", "F0F00", 0xF00, 8, 0xF0FF, 15},
        {"0", "0", 0x0000, 0, 0xFFFF, 0},
        // All fifteen digits count.
        {"00000000000FFFF", "00000000000FFFF", 0xFFFF, 0, 0x0000, 0xFFFF},
        {"000000000000F0000", "000000000000F00", 0x0F00, 8, 0xF0FF, 15},
        // Only the first fifteen characters are looked at.
        {"   00F0        G", "00F0", 0x00F0, 4, 0xFF0F, 15},
    };
    for (const AcceptedMask &c : cases) {
        TParamMask mask;
        ASSERT_NO_THROW(mask.SetMaskStr(QLatin1String(c.text))) << c.text;
        EXPECT_EQ(mask.GetMaskStr(), QLatin1String(c.stored)) << c.text;
        EXPECT_EQ(mask.GetBits(), c.bits) << c.text;
        EXPECT_EQ(mask.Shift(), c.shift) << c.text;
        EXPECT_EQ(mask.Inverse(), c.inverse) << c.text;
        EXPECT_EQ(mask.MaxValue(), c.maxValue) << c.text;
    }
}

TEST(ParamMask, ExtractsAndPlacesItsField)
{
    TParamMask mask;
    mask.SetMaskStr(QStringLiteral("00F0"));
    // 0x1234 & 0x00F0 is 0x30, and >> 4 gives 3; placing 9 into the cleared 0x1204 gives 0x1204 |
    // 0x90 = 0x1294.
    EXPECT_EQ(mask.Extract(0x1234), 3);
    EXPECT_EQ(mask.ClearField(0x1234) | mask.Position(9), 0x1294);

    mask.SetMaskStr(QStringLiteral("0"));
    // An all-zero mask extracts 0 from any word.
    for (const qint32 word : {0x0000, 0x1234, 0xFFFF})
        EXPECT_EQ(mask.Extract(word), 0) << word;
}

TEST(ParamMask, RefusedTextsKeepTheOldMask)
{
    const struct
    {
        const char *text;
        const char *message;
    } cases[] = {
        {"F0F0", "Illegal param mask string :F0F0"},
        {"101", "Illegal param mask string :101"},
        {"00G0", "Illegal param mask string :00G0"},
        {"$0 0-1", "Illegal param mask string :$0 0-1"},
        {"Y", "Illegal param mask string :Y"},
        // The message carries the text cut to 15 characters.
        {"G0F0F0F0F0F0F0F0F0F0", "Illegal param mask string :G0F0F0F0F0F0F0F"},
    };
    // Gaps (F0F0, 0x101) and characters other than hex digits, X, $ and spaces are refused with an
    // Exception naming the text, never with a conversion error, and the old 0F00 mask must stay in
    // full.
    for (const auto &c : cases) {
        TParamMask mask;
        mask.SetMaskStr(QStringLiteral("0F00"));
        try {
            mask.SetMaskStr(QLatin1String(c.text));
            ADD_FAILURE() << c.text << " accepted";
        } catch (const EConvertError &) {
            ADD_FAILURE() << c.text << " gave a conversion error";
        } catch (const Exception &e) {
            EXPECT_EQ(e.message(), QLatin1String(c.message));
        }
        EXPECT_EQ(mask.GetMaskStr(), QStringLiteral("0F00")) << c.text;
        EXPECT_EQ(mask.GetBits(), 0x0F00) << c.text;
        EXPECT_EQ(mask.Shift(), 8) << c.text;
        EXPECT_EQ(mask.Inverse(), 0xF0FF) << c.text;
    }
}

TEST(ParamMask, AValueBeyond32BitsIsAConversionErrorThatKeepsTheOldMask)
{
    TParamMask mask;
    mask.SetMaskStr(QStringLiteral("00F0"));
    // A value over 32 bits throws EConvertError instead, at both widths, and the old mask stays.
    EXPECT_THROW(mask.SetMaskStr(QStringLiteral("1FFFFFFFF")), EConvertError);
    EXPECT_EQ(mask.GetMaskStr(), QStringLiteral("00F0"));
    EXPECT_EQ(mask.GetBits(), 0x00F0);

    TParamMask32 mask32;
    mask32.SetMaskStr(QStringLiteral("FF00"));
    EXPECT_THROW(mask32.SetMaskStr(QStringLiteral("1FFFF0FFFF")), EConvertError);
    EXPECT_EQ(mask32.GetMaskStr(), QStringLiteral("FF00"));
    EXPECT_EQ(mask32.GetBits(), 0xFF00u);
}

TEST(ParamMask, AnEmptyTextKeepsTheBits)
{
    TParamMask fresh;
    fresh.SetMaskStr(QStringLiteral("  "));
    // A fresh mask has no bits, and blank text leaves it that way.
    EXPECT_EQ(fresh.GetBits(), 0);
    EXPECT_EQ(fresh.MaxValue(), 0xFFFF);

    for (const char *empty : {"", "   ", "$", " $ "}) {
        TParamMask mask;
        mask.SetMaskStr(QStringLiteral("00F0"));
        // Blank text, even a lone $, empties the stored text but keeps the earlier bits and shift.
        ASSERT_NO_THROW(mask.SetMaskStr(QLatin1String(empty))) << empty;
        EXPECT_EQ(mask.GetMaskStr(), QString()) << empty;
        EXPECT_EQ(mask.GetBits(), 0x00F0) << empty;
        EXPECT_EQ(mask.Shift(), 4) << empty;
        // An empty text means "no field" to the controls.
        EXPECT_EQ(mask.MaxValue(), 0xFFFF) << empty;
    }
}

TEST(ParamMask, ZeroBitsKeepTheShift)
{
    TParamMask mask;
    mask.SetMaskStr(QStringLiteral("0F00"));
    // With no set bits there is no lowest bit, so the shift stays at the earlier 8 while the
    // inverse becomes all ones.
    mask.SetMaskStr(QStringLiteral("XXXX"));
    EXPECT_EQ(mask.GetBits(), 0);
    EXPECT_EQ(mask.Shift(), 8);
    EXPECT_EQ(mask.Inverse(), 0xFFFF);
}

TEST(ParamBitMask, TreatsTheFieldAsOneFlag)
{
    TParamBitMask mask;
    mask.SetMaskStr(QStringLiteral("0004"));
    // The single bit reads as 1 or 0, and any nonzero value places it: 7 gives 0x0004, 0 gives
    // nothing.
    EXPECT_EQ(mask.Extract(0x0006), 1);
    EXPECT_EQ(mask.Extract(0x0003), 0);
    EXPECT_EQ(mask.Position(1), 0x0004);
    EXPECT_EQ(mask.Position(7), 0x0004);
    EXPECT_EQ(mask.Position(0), 0);
    EXPECT_EQ(mask.ClearField(0x0006), 0x0002);
    // 0005 has more than one bit and is refused; the flag stays at 0x0004.
    EXPECT_THROW(mask.SetMaskStr(QStringLiteral("0005")), Exception);
    EXPECT_EQ(mask.GetBits(), 0x0004);
}

TEST(ParamMask32, WorksOnAllThirtyTwoBits)
{
    TParamMask32 fresh;
    // A fresh 32-bit mask has no bits, and its largest value is -1, all 32 bits set.
    EXPECT_EQ(fresh.GetBits(), 0u);
    EXPECT_EQ(fresh.MaxValue(), -1);

    TParamMask32 mask;
    mask.SetMaskStr(QStringLiteral("$FFFFFFFF"));
    EXPECT_EQ(mask.GetMaskStr(), QStringLiteral("FFFFFFFF"));
    EXPECT_EQ(mask.GetBits(), 0xFFFFFFFFu);
    EXPECT_EQ(mask.MaxValue(), -1);
    // With all 32 bits the field is the whole word, so a negative word comes back unchanged.
    EXPECT_EQ(mask.Extract(-2), -2);

    mask.SetMaskStr(QStringLiteral("FFFF0000"));
    EXPECT_EQ(mask.Shift(), 16);
    EXPECT_EQ(mask.Inverse(), 0x0000FFFFu);
    EXPECT_EQ(mask.MaxValue(), 0xFFFF);
    // 0x89AB5678 >> 16 gives 0x89AB; replacing the high half with 0x1234 gives 0x12345678.
    EXPECT_EQ(mask.Extract(qint32(0x89AB5678)), 0x89AB);
    EXPECT_EQ(mask.ClearField(qint32(0x89AB5678)) | mask.Position(0x1234), 0x12345678);

    mask.SetMaskStr(QStringLiteral("80000000"));
    EXPECT_EQ(mask.MaxValue(), 1);
    EXPECT_EQ(mask.Extract(qint32(0x80000000)), 1);

    EXPECT_THROW(mask.SetMaskStr(QStringLiteral("F0F0")), Exception);
    EXPECT_EQ(mask.GetMaskStr(), QStringLiteral("80000000"));
    // No high bits are dropped: a gap above bit 15 is a gap.
    EXPECT_THROW(mask.SetMaskStr(QStringLiteral("10FFFF")), Exception);
}

TEST(ParamMask, AValuePlacedIntoItsFieldNeverReachesTheBitsBesideIt)
{
    struct Case
    {
        const char *text;
        qint32 word;
        qint32 value;
        qint32 merged;
    };
    // Position keeps only as many low bits of the value as the field holds: 20 is 0x14, whose low
    // nibble 4 gives 0x5648; -1 fills the field; 0x17 in F000 keeps 7, giving 0x7123; 3 in a
    // one-bit field keeps 1.
    const Case cases16[] = {
        {"00F0", 0x1234, 9, 0x1294},  {"00F0", 0x5678, 20, 0x5648},
        {"00F0", 0x1234, -1, 0x12F4}, {"F000", 0x5123, 0x17, 0x7123},
        {"0001", 0x0006, 3, 0x0007},  {"FFFF", 0x1234, 0x12345, 0x2345},
    };
    for (const Case &c : cases16) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.value));
        TParamMask mask;
        mask.SetMaskStr(QLatin1String(c.text));
        EXPECT_EQ(mask.ClearField(c.word) | mask.Position(c.value), c.merged);
        // Whatever the value, the placed bits stay inside the mask.
        EXPECT_EQ(mask.Position(c.value) & ~qint32(mask.GetBits()), 0);
    }
    // The 32-bit mask cuts the same way: 0x12345 in the high half keeps 0x2345, and -2 in 0000FF00
    // gives 0xFE over the untouched 01.
    const Case cases32[] = {
        {"FFFF0000", qint32(0x89AB5678), 0x1234, 0x12345678},
        {"FFFF0000", qint32(0x89AB5678), 0x12345, 0x23455678},
        {"0000FF00", qint32(0xFFFFFFF1), -1, qint32(0xFFFFFFF1)},
        {"0000FF00", 0x00000001, -2, 0x0000FE01},
    };
    for (const Case &c : cases32) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.value));
        TParamMask32 mask;
        mask.SetMaskStr(QLatin1String(c.text));
        EXPECT_EQ(mask.ClearField(c.word) | mask.Position(c.value), c.merged);
    }
}
