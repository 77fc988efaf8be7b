#pragma once

#include "page/typeinfo.h"
#include "toolkit/edits.h"

// The numeric entry field of the program's dialogs (dial window, communication settings,
// module memory): not bound to the bus, it keeps a value between a minimum and a maximum,
// shows it in a number format, lets through only the keys a number needs and checks the entry
// when the operator leaves the field.
namespace NumInp {

// Value names as the page files store them. Byte, Shortint, Word, Integer and Longint are
// integer types; the others floating-point types.
enum TDataType
{
    dtByte,
    dtDouble,
    dtExtended,
    dtInteger,
    dtLongint,
    dtReal,
    dtShortint,
    dtSingle,
    dtWord
};
const EnumInfo &dataTypeEnum();

// The display formats of the field (not those of the numeric edits of a page).
enum TNumericType
{
    ntGeneral,
    ntExponent,
    ntFixed
};
const EnumInfo &numericTypeEnum();

bool isIntegerType(TDataType type);
// The lowest and highest value of a data type.
long double lowestOf(TDataType type);
long double highestOf(TDataType type);

} // namespace NumInp

class TCustomNumInp : public TCustomEdit
{
    PAGE_CLASS

public:
    TCustomNumInp();
    ~TCustomNumInp() override;

    NumInp::TDataType Datatype() const { return m_dataType; }
    // An integer type also sets the general format; the limits and the value are brought into
    // the type's range.
    void SetDatatype(NumInp::TDataType type);
    qint16 Decimals() const { return m_decimals; }
    void SetDecimals(qint16 decimals);
    // Significant digits shown, and the longest text the field takes.
    qint16 Digits() const { return m_digits; }
    void SetDigits(qint16 digits);
    long double Max() const { return m_max; }
    // Brought into the type's range and not below Min; a value above it comes down to it.
    void SetMax(long double max);
    long double Min() const { return m_min; }
    // Brought into the type's range and not above Max; a value below it comes up to it.
    void SetMin(long double min);
    NumInp::TNumericType NumericType() const { return m_numericType; }
    // For floating-point types only; setting the format the field already has returns it to
    // the general format.
    void SetNumericType(NumInp::TNumericType type);
    long double Value() const { return m_value; }
    // Taken when the range check passes (which tells the operator otherwise).
    void SetValue(long double value);
    bool Validate() const { return m_validate; }
    // Switched on with a value outside Min..Max, the value becomes Min.
    void SetValidate(bool validate);

    // The value as each data type, rounded for integer types; 0 outside the type's range.
    quint8 AsByte() const;
    qint8 AsShortint() const;
    quint16 AsWord() const;
    qint16 AsInteger() const;
    qint32 AsLongint() const;
    float AsSingle() const;
    double AsDouble() const;
    long double AsExtended() const;

    // The range check: passes when Validate is off or Min <= x <= Max; otherwise tells the
    // operator "Value must be between Min and Max".
    bool CheckRange(long double x) const;
    // The check on leaving the field: the text must be a number within the range. On success
    // the number becomes the value and is shown again; otherwise the operator has been told
    // and the text is selected. Dialogs call it before they use the value.
    bool CheckEntry();
    // Whether a typed character gets into the field.
    bool AcceptsCharacter(QChar ch) const;

    // Shows the value in the field's format.
    void Refresh();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void clampToType();
    void keepFocus();
    void setMaxLengthOfTyping(qint16 length);

    NumInp::TDataType m_dataType = NumInp::dtExtended;
    qint16 m_decimals = 2;
    qint16 m_digits = 12;
    long double m_max = 0;
    long double m_min = 0;
    NumInp::TNumericType m_numericType = NumInp::ntGeneral;
    long double m_value = 0;
    bool m_validate = true;
    bool m_checking = false;
};

class TNumInp : public TCustomNumInp
{
    PAGE_CLASS
};
