#pragma once

#include "core/exception.h"
#include "page/persistent.h"

#include <QString>

// Raised by a radio item's value range text that is neither "n" nor "n-m".
class EMaskValueStr : public Exception
{
public:
    using Exception::Exception;
};

// A bit field of a 16-bit parameter, given by a mask text such as "00F0" or "XXXF" (X stands
// for a 0 digit). Several controls may show different fields of one parameter word; each
// extracts its field for display and places an edited value back into it:
//
//   word = mask.ClearField(word) | mask.Position(value);
//
// The field must be one unbroken run of bits. A mask that never got a text has no bits.
class TParamMask : public TPersistent
{
    PAGE_CLASS

public:
    static constexpr int MaxTextLength = 15;

    // Throws Exception("Illegal param mask string :" + text) for a text that is not hexadecimal
    // (X and x count as 0) or whose bits are not contiguous, and EConvertError for a value
    // beyond 32 bits; either way the mask stays as it was. A text that is empty after removing
    // spaces and leading "$" is stored but keeps the bits.
    virtual void SetMaskStr(const QString &text);
    // The field's value in word.
    virtual qint32 Extract(qint32 word) const;
    // value placed at the field's position, cut to the field's bits.
    virtual qint32 Position(qint32 value) const;
    // word with the field's bits cleared.
    virtual qint32 ClearField(qint32 word) const;

    // The text as stored: spaces and leading "$" removed, X kept.
    QString GetMaskStr() const { return m_text; }
    quint16 GetBits() const { return m_bits; }
    quint16 Inverse() const { return m_inverse; }
    int Shift() const { return m_shift; }
    // The largest value the field holds; 0xFFFF while the text is empty.
    qint32 MaxValue() const;

protected:
    QString m_text;
    quint16 m_bits = 0;
    quint16 m_inverse = 0;
    int m_shift = 0;
};

// A mask that treats its field as one on/off flag.
class TParamBitMask : public TParamMask
{
    PAGE_CLASS

public:
    // 1 when any bit of the field is set in word.
    qint32 Extract(qint32 word) const override;
    // All bits of the field for a non-zero value, none for 0.
    qint32 Position(qint32 value) const override;
    qint32 ClearField(qint32 word) const override;
};

// The 32-bit mask of a 32-bit parameter; the same rules with 32-bit bits.
class TParamMask32 : public TPersistent
{
    PAGE_CLASS

public:
    static constexpr int MaxTextLength = 15;

    virtual void SetMaskStr(const QString &text);
    virtual qint32 Extract(qint32 word) const;
    virtual qint32 Position(qint32 value) const;
    virtual qint32 ClearField(qint32 word) const;

    QString GetMaskStr() const { return m_text; }
    quint32 GetBits() const { return m_bits; }
    quint32 Inverse() const { return m_inverse; }
    int Shift() const { return m_shift; }
    // The largest value the field holds; -1 (all 32 bits) while the text is empty.
    qint32 MaxValue() const;

private:
    QString m_text;
    quint32 m_bits = 0;
    quint32 m_inverse = 0;
    int m_shift = 0;
};
