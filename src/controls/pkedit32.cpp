#include "controls/pkedit32.h"

#include "core/exception.h"
#include "core/rounding.h"
#include "toolkit/publish.h"

#include <limits>

using namespace NumericEdit;

const ClassInfo &TPKEdit32::staticClassInfo()
{
    static const ClassInfo info = [] {
        ClassBuilder<TPKEdit32, TPKNumericEdit> b("TPKEdit32");
        publishEach(b,
                    {"KivoBus", "StationAddress", "ParameterNr", "CommType", "MemoryType",
                     "GroupAddress", "ParamMaskStr", "MainAddress", "MainMemType", "NumericType",
                     "Scale", "Decimals", "Offset", "SilentColor", "BorderStyle", "Color", "Font"});
        publishParentColorToVisible(b);
        return b.build();
    }();
    return info;
}

TPKEdit32::TPKEdit32()
    : TPKNumericEdit(std::make_unique<TKivoParam32>(), true)
{
    SetWidth(100);
}

TPKEdit32::~TPKEdit32() = default;

quint32 TPKEdit32::fieldMax() const
{
    return quint32(param().Mask()->MaxValue());
}

TPictureField::FieldKind TPKEdit32::fieldKindFor(TNumericType format) const
{
    // An unsigned 32-bit value does not fit a signed integer: it is entered as a float.
    return format == ntUnsigned || isDecimalFormat(format) ? FieldKind::Float : FieldKind::Integer;
}

void TPKEdit32::showSourceValue()
{
    setBackground(param().ErrorFlag() != 0 ? SilentColor() : NormalColor());
    qint32 raw = param().GetValue();
    if (!ParamMaskStr().isEmpty())
        raw = param().Mask()->Extract(raw);
    showField(quint32(raw));
}

void TPKEdit32::showField(quint32 field)
{
    const double scale = Scale();
    switch (format()) {
    case ntUnsigned:
        showDecimal(double(field) * scale + Offset(), 0);
        break;
    case ntDecimal:
        showDecimal(double(field) * scale + Offset(), Decimals());
        break;
    case ntSigned:
        showInteger(roundHalfEven(double(qint32(field)) * scale) + Offset());
        break;
    case ntSignedDecimal:
        showDecimal(double(qint32(field)) * scale + Offset(), Decimals());
        break;
    case ntHexadecimal:
    case ntBinary:
        showInteger(field);
        break;
    }
}

quint32 TPKEdit32::entryWord(TNumericType format, double x)
{
    if (format == ntSigned || format == ntSignedDecimal) {
        const double lowest = std::numeric_limits<qint32>::min();
        const double highest = std::numeric_limits<qint32>::max();
        return quint32(qint32(roundHalfEven(std::clamp(x, lowest, highest))));
    }
    const double highest = std::numeric_limits<quint32>::max();
    return quint32(roundHalfEven(std::clamp(x, 0.0, highest)));
}

void TPKEdit32::Write()
{
    const double entered = fieldValue();
    // Hexadecimal and binary entries are the raw field, as they are shown: no scale or offset.
    const bool raw = format() == ntHexadecimal || format() == ntBinary;
    const double x = raw ? entered : (entered - Offset()) / double(Scale());
    const bool masked = !ParamMaskStr().isEmpty();
    const TParamMask32 &mask = *param().Mask();
    // A mask over all 32 bits has no largest value to hold an entry against.
    const qint32 highest = mask.MaxValue();
    const bool narrow = masked && highest > 0;
    // Only a signed format over the whole word holds a negative value; elsewhere it would be
    // written as 0 or spill into the bits beside the field.
    const bool signedWord = !narrow && (format() == ntSigned || format() == ntSignedDecimal);
    if ((x < 0 && !signedWord) || (narrow && x > highest)) {
        showSourceValue();
        throw Exception(x < 0 ? QStringLiteral("Value below min value")
                              : QStringLiteral("Value above max value"));
    }
    const quint32 field = entryWord(format(), x);
    showField(field);
    const qint32 word =
        masked ? mask.Position(qint32(field)) | mask.ClearField(param().Value()) : qint32(field);
    param().SetValue(word);
    selectAllWhenFocused();
}
