#pragma once

#include "controls/memorytextmouse.h"
#include "controls/pknumericedit.h"

// The numeric edit of a 16-bit parameter (or of one field of it, with a mask text): shows the
// value converted with Scale and Offset in one of six formats, colours its background by the
// answered state and the limits MinVal/MaxVal, and writes the operator's entry back. The Up and
// Down keys step the value by one and write at once; holding the right mouse button shows the
// parameter's memory texts as hint.
class TPKEdit : public TMemoryTextMouse<TPKNumericEdit>
{
    PAGE_CLASS

public:
    static constexpr float MaxScale = 10000.0f;

    TPKEdit();
    ~TPKEdit() override;

    TKivoParam &param() const { return static_cast<TKivoParam &>(source()); }

    TColor MaxColor() const { return m_maxColor; }
    void SetMaxColor(TColor color) { m_maxColor = color; }
    TColor MinColor() const { return m_minColor; }
    void SetMinColor(TColor color) { m_minColor = color; }
    float MaxVal() const { return m_maxVal; }
    void SetMaxVal(float value) { m_maxVal = value; }
    float MinVal() const { return m_minVal; }
    void SetMinVal(float value) { m_minVal = value; }

    void Write() override;

    // The background for a shown value: silent, above MaxVal, below MinVal or normal (the
    // limits are off while MinVal equals MaxVal).
    TColor backgroundFor(double shown) const;

protected:
    quint32 fieldMax() const override;
    FieldKind fieldKindFor(NumericEdit::TNumericType format) const override;
    void showSourceValue() override;
    void checkScale(float scale) const override;
    bool handleKey(QKeyEvent *event) override;
    TKivoParam &memoryTextSource() const override { return param(); }

private:
    TColor m_maxColor = clWindow;
    TColor m_minColor = clWindow;
    float m_maxVal = 0;
    float m_minVal = 0;
};
