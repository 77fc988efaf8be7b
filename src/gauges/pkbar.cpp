/*
 * Implements the bar instruments: TPKBar, a plain bar inside two bevels, and TPKCustomBar with its
 * horizontal and vertical subclasses, which add names, a value box, a unit and overflow marks by
 * option bits. Each ties its parameter to an InstrumentBinding whose colour callback rewrites the
 * bar colour and whose value callback sets the control's value. layout measures the control, sizes
 * it and stores the bar rectangle. paintAll draws the whole picture, while value changes redraw
 * only the bar and the value text. Overflow marks blink while the position lies outside 0..1000.
 */
#include "gauges/pkbar.h"

#include "gauges/drawing.h"
#include "gauges/flashservice.h"
#include "gauges/gaugepaint.h"
#include "toolkit/publish.h"

#include <QPainter>

using namespace Gauges;

namespace {

// The names under which the Options set property is published.
const EnumInfo &barOptionsEnum()
{
    static const EnumInfo info{
        "TBarOptions",
        {"opBevelInner", "opBevelOuter", "opValue", "opName1", "opName2", "opOverflow", "opUnit"}};
    return info;
}

// Bars take the colour of their bar; the normal or limit colour, or the silent one.
void bindToBar(InstrumentBinding &binding, TBarSettings &bar)
{
    // Bars use the limit colours; max and min both start as lime.
    binding.limits = true;
    binding.SetMaxColor(clLime);
    binding.SetMinColor(clLime);
    binding.setColor = [&bar](TColor color) {
        // The colour is compared first, so an unchanged colour never reaches SetColor.
        if (color != bar.Color())
            bar.SetColor(color);
    };
}

} // namespace

// --- TPKBar ---------------------------------------------------------------------------------

const ClassInfo &TPKBar::staticClassInfo()
{
    using C = TPKBar;
    static const ClassInfo info = [] {
        // Properties are listed in this order: bar settings, outer bevel, the parameter's address
        // without CommType, the mapping with Decimals, then the colours with limits.
        ClassBuilder<C, TGaAnalogGControl3> b("TPKBar");
        b.publish("Align");
        b.object("BarSettings", &C::BarSettings);
        b.object("BevelOuter", &C::BevelOuter);
        instrumentAddress(bindingProperties(b, &C::m_bound), false);
        bindingMapping(b, &C::binding, true);
        bindingColors(b, &C::binding, true);
        b.publishNoDefault("ShowHint");
        b.publish("Visible");
        return b.build();
    }();
    return info;
}

TPKBar::TPKBar()
    : m_bar(std::make_unique<TBarSettings>())
    , m_bevelOuter(std::make_unique<TPKBevel>())
    , m_binding(std::make_unique<InstrumentBinding>(*this, m_bound, *SignalSettings()))
{
    // The default size is 164 by 28; layout sets the bounds again from the bevels' insets and the
    // bar's minimum size.
    SetBounds(Left(), Top(), 164, 28);
    m_bar->SetminWidth(25);
    m_bar->SetminHeight(12);
    // By default, only the value text and the unit are drawn on the bar.
    m_bar->SetOptions(bit(boValue) | bit(boUnit));
    m_bevelOuter->SetSpacing(5);
    m_bevelOuter->SetWidth(2);
    SignalSettings()->SetValueFormat(QStringLiteral("#####0"));
    bindToBar(*m_binding, *m_bar);
    // Each mapped bus value goes to the control's SetValue.
    m_binding->showValue = [this](float value) { SetValue(value); };
    SetShowHint(true);
    SetDigitalValue(50);
    // Changes in the bar or bevel settings both reach settingsChanged.
    m_bar->OnChange = [this] { settingsChanged(); };
    m_bevelOuter->OnChange = [this] { settingsChanged(); };
    ready();
}

TPKBar::~TPKBar() = default;

void TPKBar::Loaded()
{
    TGaAnalogGControl3::Loaded();
    // The base's Loaded runs first; the bar's colour as loaded becomes the binding's normal
    // colour.
    m_binding->loaded(m_bar->Color());
}

