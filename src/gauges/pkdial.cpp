/*
 * A round dial that shows a bound signal value as a knob moving over a face, with an outer bevel,
 * value box, two names and a scale, each shown only when its Options bit is set. Changes to the
 * bevels, value font, scale settings or options all go to settingsChanged. layout splits the
 * control from the top (bevel inset, value box) and from the bottom (names), then fits the scale
 * and dial into what remains. paintAll draws the static parts and keeps a copy of the dial face in
 * m_face, so valueChanged only repaints the knob and value text over that copy. The binding
 * delivers values through SetValue and colours through setDialColor, and user steps write back
 * through it.
 */
#include "gauges/pkdial.h"

#include "gauges/drawing.h"
#include "gauges/gaugepaint.h"
#include "gauges/meterlayout.h"
#include "toolkit/publish.h"

#include <QPainter>

using namespace Gauges;

namespace {

const EnumInfo &dialOptionEnum()
{
    static const EnumInfo info{
        "TDialOption", {"opBevelOuter", "opValue", "opName1", "opName2", "opScale", "opScaleText"}};
    return info;
}

// One past the last row, unlike QRect::bottom(), which is y + height - 1.
int bottomOf(const QRect &r)
{
    return r.y() + r.height();
}

} // namespace

const ClassInfo &TPKDial::staticClassInfo()
{
    using C = TPKDial;
    static const ClassInfo info = [] {
        ClassBuilder<C, TGaAnalogCControl> b("TPKDial");
        b.object("FontValue", &C::FontValue);
        b.object("BevelOuter", &C::BevelOuter);
        b.object("BevelValue", &C::BevelValue);
        b.object("BevelDial", &C::BevelDial);
        b.object("ScaleSettings", &C::ScaleSettings);
        b.set("Options", dialOptionEnum(), &C::Options, &C::SetOptions);
        instrumentAddress(bindingProperties(b, &C::m_bound), true);
        bindingMapping(b, &C::binding, true);
        bindingColors(b, &C::binding, false);
        b.publishNoDefault("ShowHint");
        return b.build();
    }();
    return info;
}

TPKDial::TPKDial()
    : m_bevelOuter(std::make_unique<TPKBevel>())
    , m_bevelValue(std::make_unique<TPKBevel>())
    , m_bevelDial(std::make_unique<TPKBevel>())
    , m_fontValue(std::make_unique<TFont>())
    , m_scale(std::make_unique<TScaleSettings>())
    , m_binding(std::make_unique<InstrumentBinding>(*this, m_bound, *SignalSettings()))
{
    // The starting size is 113 x 161.
    SetBounds(Left(), Top(), 113, 161);
    m_fontValue->SetName(QStringLiteral("System"));
    m_fontValue->SetSize(10);
    m_fontValue->SetColor(clLime);
    m_bevelOuter->SetSpacing(5);
    m_bevelOuter->SetWidth(2);
    m_bevelOuter->SetBevelLine(blOuter);
    m_bevelValue->SetStyle(bsLowered);
    m_bevelValue->SetWidth(2);
    m_bevelValue->SetColor(clBlack);
    m_bevelValue->SetSpacing(0);
    m_bevelDial->SetBevelLine(blOuter);
    m_bevelDial->SetPenColor(clGray);
    m_bevelDial->SetSpacing(1);
    m_scale->Font()->SetSize(8);
    // The scale labels and the value text start with the same format.
    m_scale->labelFormat = QStringLiteral("#####0");
    SignalSettings()->SetValueFormat(QStringLiteral("#####0"));
    m_binding->showValue = [this](float value) { SetValue(value); };
    m_binding->setColor = [this](TColor color) { setDialColor(color); };
    SetShowHint(true);
    for (TPKBevel *bevel : {m_bevelOuter.get(), m_bevelValue.get(), m_bevelDial.get()})
        bevel->OnChange = [this] { settingsChanged(); };
    m_fontValue->onChange = [this] { settingsChanged(); };
    m_scale->OnChange = [this] { settingsChanged(); };
    ready();
}

