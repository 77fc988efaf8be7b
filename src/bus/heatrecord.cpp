/*
 * Decodes the raw answer records of two heat-meter interfaces, 820 and 840, into one HeatRecord of
 * raw numbers, then formats that record into display texts with units and the local decimal
 * separator. The 820 record keeps one hex digit in the low four bits of each character, and the
 * 840 record keeps little-endian bytes. Decimal counts are packed two bits per value: energy or
 * power in bits 0–1, volume or flow in bits 2–3.
 */
#include "bus/heatrecord.h"

#include <QLocale>

namespace {

// A number of the 820 record: digits (low four bits of each character) at the given positions,
// least significant first, each worth 16 times the one before.
double hexDigits(const QByteArray &record, int first, int count)
{
    double value = 0;
    // Works from the most significant position down. For example, the characters '3' and '1' at
    // first and first+1 give 1*16+3 = 19.
    for (int i = first + count - 1; i >= first; --i)
        value = value * 16 + (record.at(i) & 0x0F);
    return value;
}

// A number of the 840 record: bytes at the given positions, least significant first.
double littleEndian(const QByteArray &record, int first, int count)
{
    double value = 0;
    // Same scheme in base 256: the bytes 0x10 and 0x02 give 2*256+16 = 528.
    for (int i = first + count - 1; i >= first; --i)
        value = value * 256 + static_cast<quint8>(record.at(i));
    return value;
}

HeatRecord decode820(const QByteArray &r)
{
    const auto d = [&r](int i) { return qint32(r.at(i) & 0x0F); };
    HeatRecord h;
    h.version = d(0);
    h.energy = hexDigits(r, 34, 6);
    h.flow = hexDigits(r, 18, 3);
    // The first version of the interface keeps volume and power in each other's places.
    if (h.version == 0) {
        h.volume = hexDigits(r, 40, 6);
        h.power = hexDigits(r, 24, 3);
    } else {
        h.volume = hexDigits(r, 24, 6);
        h.power = hexDigits(r, 40, 3);
    }
    h.forwardTemp = hexDigits(r, 2, 4);
    h.returnTemp = hexDigits(r, 6, 4);
    h.tempDiff = hexDigits(r, 10, 4);
    // The error code is only taken when bit 1 of character 17 is set. The digit at position 2 is
    // then the code, otherwise the code is 0.
    h.errorCode = (d(17) & 2) ? d(2) : 0;
    h.unitFlags = d(52);
    h.energyVolumeDecimals = d(53);
    h.powerFlowDecimals = d(54);
    return h;
}

HeatRecord decode840(const QByteArray &r)
{
    const auto b = [&r](int i) { return qint32(static_cast<quint8>(r.at(i))); };
    HeatRecord h;
    h.version = b(0);
    h.errorCode = b(57);
    h.energy = littleEndian(r, 30, 4);
    h.volume = littleEndian(r, 38, 4);
    h.flow = littleEndian(r, 71, 2);
    h.power = littleEndian(r, 69, 2);
    h.forwardTemp = littleEndian(r, 58, 2);
    h.returnTemp = littleEndian(r, 60, 2);
    h.tempDiff = littleEndian(r, 62, 2);
    // Bits 0 and 2 of byte 65 become the values 1 and 2, which energyUnit reads as kWh and GJ.
    // With neither bit set the unit is MWh.
    h.unitFlags = ((b(65) & 1) ? 1 : 0) + ((b(65) & 4) ? 2 : 0);
    // Byte 66 gives the energy decimals in bits 0–1 and byte 67 gives the volume decimals in bits
    // 2–3, the same packing the 820 record keeps in a single digit.
    h.energyVolumeDecimals = ((b(67) & 3) << 2) | (b(66) & 3);
    h.powerFlowDecimals = ((b(74) & 3) << 2) | (b(73) & 3);
    return h;
}

QString energyUnit(qint32 unitFlags)
{
    switch (unitFlags & 3) {
    case 0:
        return QStringLiteral("MWh");
    case 1:
        return QStringLiteral("kWh");
    default:
        return QStringLiteral("GJ");
    }
}

} // namespace

