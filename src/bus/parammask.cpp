#include "bus/parammask.h"

#include "page/classinfo.h"

#include <bit>
#include <optional>

namespace {

// The mask text as stored: cut to its maximum length, every space and the leading "$" removed.
QString cleanMaskText(const QString &cut)
{
    QString text = cut;
    text.remove(u' ');
    const auto firstKept =
        std::find_if(text.cbegin(), text.cend(), [](QChar c) { return c != u'$'; });
    return text.mid(firstKept - text.cbegin());
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

bool bitsContiguous(quint32 bits)
{
    if (bits == 0)
        return true;
    const quint32 run = bits >> std::countr_zero(bits);
    return (run & (run + 1)) == 0;
}

// The bits of a cleaned, non-empty mask text, cut to width. cut is the text as given, for the
// message.
quint32 maskBits(const QString &cleaned, const QString &cut, quint32 width)
{
    const auto illegal = [&cut] {
        return Exception(QStringLiteral("Illegal param mask string :") + cut);
    };
    QString digits = cleaned;
    digits.replace(u'X', u'0').replace(u'x', u'0');
    if (!std::all_of(digits.cbegin(), digits.cend(), isHexDigit))
        throw illegal();
    // Every digit counts: a text of the full length must not lose its last digit to the "$".
    const quint32 bits = quint32(strToInt(QLatin1Char('$') + digits)) & width;
    if (!bitsContiguous(bits))
        throw illegal();
    return bits;
}

// The bits of text, or nullopt when the text is empty after cleaning (the mask keeps its
// bits). Nothing is changed when it throws.
std::optional<quint32> parseMask(const QString &text, int maxLength, quint32 width,
                                 QString &storedText)
{
    const QString cut = text.left(maxLength);
    const QString cleaned = cleanMaskText(cut);
    if (cleaned.isEmpty()) {
        storedText = cleaned;
        return std::nullopt;
    }
    const quint32 bits = maskBits(cleaned, cut, width);
    storedText = cleaned;
    return bits;
}

int lowestBit(quint32 bits, int current)
{
    return bits == 0 ? current : std::countr_zero(bits);
}

} // namespace

// --- TParamMask -----------------------------------------------------------------------------

const ClassInfo &TParamMask::staticClassInfo()
{
    static const ClassInfo info = ClassBuilder<TParamMask, TPersistent>("TParamMask").build();
    return info;
}

void TParamMask::SetMaskStr(const QString &text)
{
    const std::optional<quint32> bits = parseMask(text, MaxTextLength, 0xFFFF, m_text);
    if (!bits)
        return;
    m_bits = quint16(*bits);
    m_shift = lowestBit(m_bits, m_shift);
    m_inverse = quint16(~m_bits);
}

qint32 TParamMask::Extract(qint32 word) const
{
    return qint32((quint32(word) & m_bits) >> m_shift);
}

qint32 TParamMask::Position(qint32 value) const
{
    // Cut to the field: a value too large for it must not spill into the neighbouring bits.
    return qint32((quint32(value) << m_shift) & m_bits);
}

qint32 TParamMask::ClearField(qint32 word) const
{
    return word & m_inverse;
}

qint32 TParamMask::MaxValue() const
{
    return m_text.isEmpty() ? 0xFFFF : m_bits >> m_shift;
}

// --- TParamBitMask --------------------------------------------------------------------------

const ClassInfo &TParamBitMask::staticClassInfo()
{
    static const ClassInfo info = ClassBuilder<TParamBitMask, TParamMask>("TParamBitMask").build();
    return info;
}

qint32 TParamBitMask::Extract(qint32 word) const
{
    return (quint32(word) & m_bits) != 0 ? 1 : 0;
}

qint32 TParamBitMask::Position(qint32 value) const
{
    return value != 0 ? m_bits : 0;
}

qint32 TParamBitMask::ClearField(qint32 word) const
{
    return word & quint16(~m_bits);
}

// --- TParamMask32 ---------------------------------------------------------------------------

const ClassInfo &TParamMask32::staticClassInfo()
{
    static const ClassInfo info = ClassBuilder<TParamMask32, TPersistent>("TParamMask32").build();
    return info;
}

void TParamMask32::SetMaskStr(const QString &text)
{
    const std::optional<quint32> bits = parseMask(text, MaxTextLength, 0xFFFFFFFF, m_text);
    if (!bits)
        return;
    m_bits = *bits;
    m_shift = lowestBit(m_bits, m_shift);
    m_inverse = ~m_bits;
}

qint32 TParamMask32::Extract(qint32 word) const
{
    return qint32((quint32(word) & m_bits) >> m_shift);
}

qint32 TParamMask32::Position(qint32 value) const
{
    return qint32((quint32(value) << m_shift) & m_bits);
}

qint32 TParamMask32::ClearField(qint32 word) const
{
    return qint32(quint32(word) & m_inverse);
}

qint32 TParamMask32::MaxValue() const
{
    return m_text.isEmpty() ? -1 : qint32(m_bits >> m_shift);
}
