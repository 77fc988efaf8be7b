#include "gauges/valueformat.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace Gauges {

namespace {

// The sections of a format, split at ";" outside quoted text.
QStringList sections(const QString &format)
{
    QStringList result;
    QString current;
    QChar quote;
    for (const QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            result.append(current);
            current.clear();
            continue;
        }
        current.append(c);
    }
    result.append(current);
    return result;
}

struct SectionShape
{
    int integerPlaceholders = 0;
    int minIntegerDigits = 0; // placeholders from the first "0" to the decimal point
    int minDecimals = 0;      // up to the last "0" of the fraction
    int maxDecimals = 0;
    bool thousands = false;
};

SectionShape shapeOf(const QString &section)
{
    SectionShape shape;
    bool fraction = false;
    bool zeroSeen = false;
    QChar quote;
    for (const QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'.') {
            fraction = true;
        } else if (c == u',' && !fraction) {
            shape.thousands = true;
        } else if (c == u'0' || c == u'#') {
            if (fraction) {
                ++shape.maxDecimals;
                if (c == u'0')
                    shape.minDecimals = shape.maxDecimals;
            } else {
                ++shape.integerPlaceholders;
                zeroSeen = zeroSeen || c == u'0';
                if (zeroSeen)
                    ++shape.minIntegerDigits;
            }
        }
    }
    return shape;
}

// |value| rounded half away from zero to decimals places on its 15 significant digits: the
// integer digits without leading zeros ("" for 0) and exactly decimals fraction digits.
std::pair<QString, QString> decimalDigits(double value, int decimals)
{
    const QString scientific = QString::number(std::fabs(value), 'e', 14);
    const qsizetype e = scientific.indexOf(u'e');
    QString mantissa = scientific.left(e);
    mantissa.remove(u'.');
    const int exponent = scientific.mid(e + 1).toInt();
    // digits[k] has the weight 10^(exponent - k); pad so that every position down to
    // 10^-(decimals + 1) exists and every position up to 10^0.
    QString digits = mantissa;
    int firstWeight = exponent;
    if (firstWeight < 0) {
        digits.prepend(QString(-firstWeight, u'0'));
        firstWeight = 0;
    }
    const int wanted = firstWeight + decimals + 2; // through 10^-(decimals + 1)
    if (digits.size() < wanted)
        digits.append(QString(wanted - digits.size(), u'0'));
    const int keep = firstWeight + 1 + decimals;
    QString kept = digits.left(keep);
    if (digits.at(keep) >= u'5') {
        int i = keep - 1;
        for (; i >= 0; --i) {
            if (kept[i] == u'9') {
                kept[i] = u'0';
            } else {
                kept[i] = QChar(kept[i].unicode() + 1);
                break;
            }
        }
        if (i < 0)
            kept.prepend(u'1');
    }
    QString integer = kept.left(kept.size() - decimals);
    while (!integer.isEmpty() && integer.front() == u'0')
        integer.remove(0, 1);
    return {integer, kept.right(decimals)};
}

bool allZero(const QString &digits)
{
    return std::all_of(digits.begin(), digits.end(), [](QChar c) { return c == u'0'; });
}

QString applySection(const QString &section, double value, bool minus)
{
    const SectionShape shape = shapeOf(section);
    // Plain names rather than a structured binding, which the lambda below could not capture
    // with every compiler.
    std::pair<QString, QString> digits = decimalDigits(value, shape.maxDecimals);
    QString &integer = digits.first;
    QString &fraction = digits.second;
    while (fraction.size() > shape.minDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);
    if (integer.size() < shape.minIntegerDigits)
        integer.prepend(QString(shape.minIntegerDigits - integer.size(), u'0'));

    QString out;
    if (minus)
        out.append(u'-');
    const int digitCount = int(integer.size());
    // The digit of the integer part with the weight 10^r, with the separator that follows it.
    const auto emitDigit = [&](int r) {
        out.append(integer.at(digitCount - 1 - r));
        if (shape.thousands && r > 0 && r % 3 == 0)
            out.append(u',');
    };
    int placeholder = 0; // integer placeholders seen
    int fractionIndex = 0;
    bool inFraction = false;
    QChar quote;
    for (const QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out.append(c);
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'.' && !inFraction) {
            inFraction = true;
            if (!fraction.isEmpty())
                out.append(u'.');
        } else if (c == u',' && !inFraction) {
            // Placed with the digits.
        } else if (c == u'0' || c == u'#') {
            if (inFraction) {
                if (fractionIndex < fraction.size())
                    out.append(fraction.at(fractionIndex));
                ++fractionIndex;
                continue;
            }
            const int r = shape.integerPlaceholders - 1 - placeholder;
            if (placeholder == 0) {
                // Digits beyond the placeholders all go where the first one stands.
                for (int extra = digitCount - 1; extra > r; --extra)
                    emitDigit(extra);
            }
            if (r < digitCount)
                emitDigit(r);
            ++placeholder;
        } else {
            out.append(c);
        }
    }
    return out;
}

} // namespace

QString formatFloat(const QString &format, double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    const QStringList parts = sections(format);
    const QString &positive = parts.at(0);
    const QString negative = parts.size() > 1 && !parts.at(1).isEmpty() ? parts.at(1) : QString();
    const QString zero = parts.size() > 2 && !parts.at(2).isEmpty() ? parts.at(2) : QString();

    QString section = positive;
    bool minus = false;
    if (value < 0) {
        if (negative.isEmpty())
            minus = true;
        else
            section = negative;
    }
    const SectionShape shape = shapeOf(section);
    const auto [integer, fraction] = decimalDigits(value, shape.maxDecimals);
    // A value that shows as zero takes the zero section, and never a minus sign.
    if (integer.isEmpty() && allZero(fraction)) {
        if (!zero.isEmpty())
            return applySection(zero, 0.0, false);
        if (value < 0 && !negative.isEmpty())
            section = positive;
        return applySection(section, 0.0, false);
    }
    return applySection(section, value, minus);
}

QString decimalsFormat(int decimals)
{
    if (decimals <= 0)
        return QStringLiteral("#####0");
    if (decimals >= 7)
        return QStringLiteral("#####0.######");
    return QStringLiteral("#####0.") + QString(decimals - 1, u'#') + u'0';
}

QString widestFormatPart(const QString &format, const std::function<int(const QString &)> &width)
{
    const qsizetype semicolon = format.indexOf(u';');
    if (semicolon < 0)
        return format;
    const QString first = format.left(semicolon);
    const QString rest = format.mid(semicolon + 1);
    return width(first) > width(rest) ? first : rest;
}

} // namespace Gauges
