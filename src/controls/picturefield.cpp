/*
 * A single-line numeric field whose input a PictureValidator limits to the picture mask.
 * fieldValue reads the text back as an integer in the picture's radix or as a float. showInteger
 * and showDecimal write the text through showText, which first widens the validator's allowed
 * length to the shown text. Colour and font changes end in applyColors, which rebuilds the palette
 * from paletteColors and exchanges background and font colour while inverted.
 */
#include "controls/picturefield.h"

#include "controls/picturemask.h"
#include "core/exception.h"
#include "core/rounding.h"
#include "toolkit/qtconvert.h"
#include "toolkit/widgetpalette.h"

#include <QFocusEvent>
#include <QFontMetrics>

using namespace NumericEdit;

const ClassInfo &TPictureField::staticClassInfo()
{
    static const ClassInfo info = ClassBuilder<TPictureField, TCustomEdit>("TPictureField").build();
    return info;
}

// The validator has the field as its QObject parent, so Qt deletes it with the field. textEdited
// fires only for the operator's typing, not for SetText, so program changes never reach
// fieldEdited.
TPictureField::TPictureField()
    : m_validator(new PictureValidator(this))
{
    setValidator(m_validator);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QObject::connect(this, &QLineEdit::textEdited, this, [this] { fieldEdited(); });
}

TPictureField::~TPictureField() = default;

const QString &TPictureField::pictureMask() const
{
    return m_validator->picture();
}

void TPictureField::setPictureMask(const QString &picture)
{
    // Only the first character is tested, and the throw comes before setPicture.
    if (picture.isEmpty() || !isPictureMaskChar(picture.front()))
        throw Exception(QStringLiteral("Wrong Picture Mask"));
    m_validator->setPicture(picture);
}

int TPictureField::fieldMaxLength() const
{
    return static_cast<int>(pictureMask().size());
}

double TPictureField::fieldValue() const
{
    const QString t = text().trimmed();
    if (m_fieldKind == FieldKind::Float) {
        bool ok = false;
        const double value = t.toDouble(&ok);
        return ok ? value : 0;
    }
    bool ok = false;
    // For the picture "KKKK" the radix is 16 and "1F" reads as 31. "12.5" fails here in radix 10,
    // and the fallback rounds it half-even to 12. A lone "-" fails both reads and gives 0.
    const qint64 value = t.toLongLong(&ok, pictureRadix(pictureMask()));
    if (ok)
        return double(value);
    // A decimal text in an integer field counts with its nearest integer.
    const double decimal = t.toDouble(&ok);
    return ok ? double(roundHalfEven(decimal)) : 0;
}

void TPictureField::showInteger(qint64 value)
{
    // QString::number writes hexadecimal letters in lower case: 255 gives "ff", shown as "FF" to
    // match what the validator lets the operator type.
    showText(QString::number(value, pictureRadix(pictureMask())).toUpper());
}

void TPictureField::showDecimal(double value, int decimals)
{
    showText(decimalText(value, decimals));
}

void TPictureField::showText(const QString &text)
{
    // With picture "99999" and a shown "123456", the allowed length becomes 6, so the operator can
    // still edit the six-character text.
    m_validator->setShownLength(static_cast<int>(text.size()));
    SetText(text);
}

void TPictureField::setInverted(bool inverted)
{
    if (inverted == m_inverted)
        return;
    m_inverted = inverted;
    applyColors();
}

void TPictureField::adjustHeight()
{
    if (!AutoSize() || BorderStyle() == 0)
        return;
    // With Ctl3D and a text height of 13 the field becomes 21 high.
    const int border = Ctl3D() ? 8 : 6;
    // The widget's own font, once it has the control's, has its metrics at hand.
    const QFont font = toQFont(*Font());
    // A separate QFontMetrics is built only when the widget's font differs from the control's.
    const int height = font == this->font() ? fontMetrics().height() : QFontMetrics(font).height();
    setControlSize(Width(), height + border);
}

void TPictureField::focusOutEvent(QFocusEvent *event)
{
    // The base handler runs first; fieldExit then fires only for a focus move to another control.
    TCustomEdit::focusOutEvent(event);
    // Leaving the window or opening a menu is no exit from the field.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        fieldExit();
}

void TPictureField::applyColor()
{
    TCustomEdit::applyColor();
    applyColors();
}

void TPictureField::applyFont()
{
    TCustomEdit::applyFont();
    applyColors();
    // While the page loads, only the colours are refreshed, and the height is not adjusted.
    if (!isLoading())
        adjustHeight();
}

void TPictureField::applyColors()
{
    updatePalette();
    update();
}

void TPictureField::paletteColors(PaletteColors &colors) const
{
    TCustomEdit::paletteColors(colors);
    const QColor background = toQColor(Color());
    const QColor foreground = toQColor(Font()->Color());
    // Base and Window take the same colour, so the frame area and the text area match in both
    // modes.
    colors.set(QPalette::Base, m_inverted ? foreground : background);
    colors.set(QPalette::Window, m_inverted ? foreground : background);
    colors.set(QPalette::Text, m_inverted ? background : foreground);
}