TPKDial::~TPKDial() = default;

void TPKDial::SetOptions(qint64 options)
{
    m_options = options;
    settingsChanged();
}

void TPKDial::setDialColor(TColor color)
{
    // SetColor always runs update and changed(), which for this bevel end in settingsChanged and a
    // relayout, so an unchanged colour is skipped.
    if (color != m_bevelDial->Color())
        m_bevelDial->SetColor(color);
}

void TPKDial::Loaded()
{
    TGaAnalogCControl::Loaded();
    m_binding->loaded(m_bevelDial->Color());
    settingsChanged();
}

void TPKDial::layout()
{
    m_namesFont = GaugePaint::font(*Font());
    m_valueFont = GaugePaint::font(*m_fontValue);
    m_labelFont = GaugePaint::font(*m_scale->Font());
    const TSignalSettings &signal = *SignalSettings();
    TextSizes texts;
    // The box is sized for the widest formatted value, so it keeps its size as the value changes.
    texts.value = GaugePaint::textSize(m_valueFont, signal.widestFormatPart());
    texts.unit = GaugePaint::textSize(m_valueFont, signal.ValueUnit());

    QRect r = rect();
    if (has(opBevelOuter))
        r = shrink(r, m_bevelOuter->inset());
    m_box = BoxGeometry{};
    if (has(opValue)) {
        // Example: a 20-pixel value box and an outer spacing of 5 move the top of r down by 25.
        valueBox(r, texts, {m_bevelValue->inset(), 0}, texts.value.height() / 3, m_box);
        r.setTop(r.top() + m_box.valueBox.height() + m_bevelOuter->Spacing());
    }
    if (has(opScaleText)) {
        m_scale->layout(
            ScaleKind::Round, signal.ValueFrom(), signal.ValueTo(),
            [this](const QString &text) { return GaugePaint::textSize(m_labelFont, text); });
        // Major ticks get a 2-pixel pen only when labels are shown.
        m_scale->metrics.majorPen = 2;
    } else {
        m_scale->layoutWithoutLabels();
    }
    // One name line is as tall as the text "X" in the names font.
    const int x = GaugePaint::textSize(m_namesFont, QStringLiteral("X")).height();
    // Name2 is anchored at the bottom of r first, then name1 one line above it; each takes one
    // line height off r.
    if (has(opName2)) {
        m_name2 = QPoint(Width() / 2, bottomOf(r));
        r.setHeight(r.height() - x);
    }
    if (has(opName1)) {
        m_name1 = QPoint(Width() / 2, bottomOf(r));
        r.setHeight(r.height() - x);
    }
    if (has(opScale)) {
        const ScaleOptions options{m_scale->Steps(), m_scale->SubSteps(), false,
                                   m_scale->DrawLine()};
        m_round = roundScale(r, m_scale->metrics, options, 225, 270, true);
        // The tick lengths and centre found by roundScale are stored back in the metrics that
        // scale painting uses.
        m_scale->metrics.majorTick = m_round.majorTick;
        m_scale->metrics.minorTick = m_round.minorTick;
        m_scale->metrics.centre = m_round.centre;
        // The face sits inside the ticks: the scale square shrunk by the major tick length plus 4.
        m_dial = shrink(m_round.square, m_round.majorTick + 4);
    } else {
        m_round = RoundScale{};
        // Without a scale the dial is a square of r's width at r's top-left.
        m_dial = QRect(r.x(), r.y(), r.width(), r.width());
    }
    setHitArea(m_dial, true);
    m_radius = dialKnobRadius(m_dial.width());
    // Cleared here; the next paintAll takes a new copy of the face.
    m_face = QImage();
}

