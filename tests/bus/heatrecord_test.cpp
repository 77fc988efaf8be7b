/*
 * Checks that heat meter records of the 820 kind, one digit per character, and of the 840 kind,
 * little-endian bytes, decode into the record fields. Unknown kinds and short input must decode to
 * an empty record. Formatting must give fixed-width texts with decimals, units and the locale's
 * separator. The test records are built from position-value lists by the heat record helpers.
 */
#include "bus/heatrecord.h"
#include "support/heatrecords.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// 123456 = 0x1E240 in the digits of an 820 record, least significant first.
QByteArray record820(int version)
{
    // Only the version at position 0 varies, so the same digits can be decoded under both layouts.
    return heatRecord820({{0, version}, {2, 3},  {3, 9},    {4, 5},  {5, 1}, // forward 0x1593
                          {6, 0},       {7, 4},  {8, 1},                     // return 0x140
                          {10, 5},      {11, 1},                             // difference 0x15
                          {17, 2},                                           // error flag
                          {18, 0xA},    {19, 2},                             // flow 0x2A
                          {24, 7},      {25, 1}, {26, 0},   {27, 0}, {28, 0}, {29, 0}, {34, 0},
                          {35, 4},      {36, 2}, {37, 0xE}, {38, 1}, {39, 0}, {40, 3}, {41, 2},
                          {42, 1},      {43, 0}, {44, 0},   {45, 0}, {52, 1}, {53, 6}, {54, 9}});
}

class LocaleGuard
{
public:
    // m_saved is initialized before this body runs, so it holds the default locale that was in
    // force, and the destructor restores it even when an expectation fails.
    explicit LocaleGuard(const QLocale &locale) { QLocale::setDefault(locale); }
    ~LocaleGuard() { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};

} // namespace

TEST(DecodeHeatRecord, Record820CountsTheLowFourBitsOfEachCharacter)
{
    const HeatRecord later = DecodeHeatRecord(HeatRecordKind820, record820(1));
    EXPECT_EQ(later.version, 1);
    EXPECT_EQ(later.energy, 123456);
    EXPECT_EQ(later.flow, 0x2A);
    EXPECT_EQ(later.volume, 0x17);
    EXPECT_EQ(later.power, 0x123);
    EXPECT_EQ(later.forwardTemp, 0x1593);
    EXPECT_EQ(later.returnTemp, 0x140);
    EXPECT_EQ(later.tempDiff, 0x15);
    EXPECT_EQ(later.errorCode, 3) << "the error flag in digit 17 shows digit 2";
    EXPECT_EQ(later.unitFlags, 1);
    EXPECT_EQ(later.energyVolumeDecimals, 6);
    EXPECT_EQ(later.powerFlowDecimals, 9);

    // Version 0 keeps volume and power in each other's places.
    const HeatRecord first = DecodeHeatRecord(HeatRecordKind820, record820(0));
    EXPECT_EQ(first.volume, 0x123);
    EXPECT_EQ(first.power, 0x17);
}

TEST(DecodeHeatRecord, Record840IsLittleEndianBytes)
{
    const QByteArray record =
        heatRecord(HeatRecordLength840,
                   {{0, 2},     {30, 1},    {31, 0},    {32, 0},    {33, 1},    {38, 0x10},
                    {39, 0x27}, {57, 9},    {58, 0x8C}, {59, 0x1B}, {60, 0x10}, {61, 0x0E},
                    {62, 0x7C}, {63, 0x0D}, {65, 5},    {66, 2},    {67, 1},    {69, 0xFA},
                    {70, 0},    {71, 0x4B}, {72, 0},    {73, 1},    {74, 2}});
    const HeatRecord h = DecodeHeatRecord(HeatRecordKind840, record);
    EXPECT_EQ(h.version, 2);
    EXPECT_EQ(h.energy, 16777217.0) << "bytes 1, 0, 0, 1";
    EXPECT_EQ(h.volume, 10000);
    EXPECT_EQ(h.errorCode, 9);
    EXPECT_EQ(h.forwardTemp, 7052);
    EXPECT_EQ(h.returnTemp, 3600);
    EXPECT_EQ(h.tempDiff, 3452);
    EXPECT_EQ(h.unitFlags, 3);
    EXPECT_EQ(h.energyVolumeDecimals, 6);
    EXPECT_EQ(h.powerFlowDecimals, 9);
    EXPECT_EQ(h.power, 250);
    EXPECT_EQ(h.flow, 75);
}

