/*
 * Checks and decodes hexadecimal bit masks and parses the G.S.P.MASK address of the alarm output.
 * isValid and check demand four upper-case digits with contiguous set bits. field is looser: it
 * accepts any hexadecimal number up to 16 bits, contiguous or not. AlarmOutput::parse splits the
 * text, checks the three decimal parts with decimal and the mask with check, and additionally
 * requires exactly one set bit. Every rejection ends in wrongOutputString's exception.
 */
#include "supervision/alarmaddress.h"

#include "core/exception.h"
#include "core/messages.h"

#include <QStringList>
#include <bit>

namespace AlarmMask {

bool isValid(const QString &text)
{
    if (text.size() != 4)
        return false;
    const bool digits = std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F');
    });
    if (!digits)
        return false;
    const quint32 bits = text.toUInt(nullptr, 16);
    // Zero returns early because countr_zero(0) is 32, and shifting a 32-bit value by 32 is
    // undefined.
    if (bits == 0)
        return true;
    // Contiguous: shifted down to its lowest bit, the mask is one run of ones.
    const quint32 run = bits >> std::countr_zero(bits);
    // A run of ones plus one is a single carried bit with nothing in common with the run. For
    // "00F0" the run is 0xF, and 0xF & 0x10 is 0, so the mask is valid. For "0101" the run is
    // 0x101, and 0x101 & 0x102 is 0x100, so it fails.
    return (run & (run + 1)) == 0;
}

bool check(const QString &text)
{
    if (isValid(text))
        return true;
    showMessage(MsgKind::Error, QStringLiteral("Wrong MaskValue"));
    return false;
}

std::optional<Field> field(const QString &text)
{
    bool ok = false;
    const uint bits = text.trimmed().toUInt(&ok, 16);
    if (!ok || bits > 0xFFFF)
        return std::nullopt;
    Field f;
    if (bits != 0) {
        // For "00F0" the shift is 4 and the mask 0x0F. A zero text keeps the defaults, mask 0 and
        // shift 0.
        f.shift = std::countr_zero(bits);
        f.mask = quint16(bits >> f.shift);
    }
    return f;
}

} // namespace AlarmMask

namespace {

// A decimal number of digits only, within [low, high].
std::optional<quint16> decimal(const QString &text, uint low, uint high)
{
    // Signs, blanks and an empty part are rejected before conversion. toUInt's ok flag then
    // catches values too large to convert.
    if (text.isEmpty() ||
        !std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const uint value = text.toUInt(&ok, 10);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return quint16(value);
}

[[noreturn]] void wrongOutputString()
{
    throw Exception(QStringLiteral("Wrong OutputString"));
}

} // namespace

AlarmOutput AlarmOutput::parse(const QString &text)
{
    if (text.isEmpty())
        return {};
    const QStringList parts = text.split(u'.');
    // Fewer than four parts throws. Parts after the fourth are ignored, so "1.2.300.0001.9" parses
    // as "1.2.300.0001".
    if (parts.size() < 4)
        wrongOutputString();
    const std::optional<quint16> group = decimal(parts[0], 0, 63);
    const std::optional<quint16> station = decimal(parts[1], 1, 63);
    const std::optional<quint16> parameter = decimal(parts[2], 0, 0xFFFF);
    if (!group || !station || !parameter)
        wrongOutputString();
    const QString &maskText = parts[3];
    if (!AlarmMask::check(maskText))
        wrongOutputString();
    const uint mask = maskText.toUInt(nullptr, 16);
    // check accepts a contiguous run such as "0003", but the output is a single bit, so only masks
    // like "0001" or "8000" pass here.
    if (!std::has_single_bit(mask))
        wrongOutputString();
    AlarmOutput output;
    output.text = text;
    output.group = *group;
    output.station = *station;
    output.parameter = *parameter;
    output.mask = quint16(mask);
    return output;
}
