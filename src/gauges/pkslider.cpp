/*
 * Implements a vertical and a horizontal slider as one class told apart by a flag; the two
 * subclasses only pass that flag and register themselves. A template publishes the properties,
 * adding the value bevel and value font only for the vertical slider and choosing the option enum
 * per class. layout measures fonts and scale, then asks the slider layout for the geometry of the
 * value box, names, two scales, trench and knob travel. paintAll draws the static parts, saves the
 * travel strip from the target image and draws the knob. Value changes repaint only that strip and
 * the value text, and the instrument binding carries values both to and from the bound parameter.
 */
#include "gauges/pkslider.h"

#include "gauges/drawing.h"
#include "gauges/gaugepaint.h"
#include "gauges/scalegeometry.h"
#include "toolkit/classicpaint.h"
#include "toolkit/publish.h"

#include <QPainter>

using namespace Gauges;

namespace {

const EnumInfo &vSliderOptionEnum()
{
    static const EnumInfo info{"TVSliderOption",
                               {"opBevelOuter", "opValue", "opName1", "opName2", "opScaleText"}};
    return info;
}

const EnumInfo &hSliderOptionEnum()
{
    static const EnumInfo info{"THSliderOption",
                               {"opBevelOuter", "opName1", "opName2", "opScaleText"}};
    return info;
}

} // namespace

// --- TPKCustomSlider ------------------------------------------------------------------------

const ClassInfo &TPKCustomSlider::staticClassInfo()
{
    static const ClassInfo info =
        ClassBuilder<TPKCustomSlider, TGaAnalogCControl>("TPKCustomSlider").build();
    return info;
}

template<class C> void TPKCustomSlider::publish(ClassBuilder<C, TPKCustomSlider> &b)
{
    // Decided at compile time from the class being published; only the vertical slider has a value
    // box.
    const bool vertical = std::is_same_v<C, TPKVSlider>;
    b.object("BevelOuter", &C::BevelOuter);
    if (vertical) {
        b.object("BevelValue", &C::BevelValue);
        b.object("FontValue", &C::FontValue);
    }
    b.integer("ButtonSize", &C::ButtonSize, &C::SetButtonSize);
    b.color("ColorTrench", &C::ColorTrench, &C::SetColorTrench);
    // The two classes number their options differently, so each gets its own enum, matching the
    // mapping in has.
    b.set("Options", vertical ? vSliderOptionEnum() : hSliderOptionEnum(), &C::Options,
          &C::SetOptions);
    b.object("ScaleSettings", &C::ScaleSettings);
    // The bound parameter's properties are published as the instrument's address.
    instrumentAddress(bindingProperties(b, &TPKCustomSlider::m_bound), true);
    bindingMapping(b, &C::binding, true);
    bindingColors(b, &C::binding, false);
    b.publishNoDefault("ShowHint");
}

TPKCustomSlider::TPKCustomSlider(bool vertical)
    : m_vertical(vertical)
    , m_bevelOuter(std::make_unique<TPKBevel>())
    , m_bevelValue(std::make_unique<TPKBevel>())
    , m_fontValue(std::make_unique<TFont>())
    , m_scale(std::make_unique<TScaleSettings>())
    , m_binding(std::make_unique<InstrumentBinding>(*this, m_bound, *SignalSettings()))
    , m_options(vertical ? 0x1F : 0x0F)
{
    // Default sizes: the vertical slider is tall and narrow, the horizontal one wide and low.
    if (vertical)
        SetBounds(Left(), Top(), 105, 289);
    else
        SetBounds(Left(), Top(), 313, 105);
    m_bevelOuter->SetSpacing(5);
    m_bevelOuter->SetWidth(2);
    m_bevelOuter->SetBevelLine(blOuter);
    m_bevelValue->SetStyle(bsLowered);
    m_bevelValue->SetWidth(2);
    m_bevelValue->SetColor(clBlack);
    m_bevelValue->SetSpacing(0);
    m_fontValue->SetName(QStringLiteral("System"));
    m_fontValue->SetSize(10);
    m_fontValue->SetColor(clLime);
    m_scale->SetDrawLine(false);
    m_scale->SetSubSteps(5);
    m_scale->Font()->SetSize(8);
    m_scale->labelFormat = QStringLiteral("#####0");
    if (vertical)
        SignalSettings()->SetValueFormat(QStringLiteral("#####0"));
    // A value from the bus moves the knob through SetValue, and a colour from the binding becomes
    // the trench colour.
    m_binding->showValue = [this](float value) { SetValue(value); };
    m_binding->setColor = [this](TColor color) { SetColorTrench(color); };
    SetShowHint(true);
    // Every change of a bevel, the value font or the scale settings leads to settingsChanged,
    // which lays the slider out and repaints it.
    for (TPKBevel *bevel : {m_bevelOuter.get(), m_bevelValue.get()})
        bevel->OnChange = [this] { settingsChanged(); };
    m_fontValue->onChange = [this] { settingsChanged(); };
    m_scale->OnChange = [this] { settingsChanged(); };
    ready();
}

TPKCustomSlider::~TPKCustomSlider() = default;

