/*
 * Builds the picture masks of the numeric edits and checks the operator's typing against them.
 * buildPictureMask takes a per-format template and shortens it until it fits the largest value. It
 * then adds the sign place or the decimals. pictureRadix reads the radix from the picture's first
 * character. PictureValidator::validate derives radix, sign place and allowed decimals from the
 * picture and tests each typed character.
 */
#include "controls/picturemask.h"

#include <cmath>

namespace NumericEdit {

namespace {

struct PictureTemplate
{
    QString characters;
    int base;
    int exponent;
};

PictureTemplate pictureTemplate(TNumericType format, bool wide)
{
    switch (format) {
    case ntUnsigned:
        return wide ? PictureTemplate{QString(10, u'#'), 10, 9}
                    : PictureTemplate{QString(5, u'9'), 10, 4};
    case ntSigned:
        return wide ? PictureTemplate{QString(10, u'i'), 10, 9}
                    : PictureTemplate{QString(5, u'i'), 10, 4};
    case ntDecimal:
    case ntSignedDecimal:
        return wide ? PictureTemplate{QString(13, u'#'), 10, 9}
                    : PictureTemplate{QString(6, u'#'), 10, 4};
    case ntHexadecimal:
        return wide ? PictureTemplate{QString(8, u'K'), 16, 7}
                    : PictureTemplate{QString(4, u'K'), 16, 3};
    case ntBinary:
        return wide ? PictureTemplate{QString(32, u'b'), 2, 31}
                    : PictureTemplate{QString(16, u'b'), 2, 15};
    }
    // An unlisted format gives an empty template, so buildPictureMask returns an empty picture.
    return {};
}

bool isDigitIn(QChar c, int radix)
{
    switch (radix) {
    case 16:
        return c.isDigit() || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
    case 2:
        return c == u'0' || c == u'1';
    default:
        return c >= u'0' && c <= u'9';
    }
}

} // namespace

bool isPictureMaskChar(QChar c)
{
    return QStringView(u"9i#Kb.").contains(c);
}

QString buildPictureMask(TNumericType format, quint32 maxValue, int decimals, bool wide)
{
    PictureTemplate t = pictureTemplate(format, wide);
    QString picture = t.characters;
    int exponent = t.exponent;
    // ntUnsigned narrow, maxValue 255: "99999" with exponent 4 is cut to "9999" (255<10^4), then
    // to "999" (255<10^3), and stops since 255≥10^2. For maxValue 0 the exponent runs below zero,
    // 0 stays below every power, and the picture empties.
    while (!picture.isEmpty() && double(maxValue) < std::pow(double(t.base), exponent)) {
        picture.chop(1);
        --exponent;
    }
    if (picture.isEmpty())
        return picture;
    // Narrow ntSigned with maxValue 255 gives "iii" plus "i", so "iiii".
    if (format == ntSigned)
        picture += u'i';
    // ntDecimal with three places and decimals 2 gives "###.##".
    if (isDecimalFormat(format) && decimals > 0)
        picture += u'.' + QString(decimals, u'#');
    return picture;
}

int pictureRadix(const QString &picture)
{
    if (picture.startsWith(u'K'))
        return 16;
    if (picture.startsWith(u'b'))
        return 2;
    return 10;
}

int PictureValidator::allowedLength() const
{
    return std::max(static_cast<int>(m_picture.size()), m_shownLength);
}

QValidator::State PictureValidator::validate(QString &input, int &pos) const
{
    if (input.size() > allowedLength())
        return Invalid;
    const int radix = pictureRadix(m_picture);
    const bool signAllowed = m_picture.startsWith(u'i') || m_picture.startsWith(u'#');
    const qsizetype point = m_picture.indexOf(u'.');
    // For "###.##" the point is at 3 and the size is 6, so 2 decimals are allowed.
    const qsizetype decimalsAllowed = point < 0 ? 0 : m_picture.size() - point - 1;
    // The input is changed in place, so the field keeps the upper-case text.
    if (radix == 16)
        input = input.toUpper();

    bool seenPoint = false;
    qsizetype decimals = 0;
    for (qsizetype i = 0; i < input.size(); ++i) {
        const QChar c = input[i];
        if ((c == u'-' || c == u'+') && i == 0 && signAllowed)
            continue;
        // A second point falls through to isDigitIn and makes the text Invalid.
        if (c == u'.' && point >= 0 && !seenPoint) {
            seenPoint = true;
            continue;
        }
        if (!isDigitIn(c, radix))
            return Invalid;
        // With 2 decimals allowed, "12.345" becomes Invalid at the 5.
        if (seenPoint && ++decimals > decimalsAllowed)
            return Invalid;
    }
    Q_UNUSED(pos);
    // An empty text, a lone sign or a lone point has no digit and is Intermediate, which the field
    // keeps while editing.
    const bool number =
        std::any_of(input.cbegin(), input.cend(), [radix](QChar c) { return isDigitIn(c, radix); });
    return number ? Acceptable : Intermediate;
}

} // namespace NumericEdit
