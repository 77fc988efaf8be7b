/*
 * Draws shapes that show whether a module answers. TPKModuleShape binds a TKivoModule source and
 * colours its brush by the source's error flag. When painting, it centres the text that a
 * subclass's shapeText returns. Each change the source reports goes through sourceChanged:
 * AddressHint may take the report, and otherwise the shape is recoloured and repainted. Loaded
 * passes the control's hint to the source and keeps the loaded colour. TPKSilentModule and
 * TPKVersion differ in their text; TPKVersion also differs in its width and text colour.
 */
#include "controls/modulecontrols.h"

#include "bus/bindingproperties.h"
#include "controls/addresshint.h"
#include "core/runstate.h"
#include "toolkit/qtconvert.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

QPoint centredTextOrigin(const QSize &controlSize, const QSize &textSize)
{
    // Each half is rounded down by integer division. A 36x28 control with a 20x13 text gives
    // (18-10, 14-6) = (8, 8), and a 21-pixel-wide text also gives 8. A text larger than the
    // control gets a negative origin.
    return {controlSize.width() / 2 - textSize.width() / 2,
            controlSize.height() / 2 - textSize.height() / 2};
}

// --- TPKModuleShape -------------------------------------------------------------------------

const ClassInfo &TPKModuleShape::staticClassInfo()
{
    using C = TPKModuleShape;
    static const ClassInfo info = [] {
        ClassBuilder<C, TShape> b("TPKModuleShape");
        b.publish("Shape", stRoundRect).publish("Height", 28).publish("Width", 36);
        bindingProperties(b, &C::m_bound).kivoBus().mainAddress().stationAddress().groupAddress();
        b.color("SilentColor", &C::SilentColor, &C::SetSilentColor, clRed);
        // Declared black while the constructor makes it green: black cannot be kept.
        b.color("NotSilentColor", &C::NotSilentColor, &C::SetNotSilentColor, clBlack);
        return b.build();
    }();
    return info;
}

TPKModuleShape::TPKModuleShape()
{
    SetShape(stRoundRect);
    SetBounds(Left(), Top(), 36, 28);
    SetSilentColor(clRed);
    SetNotSilentColor(clGreen);
    // Silent until the module's first answer.
    m_bound->SetErrorFlag(1);
    // Each change the bound source reports comes back through sourceChanged.
    m_bound.onChange([this] { sourceChanged(); });
}

TPKModuleShape::~TPKModuleShape() = default;

void TPKModuleShape::SetSilentColor(TColor color)
{
    m_silentColor = color;
    // The silent colour is also the text colour returned by the base textColor. TPKVersion
    // overrides textColor with its font's colour, so there this setting does not change the text.
    m_textColor = color;
    updateBrush();
    update();
}

void TPKModuleShape::SetNotSilentColor(TColor color)
{
    m_notSilentColor = color;
    updateBrush();
}

TColor TPKModuleShape::fillColor() const
{
    // Silent needs both a nonzero error flag and a running page. While no page runs, the shape
    // shows NotSilentColor even with the flag of 1 set in the constructor.
    if (m_bound->ErrorFlag() != 0 && runState().pageRunning)
        return m_silentColor;
    return m_notSilentColor;
}

void TPKModuleShape::Loaded()
{
    TShape::Loaded();
    m_bound->prepareForControl(Hint());
    // The colour loaded from the page is kept as NormalColor. The fill itself comes from the
    // brush, which updateBrush sets.
    m_normalColor = Color();
    updateBrush();
}

QFont TPKModuleShape::textFont() const
{
    return toQFont(*Font());
}

QColor TPKModuleShape::textColor() const
{
    return toQColor(m_textColor);
}

void TPKModuleShape::sourceChanged()
{
    // A report that AddressHint::take consumes ends here, with no recolour and no repaint.
    if (AddressHint::take(*this, m_bound.source()))
        return;
    updateBrush();
    update();
}

void TPKModuleShape::updateBrush()
{
    Brush()->SetColor(fillColor());
}

void TPKModuleShape::paintEvent(QPaintEvent *event)
{
    TShape::paintEvent(event);
    const QString text = shapeText();
    // With no text, no painter is made and the shape stays as TShape drew it.
    if (text.isEmpty())
        return;
    QPainter painter(this);
    painter.setFont(textFont());
    const QFontMetrics metrics(painter.font());
    // The box is the text's advance width by the font's line height. Drawing into it aligned left
    // and top at the centred origin puts the text in the middle.
    const QSize textSize(metrics.horizontalAdvance(text), metrics.height());
    painter.setPen(textColor());
    painter.drawText(QRect(centredTextOrigin(size(), textSize), textSize),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

void TPKModuleShape::mouseDoubleClickEvent(QMouseEvent *event)
{
    TShape::mouseDoubleClickEvent(event);
    // The base handler runs for every button. Only a left double click asks the module at once
    // instead of waiting for the next poll.
    if (event->button() == Qt::LeftButton)
        m_bound->EnquireNow();
}

// --- TPKSilentModule ------------------------------------------------------------------------

const ClassInfo &TPKSilentModule::staticClassInfo()
{
    static const ClassInfo info =
        ClassBuilder<TPKSilentModule, TPKModuleShape>("TPKSilentModule").build();
    return info;
}

TPKSilentModule::TPKSilentModule() = default;

QString TPKSilentModule::shapeText() const
{
    // A silent module shows only its fill. An answering one shows the first three characters of
    // EnquiryText; left() returns a shorter text whole.
    if (source().ErrorFlag() != 0)
        return {};
    return source().EnquiryText().left(ShownCharacters);
}

// --- TPKVersion -----------------------------------------------------------------------------

const ClassInfo &TPKVersion::staticClassInfo()
{
    using C = TPKVersion;
    static const ClassInfo info = ClassBuilder<C, TPKModuleShape>("TPKVersion")
                                      .publish("Width", 180)
                                      .publish("Font")
                                      .string("SilentString", &C::SilentString, &C::SetSilentString)
                                      .build();
    return info;
}

TPKVersion::TPKVersion()
{
    // Keeps the position and sets the 180-pixel width that the class info publishes. The height of
    // 28 is the same as the base shape's.
    SetBounds(Left(), Top(), 180, 28);
}

void TPKVersion::SetSilentString(const QString &text)
{
    m_silentString = text;
    update();
}

QString TPKVersion::shapeText() const
{
    // Unlike TPKSilentModule, a silent module here shows SilentString. Either text is drawn in the
    // font's colour (textColor below), not in SilentColor.
    if (source().ErrorFlag() != 0)
        return m_silentString;
    return source().EnquiryText().left(ShownCharacters);
}

QColor TPKVersion::textColor() const
{
    return toQColor(Font()->Color());
}
