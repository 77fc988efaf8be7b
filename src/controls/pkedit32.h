#pragma once

#include "controls/pknumericedit.h"

// The numeric edit of a 32-bit parameter (the parameter and the next one as high and low
// word): the formats, scale and offset of TPKEdit without limits. Entries beyond the 32-bit
// range are cut to its ends and the field then shows what was written.
class TPKEdit32 : public TPKNumericEdit
{
    PAGE_CLASS

public:
    TPKEdit32();
    ~TPKEdit32() override;

    TKivoParam32 &param() const { return static_cast<TKivoParam32 &>(source()); }

    void Write() override;

    // The word written for an entry x (already freed of scale and offset): unsigned formats
    // keep 0 .. 4294967295, signed ones -2147483648 .. 2147483647.
    static quint32 entryWord(NumericEdit::TNumericType format, double x);

protected:
    quint32 fieldMax() const override;
    FieldKind fieldKindFor(NumericEdit::TNumericType format) const override;
    void showSourceValue() override;

private:
    // Shows a field value of the parameter in the edit's format.
    void showField(quint32 field);
};
