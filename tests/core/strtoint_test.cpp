/*
 * tryStrToInt parses text into a 32-bit integer and reports success, while strToInt throws
 * EConvertError on failure. Accepted forms are an optional sign, decimal, and "$" or "0x" hex. Hex
 * up to $FFFFFFFF is taken as a bit pattern, so it gives -1. Decimal beyond INT32_MAX is refused,
 * and negative magnitudes go down to 2^31 in either base.
 */
#include "core/exception.h"

#include <gtest/gtest.h>

TEST(StrToInt, AcceptsTheRunTimeLibrarySyntax)
{
    const struct
    {
        const char *text;
        bool ok;
        qint32 value;
    } cases[] = {
        {"12", true, 12},
        {"-7", true, -7},
        {"+3", true, 3},
        {"$FF", true, 255},
        {"0x10", true, 16},
        {"-$10", true, -16},
        {"$FFFFFFFF", true, -1},
        {"2147483647", true, INT32_MAX},
        {"2147483648", false, 0},
        {"", false, 0},
        {"a", false, 0},
        {"1a", false, 0},
        {"$", false, 0},
        {"--1", false, 0},
        // The most negative integer, written either way; one beyond it is refused.
        {"-2147483648", true, INT32_MIN},
        {"-2147483649", false, 0},
        {"-$80000000", true, INT32_MIN},
        {"-$80000001", false, 0},
        {"-$FFFFFFFF", false, 0},
        {"-0x80000000", true, INT32_MIN},
    };
    for (const auto &c : cases) {
        qint32 v = 0;
        // The value is compared only for accepted cases, so what a failed parse leaves in v is not
        // checked.
        EXPECT_EQ(tryStrToInt(QString::fromLatin1(c.text), v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    EXPECT_THROW(strToInt(QStringLiteral("x")), EConvertError);
}