TEST(DecodeHeatRecord, UnknownKindsAndShortRecordsGiveZeros)
{
    const QByteArray full = heatRecord(HeatRecordLength840, {{0, 7}, {30, 9}});
    // Kinds other than the two known ones, and records cut below full length, all compare equal to
    // a default HeatRecord.
    EXPECT_EQ(DecodeHeatRecord(2, full), HeatRecord());
    EXPECT_EQ(DecodeHeatRecord(-1, full), HeatRecord());
    EXPECT_EQ(DecodeHeatRecord(HeatRecordKind840, full.left(74)), HeatRecord());
    EXPECT_EQ(DecodeHeatRecord(HeatRecordKind820, record820(1).left(66)), HeatRecord());
}

TEST(FormatHeatRecord, NumbersInSixCharactersWithTheirDecimalsAndUnits)
{
    HeatRecord r;
    r.version = 3;
    r.errorCode = 12;
    r.energy = 123456;
    // The low two bits hold the energy decimals (2) and the bits from 2 up hold the volume
    // decimals (1), so energy 123456 shows as 1234.56 and volume 1234 shows as 123.4.
    r.energyVolumeDecimals = 2 | (1 << 2);
    r.unitFlags = 1;
    r.volume = 1234;
    r.power = 250;
    r.flow = 75;
    // Power gets one decimal and flow gets two, so 250 becomes 25.0 and 75 becomes 0.75.
    r.powerFlowDecimals = 1 | (2 << 2);
    r.forwardTemp = 6543;
    r.returnTemp = 512;
    r.tempDiff = 0;
    const HeatTexts t = formatHeatRecord(r, QStringLiteral("."));
    EXPECT_EQ(t.version, QStringLiteral(" 3"));
    EXPECT_EQ(t.errorCode, QStringLiteral("12"));
    // Numbers are right-aligned in six characters, as in " 123.4", while the wider 1234.56 is not
    // cut; the temperatures take two decimals here, so 6543 becomes 65.43.
    EXPECT_EQ(t.energy, QStringLiteral("1234.56 kWh"));
    EXPECT_EQ(t.volume, QStringLiteral(" 123.4"));
    EXPECT_EQ(t.power, QStringLiteral("  25.0 kW"));
    EXPECT_EQ(t.flow, QStringLiteral("  0.75"));
    EXPECT_EQ(t.forwardTemp, QStringLiteral(" 65.43 \u00B0C"));
    EXPECT_EQ(t.returnTemp, QStringLiteral("  5.12 \u00B0C"));
    EXPECT_EQ(t.tempDiff, QStringLiteral("  0.00 \u00B0C"));
    // text() returns the field that matches the given TKvHeatDataType.
    EXPECT_EQ(t.text(TKvHeatDataType::Energy), t.energy);
    EXPECT_EQ(t.text(TKvHeatDataType::Error_Code), t.errorCode);
    EXPECT_EQ(t.text(TKvHeatDataType::Temp_Diff), t.tempDiff);
}

TEST(FormatHeatRecord, EnergyAndPowerUnitsFollowTheUnitFlags)
{
    // Flag 1 gives kWh instead of MWh, flag 2 gives GJ and wins over flag 1 (value 3), and flag 4
    // switches power from kW to MW.
    const struct
    {
        qint32 unitFlags;
        const char *energy;
        const char *power;
    } cases[] = {
        {0, "    42 MWh", "     7 kW"}, {1, "    42 kWh", "     7 kW"},
        {2, "    42 GJ", "     7 kW"},  {3, "    42 GJ", "     7 kW"},
        {4, "    42 MWh", "     7 MW"},
    };
    for (const auto &c : cases) {
        HeatRecord r;
        r.energy = 42;
        r.power = 7;
        r.unitFlags = c.unitFlags;
        const HeatTexts t = formatHeatRecord(r, QStringLiteral("."));
        EXPECT_EQ(t.energy, QLatin1String(c.energy)) << c.unitFlags;
        EXPECT_EQ(t.power, QLatin1String(c.power)) << c.unitFlags;
    }
}

TEST(FormatHeatRecord, TheLocalesDecimalSeparatorReplacesThePoint)
{
    HeatRecord r;
    r.energy = 123456;
    r.energyVolumeDecimals = 2;
    r.unitFlags = 1;
    // An explicit separator replaces the point.
    EXPECT_EQ(formatHeatRecord(r, QStringLiteral(",")).energy, QStringLiteral("1234,56 kWh"));

    const LocaleGuard german(QLocale(QLocale::German, QLocale::Germany));
    // Without one, the default locale's separator is used, which is the comma under German.
    EXPECT_EQ(formatHeatRecord(r).energy, QStringLiteral("1234,56 kWh"));
}