bool TPKCustomSlider::has(Part part) const
{
    int element = int(part);
    // The horizontal option set has no value element, so every element after BevelOuter moves down
    // one bit. Example: Name1 is element 2 for the vertical slider but bit 1 for the horizontal
    // one, matching its place in the horizontal enum.
    if (!m_vertical) {
        if (part == Part::Value)
            return false;
        if (part != Part::BevelOuter)
            --element;
    }
    return m_options & bit(element);
}

void TPKCustomSlider::SetButtonSize(qint32 size)
{
    // The stored size passes through clampButtonSize against the current width, so an out-of-range
    // size is never kept.
    m_buttonSize = clampButtonSize(size, Width());
    settingsChanged();
}

void TPKCustomSlider::SetColorTrench(TColor color)
{
    // An unchanged colour returns early, sparing a relayout and repaint.
    if (color == m_colorTrench)
        return;
    m_colorTrench = color;
    settingsChanged();
}

void TPKCustomSlider::SetOptions(qint64 options)
{
    m_options = options;
    settingsChanged();
}

void TPKCustomSlider::Loaded()
{
    TGaAnalogCControl::Loaded();
    // Runs after the base class has loaded the properties, so the binding starts from the trench
    // colour the page stored.
    m_binding->loaded(m_colorTrench);
    settingsChanged();
}

void TPKCustomSlider::layout()
{
    m_namesFont = GaugePaint::font(*Font());
    m_valueFont = GaugePaint::font(*m_fontValue);
    m_labelFont = GaugePaint::font(*m_scale->Font());
    // Clamped again because the width may have changed since the size was set.
    m_buttonSize = clampButtonSize(m_buttonSize, Width());
    TSignalSettings &signal = *SignalSettings();
    SliderInput in;
    in.client = size();
    in.outer = {m_bevelOuter->inset(), m_bevelOuter->Spacing()};
    in.value = {m_bevelValue->inset(), m_bevelValue->Spacing()};
    in.text.value = GaugePaint::textSize(m_valueFont, signal.widestFormatPart());
    in.text.unit = GaugePaint::textSize(m_valueFont, signal.ValueUnit());
    in.nameHeight = GaugePaint::textSize(m_namesFont, QStringLiteral("X")).height();
    in.bevelOuter = has(Part::BevelOuter);
    in.showValue = has(Part::Value);
    in.name1 = has(Part::Name1);
    in.name2 = has(Part::Name2);
    // Without scale text the scale is laid out with no labels, so the label width and height below
    // come from that label-less layout.
    if (has(Part::ScaleText)) {
        m_scale->layout(m_vertical ? ScaleKind::Vertical : ScaleKind::Horizontal,
                        signal.ValueFrom(), signal.ValueTo(), [this](const QString &text) {
                            return GaugePaint::textSize(m_labelFont, text);
                        });
        if (m_vertical)
            m_scale->metrics.majorPen = 2;
    } else {
        m_scale->layoutWithoutLabels();
    }
    const ScaleMetrics &m = m_scale->metrics;
    in.labelWidth = m.widestLabel;
    in.labelHeight = m.labelHeight;
    // The space one scale needs beside the trench: widest label, plus major tick, plus the gap
    // between them.
    in.scaleWidth = m.widestLabel + m.majorTick + m.gap;
    in.majorTick = m.majorTick;
    in.gap = m.gap;
    in.buttonSize = m_buttonSize;
    m_geometry = m_vertical ? verticalSlider(in) : horizontalSlider(in);
    // Mouse hits count only inside the knob's travel.
    setHitArea(m_geometry.travel, false);
    // Dropping the strip stops knob redraws from pasting a strip of the old geometry until
    // paintAll saves a new one.
    m_strip = QImage();
}

void TPKCustomSlider::paintAll(QPainter &painter)
{
    QRect r = rect();
    if (has(Part::BevelOuter))
        GaugePaint::flatBevel(painter, r, *m_bevelOuter);
    else
        painter.fillRect(rect().adjusted(-1, -1, 1, 1), GaugePaint::color(m_bevelOuter->Color()));
    const QColor nameColor = GaugePaint::color(Font()->Color());
    if (has(Part::Value)) {
        QRect box = m_geometry.box.valueBox;
        GaugePaint::flatBevel(painter, box, *m_bevelValue);
        // The unit is drawn in the value font but in the names' colour.
        GaugePaint::drawText(painter, m_geometry.box.unit, SignalSettings()->ValueUnit(),
                             m_valueFont, nameColor);
    }
    if (has(Part::Name2))
        GaugePaint::drawAnchored(painter, m_geometry.name2, 7, SignalSettings()->Name2(),
                                 m_namesFont, nameColor);
    if (has(Part::Name1))
        GaugePaint::drawAnchored(painter, m_geometry.name1, 7, SignalSettings()->Name1(),
                                 m_namesFont, nameColor);
    const ScaleMetrics &m = m_scale->metrics;
    const QColor lineColor = GaugePaint::color(m_scale->Color());
    const QColor labelColor = GaugePaint::color(m_scale->Font()->Color());
    ScaleOptions first{m_scale->Steps(), m_scale->SubSteps(), true, m_scale->DrawLine()};
    // The same scale is drawn twice: first with posLeftTop true on one side of the trench, then
    // with it false on the other.
    ScaleOptions second = first;
    second.posLeftTop = false;
    const auto draw = m_vertical ? verticalScale : horizontalScale;
    GaugePaint::scale(painter, draw(m_geometry.scaleLabelsFirst, m, first), m_labelFont, lineColor,
                      labelColor);
    GaugePaint::scale(painter, draw(m_geometry.scaleLabelsSecond, m, second), m_labelFont,
                      lineColor, labelColor);
    // The trench gets a one-pixel 3D frame, gray and white, and its inside is filled with the
    // trench colour.
    const QRect inside = paintFrame3D(painter, m_geometry.trench, GaugePaint::color(clGray),
                                      GaugePaint::color(clWhite), 1);
    painter.fillRect(inside, GaugePaint::color(m_colorTrench));
    // The travel strip is saved only when painting into an image; paintKnob needs it.
    if (auto *image = dynamic_cast<QImage *>(painter.device()))
        m_strip = image->copy(m_geometry.travel);
    paintKnob(painter);
}

