/*
 * Backs the 16-bit numeric edit of a TKivoParam. It turns the parameter's word, or its masked
 * field, into text by format, Scale and Offset, and turns an entry back into a word.
 * showSourceValue and Write both end by choosing the background with backgroundFor. The Up and
 * Down keys step the text and commit through the base class's Commit, as Enter does.
 */
#include "controls/pkedit.h"

#include "controls/addresshint.h"
#include "controls/handlerguard.h"
#include "core/exception.h"
#include "core/rounding.h"
#include "toolkit/publish.h"

#include <QKeyEvent>

using namespace NumericEdit;

const ClassInfo &TPKEdit::staticClassInfo()
{
    using C = TPKEdit;
    // Built once, on the first call. The limit colours and values are registered with their
    // accessors; the rest are republished by name.
    static const ClassInfo info = [] {
        ClassBuilder<C, TPKNumericEdit> b("TPKEdit");
        publishEach(b,
                    {"KivoBus", "StationAddress", "ParameterNr", "CommType", "MemoryType",
                     "GroupAddress", "ParamMaskStr", "MainAddress", "MainMemType", "SilentColor"});
        b.color("MaxColor", &C::MaxColor, &C::SetMaxColor);
        b.color("MinColor", &C::MinColor, &C::SetMinColor);
        b.floating("MaxVal", &C::MaxVal, &C::SetMaxVal);
        b.floating("MinVal", &C::MinVal, &C::SetMinVal);
        publishEach(b,
                    {"NumericType", "Scale", "Decimals", "Offset", "BorderStyle", "Color", "Font"});
        publishParentColorToVisible(b);
        return b.build();
    }();
    return info;
}

TPKEdit::TPKEdit()
    : TMemoryTextMouse(std::make_unique<TKivoParam>(), false)
{
    SetWidth(60);
}

TPKEdit::~TPKEdit() = default;

quint32 TPKEdit::fieldMax() const
{
    // Cut to the low 16 bits, so the field's largest value never reaches past the parameter's
    // word.
    return quint32(param().Mask()->MaxValue()) & 0xFFFF;
}

TPictureField::FieldKind TPKEdit::fieldKindFor(TNumericType format) const
{
    return isDecimalFormat(format) ? FieldKind::Float : FieldKind::Integer;
}

void TPKEdit::checkScale(float scale) const
{
    if (scale > MaxScale)
        throw Exception(QStringLiteral("Scale above max value"));
}

TColor TPKEdit::backgroundFor(double shown) const
{
    if (param().ErrorFlag() != 0)
        return SilentColor();
    // Equal limits, such as both at their default of 0, switch the limit colours off.
    if (m_minVal == m_maxVal)
        return NormalColor();
    const float v = float(shown);
    if (v > m_maxVal)
        return m_maxColor;
    if (v < m_minVal)
        return m_minColor;
    return NormalColor();
}

void TPKEdit::showSourceValue()
{
    qint32 raw = param().GetValue();
    if (!ParamMaskStr().isEmpty())
        raw = param().Mask()->Extract(raw);
    const quint16 word = quint16(raw);
    const double scale = Scale();
    double shown = 0;
    switch (format()) {
    case ntUnsigned:
    case ntSigned: {
        // Only the low 16 bits count, and the signed formats read them as two's complement. So
        // 0xFFFF with Scale 10 and Offset 5 shows -1 * 10 + 5 = -5.
        const double value = format() == ntSigned ? double(qint16(word)) : double(word);
        const qint64 v = roundHalfEven(value * scale) + Offset();
        showInteger(v);
        shown = double(v);
        break;
    }
    case ntDecimal:
    case ntSignedDecimal: {
        const double value = format() == ntSignedDecimal ? double(qint16(word)) : double(word);
        shown = heldDecimal(value * scale + Offset());
        showDecimal(shown, Decimals());
        break;
    }
    case ntHexadecimal:
    case ntBinary:
        // Hexadecimal and binary show the raw word, and the limits are then compared with it.
        showInteger(word);
        shown = word;
        break;
    }
    setBackground(backgroundFor(shown));
}

void TPKEdit::Write()
{
    const double entered = fieldValue();
    // Hexadecimal and binary entries are the raw field, as they are shown: no scale or offset.
    const bool raw = format() == ntHexadecimal || format() == ntBinary;
    // Undoes the display conversion: entry 25 with Offset 5 and Scale 0.5 gives (25 - 5) / 0.5 =
    // 40.
    const qint64 x = raw ? roundHalfEven(entered) : roundHalfEven((entered - Offset()) / Scale());
    const bool masked = !ParamMaskStr().isEmpty();
    const qint64 highest = fieldMax();
    // A negative entry fits only a signed format over the whole word; anywhere else it would
    // spill into the bits beside the field.
    const bool signedWord =
        (format() == ntSigned || format() == ntSignedDecimal) && highest == 0xFFFF;
    const qint64 lowest = signedWord ? -32768 : 0;
    if (x > highest || x < lowest) {
        // Puts the source's value and its background back before throwing, so the refused text
        // does not stay in the field.
        showSourceValue();
        throw Exception(x < lowest ? QStringLiteral("Value below min value")
                                   : QStringLiteral("Value above max value"));
    }
    // A negative signed entry becomes its two's complement word once cut to 16 bits, so -1 is
    // written as 0xFFFF.
    qint32 word = qint32(x);
    if (masked) {
        const TParamMask &mask = *param().Mask();
        // The entry goes into its field, and every other bit keeps the parameter's current Value.
        word = (mask.Position(word) | mask.ClearField(param().Value())) & 0xFFFF;
    } else {
        word &= 0xFFFF;
    }
    param().SetValue(word);
    setBackground(backgroundFor(entered));
    selectAllWhenFocused();
}

bool TPKEdit::handleKey(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Up && event->key() != Qt::Key_Down)
        return false;
    const int step = event->key() == Qt::Key_Up ? 1 : -1;
    if (fieldKind() == FieldKind::Float)
        showDecimal(fieldValue() + step, Decimals());
    else
        showInteger(qint64(fieldValue()) + step);
    // Commit returns at once unless the edit is editing, so the step first enters the editing
    // state.
    startEditing();
    runGuarded([this] { Commit(); });
    return true;
}