void TPKBar::layout()
{
    // The bar font and unit text are refreshed on each layout, before anything is measured.
    m_barFont = GaugePaint::barTextFont(*m_bar->Font());
    m_bar->unitText = SignalSettings()->ValueUnit();
    const QSize needed = plainBarMinimum(m_bevelOuter->inset(), m_bar->Bevel()->inset(),
                                         QSize(m_bar->minWidth(), m_bar->minHeight()));
    const QSize size = grown(QSize(Width(), Height()), needed);
    SetBounds(Left(), Top(), size.width(), size.height());
    QRect r = rect();
    r = shrink(r, m_bevelOuter->inset());
    // The bar rectangle lies inside both bevels' insets, matching what the two flatBevel calls in
    // paintAll leave.
    m_bar->barRect = shrink(r, m_bar->Bevel()->inset());
}

void TPKBar::paintAll(QPainter &painter)
{
    QRect r = rect();
    // Each flatBevel shrinks r by its inset, so the bar's bevel sits inside the outer one.
    GaugePaint::flatBevel(painter, r, *m_bevelOuter);
    GaugePaint::flatBevel(painter, r, *m_bar->Bevel());
    paintBar(painter);
}

void TPKBar::paintBar(QPainter &painter)
{
    if (m_bar->barRect.isEmpty())
        return;
    // The value text is stored on the settings first, because compose reads it from them.
    m_bar->valueText = ValueText();
    painter.drawImage(m_bar->barRect.topLeft(),
                      m_bitmap.compose(m_bar->barRect.size(), Permille(), *m_bar, m_barFont));
}

void TPKBar::valueChanged()
{
    // Only the bar rectangle is redrawn on a value change; the bevels stay as they are in the
    // picture.
    paintPart(m_bar->barRect, [this](QPainter &painter) { paintBar(painter); });
}

// --- TPKCustomBar ---------------------------------------------------------------------------

const ClassInfo &TPKCustomBar::staticClassInfo()
{
    using C = TPKCustomBar;
    static const ClassInfo info = [] {
        ClassBuilder<C, TGaAnalogGControl2> b("TPKCustomBar");
        b.publish("Font");
        b.object("FontValue", &C::FontValue);
        b.object("BarSettings", &C::BarSettings);
        b.object("BevelInner", &C::BevelInner);
        b.object("BevelOuter", &C::BevelOuter);
        b.object("BevelValue", &C::BevelValue);
        b.set("Options", barOptionsEnum(), &C::Options, &C::SetOptions);
        instrumentAddress(bindingProperties(b, &C::m_bound), false);
        bindingMapping(b, &C::binding, true);
        bindingColors(b, &C::binding, true);
        b.publishNoDefault("ShowHint");
        b.publish("Visible");
        return b.build();
    }();
    return info;
}

TPKCustomBar::TPKCustomBar(bool vertical)
    : m_vertical(vertical)
    , m_fontValue(std::make_unique<TFont>())
    , m_bar(std::make_unique<TBarSettings>())
    , m_bevelInner(std::make_unique<TPKBevel>())
    , m_bevelOuter(std::make_unique<TPKBevel>())
    , m_bevelValue(std::make_unique<TPKBevel>())
    , m_binding(std::make_unique<InstrumentBinding>(*this, m_bound, *SignalSettings()))
    , m_options(bit(opValue) | bit(opName1) | bit(opName2) | bit(opOverflow) | bit(opUnit))
{
    // The vertical bar starts at 82 by 172 with a bar at least 9 wide and 100 high; the horizontal
    // one swaps those minimums.
    if (vertical) {
        SetBounds(Left(), Top(), 82, 172);
        m_bar->SetminWidth(9);
        m_bar->SetminHeight(100);
    } else {
        SetBounds(Left(), Top(), 115, 74);
        m_bar->SetminWidth(100);
        m_bar->SetminHeight(9);
    }
    m_bar->Bevel()->SetSpacing(1);
    m_bar->Bevel()->SetColor(clBlack);
    m_fontValue->SetName(QStringLiteral("System"));
    m_fontValue->SetSize(10);
    m_fontValue->SetColor(clLime);
    m_bevelInner->SetStyle(bsLowered);
    m_bevelInner->SetSpacing(5);
    m_bevelInner->SetWidth(2);
    m_bevelInner->SetBevelLine(blInner);
    m_bevelOuter->SetSpacing(5);
    m_bevelOuter->SetWidth(2);
    m_bevelOuter->SetBevelLine(blOuter);
    m_bevelValue->SetStyle(bsLowered);
    m_bevelValue->SetWidth(2);
    m_bevelValue->SetColor(clBlack);
    m_bevelValue->SetSpacing(0);
    SignalSettings()->SetValueFormat(QStringLiteral("#####0"));
    bindToBar(*m_binding, *m_bar);
    m_binding->showValue = [this](float value) { SetValue(value); };
    SetShowHint(true);
    SetDigitalValue(50);
    // Every nested object reports to settingsChanged.
    for (TPKBevel *bevel : {m_bevelInner.get(), m_bevelOuter.get(), m_bevelValue.get()})
        bevel->OnChange = [this] { settingsChanged(); };
    m_fontValue->onChange = [this] { settingsChanged(); };
    m_bar->OnChange = [this] { settingsChanged(); };
    ready();
}