QRect TPKCustomSlider::knob() const
{
    const TSignalSettings &s = *SignalSettings();
    // knobCentre gives the centre from the digital value within the digital range, relative to the
    // travel; the knob box is then moved into control coordinates.
    const QPoint centre =
        knobCentre(m_geometry, m_vertical, DigitalValue(), s.DigitalFrom(), s.digitalSpan());
    return knobRect(centre, m_vertical, m_buttonSize).translated(m_geometry.travel.topLeft());
}

void TPKCustomSlider::paintKnob(QPainter &painter)
{
    // No knob is drawn before a full paint into an image has saved the strip.
    if (m_strip.isNull())
        return;
    QImage strip = m_strip;
    {
        QPainter p(&strip);
        // Back to strip coordinates, since the copy starts at the travel's top-left corner.
        const QRect k = knob().translated(-m_geometry.travel.topLeft());
        const bool enabled = Enabled();
        const QColor gray = GaugePaint::color(clGray);
        const QColor black = GaugePaint::color(clBlack);
        p.fillRect(k, GaugePaint::color(clSilver));
        // Two one-pixel frames make the raised knob edge; a disabled knob shows a gray outer edge
        // instead of a black one. The face then shrinks by a twenty-fifth of the button size: 1
        // pixel at the default 30.
        QRect r = paintFrame3D(p, k, gray, enabled ? black : gray, 1);
        r = paintFrame3D(p, r, GaugePaint::color(clWhite), gray, 1);
        r = shrink(r, m_buttonSize / 25);
        // A small button can leave no face after the frames; then only the frames are drawn.
        if (r.width() > 0 && r.height() > 0) {
            p.fillRect(r, GaugePaint::color(knobColor()));
            p.setPen(enabled ? black : gray);
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
    }
    painter.drawImage(m_geometry.travel.topLeft(), strip);
    // The value text lies outside the strip and is drawn straight onto the control.
    if (has(Part::Value)) {
        GaugePaint::valueText(painter, m_geometry.box.textArea, ValueText(), m_valueFont,
                              GaugePaint::color(m_fontValue->Color()),
                              GaugePaint::color(m_bevelValue->Color()));
    }
}

void TPKCustomSlider::valueChanged()
{
    // The value text box joins the repaint area only when it is shown.
    QRect area = m_geometry.travel;
    if (has(Part::Value))
        area |= m_geometry.box.textArea;
    paintPart(area, [this](QPainter &painter) { paintKnob(painter); });
}

void TPKCustomSlider::userStep()
{
    // The trench takes the silent or normal colour with the next report of the parameter.
    m_binding->write(Value());
}

void TPKCustomSlider::slideToPoint(QPoint position)
{
    const TSignalSettings &s = *SignalSettings();
    // The offset along the travel, measured over the digital span, is added to DigitalFrom and
    // narrowed to qint16.
    SetDigitalValue(
        qint16(s.DigitalFrom() + slideOffset(m_geometry, m_vertical, position, s.digitalSpan())));
}

// --- the two sliders ------------------------------------------------------------------------

const ClassInfo &TPKVSlider::staticClassInfo()
{
    static const ClassInfo info = [] {
        ClassBuilder<TPKVSlider, TPKCustomSlider> b("TPKVSlider");
        publish(b);
        return b.build();
    }();
    return info;
}

TPKVSlider::TPKVSlider()
    : TPKCustomSlider(true)
{}

void TPKVSlider::slideToPoint(QPoint position)
{
    TPKCustomSlider::slideToPoint(position);
    // Every drag event writes, also when the value stayed.
    userStep();
}

const ClassInfo &TPKHSlider::staticClassInfo()
{
    static const ClassInfo info = [] {
        ClassBuilder<TPKHSlider, TPKCustomSlider> b("TPKHSlider");
        publish(b);
        return b.build();
    }();
    return info;
}

TPKHSlider::TPKHSlider()
    : TPKCustomSlider(false)
{}
