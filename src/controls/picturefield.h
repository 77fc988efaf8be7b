#pragma once

#include "toolkit/edits.h"

namespace NumericEdit {
class PictureValidator;
}

// The numeric entry field the product's edits are built on: a single-line field whose input
// is restricted by a picture mask (picturemask.h), that reads its text as an integer (in the
// picture's radix) or as a floating-point number, sizes its height to its font and can show
// itself with the background and font colours exchanged.
//
// Subclasses hear of the operator's changes (fieldEdited) and of the focus leaving the field
// for another control (fieldExit); changes made by the program through show...() are not
// reported.
class TPictureField : public TCustomEdit
{
    PAGE_CLASS

public:
    enum class FieldKind
    {
        Integer,
        Float
    };

    TPictureField();
    ~TPictureField() override;

    FieldKind fieldKind() const { return m_fieldKind; }
    void setFieldKind(FieldKind kind) { m_fieldKind = kind; }

    const QString &pictureMask() const;
    // Throws Exception("Wrong Picture Mask") for a picture that does not begin with a mask
    // character (an empty one included); the old picture stays.
    void setPictureMask(const QString &picture);
    // The most characters the operator may type: the picture's length.
    int fieldMaxLength() const;

    // The number in the text: a floating-point number in a float field, an integer in the
    // picture's radix in an integer field. An empty text or a lone sign is 0.
    double fieldValue() const;
    // Shows an integer in the picture's radix.
    void showInteger(qint64 value);
    // Shows a decimal number with the given decimals.
    void showDecimal(double value, int decimals);

    // While inverted the field shows its font colour as background and its colour as text.
    bool inverted() const { return m_inverted; }
    void setInverted(bool inverted);

    // The height that suits the font: its text height and the border.
    void adjustHeight();

protected:
    virtual void fieldEdited() {}
    virtual void fieldExit() {}

    void focusOutEvent(QFocusEvent *event) override;
    void applyColor() override;
    void applyFont() override;
    void paletteColors(PaletteColors &colors) const override;

private:
    void showText(const QString &text);
    void applyColors();

    FieldKind m_fieldKind = FieldKind::Integer;
    NumericEdit::PictureValidator *m_validator;
    bool m_inverted = false;
};
