#pragma once

#include "controls/numerictype.h"

#include <QString>
#include <QValidator>

// The picture masks of the numeric edits: one character per position a number may take,
//
//   9  a decimal digit            i  a decimal digit or the sign
//   #  a digit or the sign of a number with a decimal point
//   K  a hexadecimal digit        b  a binary digit            .  the decimal point
//
// An edit builds its picture from the largest value its parameter field holds, so that the
// operator cannot type more digits than the field can take.
namespace NumericEdit {

bool isPictureMaskChar(QChar c);

// The picture of format for a field whose largest value is maxValue: the format's template
// shortened from its end while maxValue is below base^e (e starting at the template's
// exponent and going down with every character dropped), then the sign place of ntSigned and
// the decimals of the decimal formats. wide selects the templates of 32-bit parameters. The
// result is empty for maxValue 0, which no picture can show.
QString buildPictureMask(TNumericType format, quint32 maxValue, int decimals, bool wide);

// The radix the picture's digits are read in: 16 for K, 2 for b, otherwise 10.
int pictureRadix(const QString &picture);

// Lets the operator type only what the picture allows: its characters, a sign only in front,
// one decimal point with at most the picture's decimals, hexadecimal digits in upper case,
// and no more characters than the picture has. A longer text is accepted up to
// allowedLength(), the length of the value the field shows, so that a shown value wider than
// the picture can still be corrected.
class PictureValidator : public QValidator
{
public:
    using QValidator::QValidator;

    void setPicture(const QString &picture) { m_picture = picture; }
    const QString &picture() const { return m_picture; }
    void setShownLength(int length) { m_shownLength = length; }
    int allowedLength() const;

    State validate(QString &input, int &pos) const override;

private:
    QString m_picture;
    int m_shownLength = 0;
};

} // namespace NumericEdit