HeatRecord DecodeHeatRecord(int kind, const QByteArray &record)
{
    // An unknown kind, or a record shorter than its kind needs, gives a default HeatRecord instead
    // of reading past the end.
    if (kind == HeatRecordKind820 && record.size() >= HeatRecordLength820)
        return decode820(record);
    if (kind == HeatRecordKind840 && record.size() >= HeatRecordLength840)
        return decode840(record);
    return {};
}

QString HeatTexts::text(TKvHeatDataType type) const
{
    switch (type) {
    case TKvHeatDataType::Version_Nr:
        return version;
    case TKvHeatDataType::Energy:
        return energy;
    case TKvHeatDataType::Power:
        return power;
    case TKvHeatDataType::Volume:
        return volume;
    case TKvHeatDataType::Flow:
        return flow;
    case TKvHeatDataType::Forward_Temp:
        return forwardTemp;
    case TKvHeatDataType::Return_Temp:
        return returnTemp;
    case TKvHeatDataType::Temp_Diff:
        return tempDiff;
    case TKvHeatDataType::Error_Code:
        return errorCode;
    }
    return {};
}

HeatTexts formatHeatRecord(const HeatRecord &record, const QString &decimalSeparator)
{
    const QString degrees = QStringLiteral(" \u00B0C");
    const auto temperature = [&](double value) {
        // Temperatures arrive in hundredths of a degree. With '.' as separator, a raw 6543 becomes
        // " 65.43 °C".
        return heatValueText(value * 0.01, 2, decimalSeparator) + degrees;
    };
    const int energyDecimals = record.energyVolumeDecimals & 3;
    const int volumeDecimals = (record.energyVolumeDecimals & 12) / 4;
    const int powerDecimals = record.powerFlowDecimals & 3;
    const int flowDecimals = (record.powerFlowDecimals & 12) / 4;

    HeatTexts texts;
    // %2d pads single digits to two characters, so version 3 gives " 3".
    texts.version = QString::asprintf("%2d", record.version);
    texts.errorCode = QString::asprintf("%2d", record.errorCode);
    texts.forwardTemp = temperature(record.forwardTemp);
    texts.returnTemp = temperature(record.returnTemp);
    texts.tempDiff = temperature(record.tempDiff);
    // For example, energy 123456 with 2 energy decimals and unit flags 1 gives "1234.56 kWh".
    texts.energy =
        heatValueText(heatValue(record.energy, energyDecimals), energyDecimals, decimalSeparator) +
        u' ' + energyUnit(record.unitFlags);
    texts.volume =
        heatValueText(heatValue(record.volume, volumeDecimals), volumeDecimals, decimalSeparator);
    texts.power =
        heatValueText(heatValue(record.power, powerDecimals), powerDecimals, decimalSeparator) +
        u' ' + ((record.unitFlags & 4) ? QStringLiteral("MW") : QStringLiteral("kW"));
    texts.flow =
        heatValueText(heatValue(record.flow, flowDecimals), flowDecimals, decimalSeparator);
    return texts;
}

HeatTexts formatHeatRecord(const HeatRecord &record)
{
    // Uses the default QLocale's decimal point, so the same record can read differently under
    // other locale settings.
    return formatHeatRecord(record, QLocale().decimalPoint());
}

double heatValue(double value, int decimals)
{
    double divisor = 1;
    // Divides by 10 to the power of decimals. A count of 0 leaves the value unchanged.
    for (int i = 0; i < decimals; ++i)
        divisor *= 10;
    return value / divisor;
}

QString heatValueText(double value, int decimals, const QString &decimalSeparator)
{
    // Pads the text to at least six characters. The first '.' is swapped for the separator, and a
    // text without a point (0 decimals) is returned as it is.
    QString text = QString::asprintf("%6.*f", decimals, value);
    const qsizetype point = text.indexOf(u'.');
    if (point >= 0)
        text.replace(point, 1, decimalSeparator);
    return text;
}
