#pragma once

#include <QString>
#include <optional>

// The bit masks of alarm points and the address of the A-alarm output bit.
namespace AlarmMask {

// True for exactly four characters 0-9 or A-F (upper case) whose set bits are contiguous;
// "0000" is valid.
bool isValid(const QString &text);

// The mask check of the alarm output and of the point editors: false, after "Wrong MaskValue"
// in an error message box, when text is not valid.
bool check(const QString &text);

// The field a mask selects: the mask shifted right to its lowest set bit. "0001" gives mask 1
// and shift 0, "00F0" 15 and 4, "FFFF" 65535 and 0, "0000" 0 and 0.
struct Field
{
    quint16 mask = 0;
    int shift = 0;
};

// The field of a mask text read as a hexadecimal number of at most 16 bits; none when the text
// is no such number (an empty text, for example), which leaves the point unevaluated.
std::optional<Field> field(const QString &text);

} // namespace AlarmMask

// The A-alarm output: one bit of a module's RAM parameter that is set while an unacknowledged
// A-alarm of the component's table waits with the alarm box showing. Written G.S.P.MASK, for
// example "1.2.300.0001".
struct AlarmOutput
{
    QString text;
    quint16 group = 0;
    quint16 station = 0;
    quint16 parameter = 0;
    quint16 mask = 0;

    bool isOn() const { return !text.isEmpty(); }

    // Reads G.S.P.MASK: the text is split at every "." into four parts (anything after a
    // fourth "." is dropped); G a decimal number 0-63, S 1-63, P 0-65535, MASK passing the mask
    // check with exactly one bit. An empty text switches the output off. Throws
    // Exception("Wrong OutputString") otherwise, after "Wrong MaskValue" for a malformed mask.
    static AlarmOutput parse(const QString &text);
};