TPKCustomBar::~TPKCustomBar() = default;

void TPKCustomBar::Loaded()
{
    TGaAnalogGControl2::Loaded();
    m_binding->loaded(m_bar->Color());
}

void TPKCustomBar::SetOptions(qint64 options)
{
    m_options = options;
    // Without overflow marks, blinking stops and both marks return to silver; with them, a value
    // already beyond the range starts blinking at once.
    if (!has(opOverflow)) {
        FlashUnregister(this);
        m_lowMark = m_highMark = clSilver;
    } else if (model().overflowed() || model().underflowed())
        FlashRegister(this, 4);
    // This runs after m_options is stored, since parts() and the painters read it.
    settingsChanged();
}

// Translates the option bits into the layout's part flags.
Parts TPKCustomBar::parts() const
{
    Parts p;
    p.bevelOuter = has(opBevelOuter);
    p.bevelInner = has(opBevelInner);
    p.name1 = has(opName1);
    p.name2 = has(opName2);
    p.unit = has(opUnit);
    p.value = has(opValue);
    p.overflow = has(opOverflow);
    return p;
}

void TPKCustomBar::layout()
{
    m_namesFont = GaugePaint::font(*Font());
    m_valueFont = GaugePaint::font(*m_fontValue);
    m_barFont = GaugePaint::barTextFont(*m_bar->Font());
    m_texts.name1 = GaugePaint::textSize(m_namesFont, SignalSettings()->Name1());
    m_texts.name2 = GaugePaint::textSize(m_namesFont, SignalSettings()->Name2());
    // The value box is sized for widestFormatPart rather than the current text, so the size does
    // not depend on the value shown.
    m_texts.value = GaugePaint::textSize(m_valueFont, SignalSettings()->widestFormatPart());
    // With opUnit off, the unit takes no space.
    m_texts.unit = has(opUnit) ? GaugePaint::textSize(m_valueFont, SignalSettings()->ValueUnit())
                               : QSize(0, 0);
    m_bar->unitText = SignalSettings()->ValueUnit();
    const BevelSpace outer{m_bevelOuter->inset(), m_bevelOuter->Spacing()};
    const BevelSpace inner{m_bevelInner->inset(), m_bevelInner->Spacing()};
    const BevelSpace value{m_bevelValue->inset(), m_bevelValue->Spacing()};
    const int barInset = m_bar->Bevel()->inset();
    const QSize minimum(m_bar->minWidth(), m_bar->minHeight());
    const Parts p = parts();
    // The size is computed first and then the geometry within it; SetBounds sits between them so
    // the control already has that size.
    const QSize size = m_vertical
                           ? verticalBarSize(m_texts, outer, inner, value, barInset, minimum, p)
                           : horizontalBarSize(m_texts, outer, inner, value, barInset, minimum, p);
    SetBounds(Left(), Top(), size.width(), size.height());
    m_geometry =
        m_vertical
            ? verticalBarGeometry(size, m_texts, outer, inner, value, barInset, minimum, p)
            : horizontalBarGeometry(size, m_texts, outer, inner, value, barInset, minimum, p);
    // The band includes the bar's bevel; barRect is what remains inside it, as the flatBevel on
    // the band below leaves it.
    m_bar->barRect = shrink(m_geometry.band, barInset);
}