void TPKDial::paintAll(QPainter &painter)
{
    QRect r = rect();
    if (has(opBevelOuter))
        GaugePaint::flatBevel(painter, r, *m_bevelOuter);
    else
        painter.fillRect(rect().adjusted(-1, -1, 1, 1), GaugePaint::color(m_bevelOuter->Color()));
    const QColor nameColor = GaugePaint::color(Font()->Color());
    if (has(opValue)) {
        QRect box = m_box.valueBox;
        GaugePaint::flatBevel(painter, box, *m_bevelValue);
        GaugePaint::drawText(painter, m_box.unit, SignalSettings()->ValueUnit(), m_valueFont,
                             nameColor);
    }
    if (has(opName2))
        GaugePaint::drawAnchored(painter, m_name2, 7, SignalSettings()->Name2(), m_namesFont,
                                 nameColor);
    if (has(opName1))
        GaugePaint::drawAnchored(painter, m_name1, 7, SignalSettings()->Name1(), m_namesFont,
                                 nameColor);
    if (has(opScale))
        GaugePaint::scale(painter, m_round.drawing, m_labelFont,
                          GaugePaint::color(m_scale->Color()),
                          GaugePaint::color(m_scale->Font()->Color()));
    QRect face = m_dial;
    GaugePaint::roundBevel(painter, face, *m_bevelDial);
    m_face = QImage();
    // The face is kept only for dials at least 11 pixels wide and only when painting into a
    // QImage; otherwise m_face stays null and paintKnob draws nothing.
    if (m_dial.width() >= 11) {
        if (auto *image = dynamic_cast<QImage *>(painter.device()))
            m_face = image->copy(m_dial);
    }
    paintKnob(painter);
}

QPoint TPKDial::knobCentre() const
{
    const TSignalSettings &s = *SignalSettings();
    // The knob's position comes from the digital value's angle over the digital range, offset to
    // the dial's top-left.
    return m_dial.topLeft() +
           dialKnobCentre(m_dial.width(), m_radius,
                          dialAngle(DigitalValue(), s.DigitalFrom(), s.digitalSpan()));
}

void TPKDial::paintKnob(QPainter &painter)
{
    if (m_face.isNull())
        return;
    // Drawing on a copy keeps m_face as the bare face for the next value.
    QImage face = m_face;
    {
        QPainter p(&face);
        p.setRenderHint(QPainter::Antialiasing, true);
        const QPoint k = knobCentre() - m_dial.topLeft();
        // A knob of radius 4 fills a 9 x 9 box centred on k.
        const QRectF knob(k.x() - m_radius, k.y() - m_radius, 2 * m_radius + 1, 2 * m_radius + 1);
        p.setPen(GaugePaint::color(clWhite));
        p.setBrush(GaugePaint::color(knobColor()));
        p.drawEllipse(knob);
        // The upper-left half of the outline in gray: the knob stands out of the face.
        p.setPen(GaugePaint::color(clGray));
        p.setBrush(Qt::NoBrush);
        // Qt angles are in sixteenths of a degree: start at 45 degrees, sweep 180.
        p.drawArc(knob, 45 * 16, 180 * 16);
    }
    painter.drawImage(m_dial.topLeft(), face);
    if (has(opValue))
        GaugePaint::valueText(painter, m_box.textArea, ValueText(), m_valueFont,
                              GaugePaint::color(m_fontValue->Color()),
                              GaugePaint::color(m_bevelValue->Color()));
}

void TPKDial::valueChanged()
{
    // The repaint covers the dial and, when shown, the value text, the two areas paintKnob draws.
    QRect area = m_dial;
    if (has(opValue))
        area |= m_box.textArea;
    paintPart(area, [this](QPainter &painter) { paintKnob(painter); });
}

void TPKDial::userStep()
{
    // Writes the new value through the binding and takes the colour it returns for the dial.
    setDialColor(m_binding->write(Value()));
}

void TPKDial::slideToPoint(QPoint position)
{
    const TSignalSettings &s = *SignalSettings();
    // The click's offset from the dial's top-left is turned into a step count over the digital
    // span and added to DigitalFrom; the sum is cast to qint16.
    SetDigitalValue(qint16(s.DigitalFrom() + dialOffset(position - m_dial.topLeft(), m_dial.width(),
                                                        s.digitalSpan())));
}
