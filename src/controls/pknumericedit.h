#pragma once

#include "bus/boundsource.h"
#include "bus/kivoparam.h"
#include "controls/numerictype.h"
#include "controls/picturefield.h"

#include <memory>

// What the 16- and 32-bit numeric edits share: the parameter source and its link, the number
// format with scale, offset and decimals, the picture mask built from the parameter's field,
// and the entry cycle.
//
// The edit shows the source's value whenever the source reports, unless the operator is
// editing: the first change the operator makes inverts the colours and holds off the reports
// until the entry is committed (the focus leaves the field, or Enter) or abandoned (Escape,
// which shows the module's value again). A commit writes the entry through the source.
//
// While a page is read the edit counts as editing, so that nothing is shown before Loaded.
class TPKNumericEdit : public TPictureField
{
    PAGE_CLASS

public:
    ~TPKNumericEdit() override;

    TKivoParamBase &source() const { return m_bound.source(); }
    TDataLink &link() { return m_bound.link(); }

    QString ParamMaskStr() const { return m_bound->GetParamMaskStr(); }
    TColor SilentColor() const { return m_silentColor; }
    void SetSilentColor(TColor color) { m_silentColor = color; }
    qint32 NumericType() const { return m_numericType; }
    // A new format switches the field between integer and floating-point entry and rebuilds
    // the picture mask (which may throw "Wrong Picture Mask").
    void SetNumericType(qint32 type);
    float Scale() const { return m_scale; }
    void SetScale(float scale);
    qint32 Decimals() const { return m_decimals; }
    void SetDecimals(qint32 decimals);
    qint32 Offset() const { return m_offset; }
    void SetOffset(qint32 offset) { m_offset = offset; }

    // The background taken from Color when loading finished.
    TColor NormalColor() const { return m_normalColor; }
    // The operator has changed the text and not yet committed it.
    bool Editing() const { return m_editing; }

    void Loaded() override;

    // The link's OnChange: the address text into the hint, or the source's value into the
    // field unless the operator is editing.
    void Display();
    // The link's OnUpdate, and the end of an entry: the field's value to the parameter.
    // Throws Exception("Value above max value") for a value its field cannot hold, after
    // showing the source's value again; nothing is written then.
    virtual void Write() = 0;

    // Ends an entry: the colours back, then the write; the text is selected when the field
    // has the focus.
    void Commit();
    // Abandons an entry: the colours back and the source's value shown again.
    void Escape();

protected:
    TPKNumericEdit(std::unique_ptr<TKivoParamBase> source, bool wide);

    NumericEdit::TNumericType format() const { return NumericEdit::TNumericType(m_numericType); }
    // The largest value of the parameter's field: all ones without a mask text.
    virtual quint32 fieldMax() const = 0;
    virtual FieldKind fieldKindFor(NumericEdit::TNumericType format) const = 0;
    // The source's value (its field, with the mask) in the field and the background.
    virtual void showSourceValue() = 0;
    // Refuses a scale the edit cannot use; the default takes any.
    virtual void checkScale(float scale) const {}
    // Keys an edit handles beyond Enter and Escape; true when the key was used.
    virtual bool handleKey(QKeyEvent *event) { return false; }

    void rebuildPictureMask();
    void startEditing();
    void selectAllWhenFocused();
    void setBackground(TColor color) { SetColor(color); }

    void fieldEdited() override;
    void fieldExit() override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    TBoundSource<TKivoParamBase> m_bound;
    bool m_wide;
    TColor m_silentColor = clRed;
    qint32 m_numericType = NumericEdit::ntUnsigned;
    float m_scale = 1.0f;
    qint32 m_decimals = 0;
    qint32 m_offset = 0;
    TColor m_normalColor = clWindow;
    bool m_editing = true;
};