void TPKCustomBar::paintAll(QPainter &painter)
{
    const BoxGeometry &g = m_geometry.box;
    if (has(opBevelOuter)) {
        // A copy is used because flatBevel shrinks the rectangle it is given, and the stored
        // geometry must stay intact.
        QRect r = g.outerBevel;
        GaugePaint::flatBevel(painter, r, *m_bevelOuter);
    }
    // The unit uses the value font but the names' colour.
    const QColor nameColor = GaugePaint::color(Font()->Color());
    if (has(opName2))
        GaugePaint::drawText(painter, g.name2, SignalSettings()->Name2(), m_namesFont, nameColor);
    if (has(opName1))
        GaugePaint::drawText(painter, g.name1, SignalSettings()->Name1(), m_namesFont, nameColor);
    const auto paintValueBox = [&] {
        QRect box = g.valueBox;
        GaugePaint::flatBevel(painter, box, *m_bevelValue);
        if (has(opUnit)) {
            GaugePaint::drawText(painter, g.unit, SignalSettings()->ValueUnit(), m_valueFont,
                                 nameColor);
        }
    };
    // The vertical bar has its value box above the inner bevel, the horizontal one inside it.
    if (has(opValue) && m_vertical)
        paintValueBox();
    if (has(opBevelInner)) {
        QRect r = g.innerBevel;
        GaugePaint::flatBevel(painter, r, *m_bevelInner);
    }
    if (has(opValue) && !m_vertical)
        paintValueBox();
    if (has(opOverflow))
        paintMarks(painter);
    QRect band = m_geometry.band;
    GaugePaint::flatBevel(painter, band, *m_bar->Bevel());
    paintMoving(painter);
}

void TPKCustomBar::paintMoving(QPainter &painter)
{
    if (!m_bar->barRect.isEmpty()) {
        m_bar->valueText = ValueText();
        painter.drawImage(m_bar->barRect.topLeft(),
                          m_bitmap.compose(m_bar->barRect.size(), Permille(), *m_bar, m_barFont));
    }
    // The value text is painted over the value bevel's colour, so old digits are wiped within the
    // text area only.
    if (has(opValue)) {
        GaugePaint::valueText(painter, m_geometry.box.textArea, ValueText(), m_valueFont,
                              GaugePaint::color(m_fontValue->Color()),
                              GaugePaint::color(m_bevelValue->Color()));
    }
}

void TPKCustomBar::valueChanged()
{
    // The union of the bar and, with opValue, the text area covers everything paintMoving draws.
    QRect area = m_bar->barRect;
    if (has(opValue))
        area |= m_geometry.box.textArea;
    paintPart(area, [this](QPainter &painter) { paintMoving(painter); });
}

void TPKCustomBar::paintMarks(QPainter &painter)
{
    const QColor outline = GaugePaint::color(clGray);
    GaugePaint::triangle(painter, m_geometry.marks.low, GaugePaint::color(m_lowMark), outline);
    GaugePaint::triangle(painter, m_geometry.marks.high, GaugePaint::color(m_highMark), outline);
}

void TPKCustomBar::showMarks(TColor low, TColor high)
{
    // Unchanged colours skip the repaint, which matters because every flash phase calls this.
    if (low == m_lowMark && high == m_highMark)
        return;
    m_lowMark = low;
    m_highMark = high;
    // The colours are stored even while marks are off, but they are only drawn with opOverflow.
    if (!has(opOverflow))
        return;
    const QRect area = m_geometry.marks.low.boundingRect() | m_geometry.marks.high.boundingRect();
    // One pixel of margin around the triangles' boxes covers their outlines.
    paintPart(area.adjusted(-1, -1, 1, 1), [this](QPainter &painter) { paintMarks(painter); });
}

void TPKCustomBar::overflowHook(int permille)
{
    if (!has(opOverflow))
        return;
    // Outside 0..1000 the marks blink; back inside, blinking stops and both marks turn silver.
    if (permille > 1000 || permille < 0) {
        FlashRegister(this, 4);
    } else {
        FlashUnregister(this);
        showMarks(clSilver, clSilver);
    }
}

void TPKCustomBar::flashMessage(qint32, qint32 phase)
{
    // Phase 0 uses the first flash colour, and any other phase uses the second.
    const TColor blink = phase != 0 ? FlashColor2() : FlashColor1();
    // A position under 1000 blinks the low mark, otherwise the high one: -20 blinks the low mark
    // and 1050 the high one.
    if (Permille() < 1000)
        showMarks(blink, clSilver);
    else
        showMarks(clSilver, blink);
}

const ClassInfo &TPKHBar::staticClassInfo()
{
    // The subclasses publish nothing of their own; they only fix the orientation.
    static const ClassInfo info = ClassBuilder<TPKHBar, TPKCustomBar>("TPKHBar").build();
    return info;
}

TPKHBar::TPKHBar()
    : TPKCustomBar(false)
{}

const ClassInfo &TPKVBar::staticClassInfo()
{
    static const ClassInfo info = ClassBuilder<TPKVBar, TPKCustomBar>("TPKVBar").build();
    return info;
}

TPKVBar::TPKVBar()
    : TPKCustomBar(true)
{}
