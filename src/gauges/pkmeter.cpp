/*
 * Implements the shared meter base and the two linear meters. The base turns each element list
 * into option bits and keeps the bevels, fonts and scale wired to settingsChanged. It also
 * switches the mark colour between the pointer colour and two flash colours while the value is
 * outside 0..1000 permille. TPKLinearMeter::layout sizes the control from its content, then places
 * the frames, the scale rectangle and the pointer strip. paintAll draws the static face and saves
 * the strip's pixels as a background, and paintPointer, valueChanged and redrawMark repaint only
 * that strip, plus the value text when it is shown.
 */
#include "gauges/pkmeter.h"

#include "gauges/drawing.h"
#include "gauges/flashservice.h"
#include "gauges/gaugepaint.h"
#include "gauges/meterlayout.h"
#include "gauges/scalegeometry.h"
#include "toolkit/publish.h"

#include <QPainter>

using namespace Gauges;

namespace {

using Part = TPKCustomMeter::Part;

// The names follow the order of TPKHMeter's element list, so bit i of Options names element i; the
// vertical list below follows TPKVMeter the same way.
const EnumInfo &hMeterOptionEnum()
{
    static const EnumInfo info{
        "THMeterOption",
        {"opBevelInner", "opBevelOuter", "opUnit", "opName1", "opName2", "opOverflow", "opSector"}};
    return info;
}

const EnumInfo &vMeterOptionEnum()
{
    static const EnumInfo info{"TVMeterOption",
                               {"opBevelInner", "opBevelOuter", "opValue", "opName1", "opName2",
                                "opOverflow", "opSector", "opUnit"}};
    return info;
}

// Exclusive right edge (x + width), one more than QRect::right(); bottomOf does the same for y.
int rightOf(const QRect &r)
{
    return r.x() + r.width();
}

int bottomOf(const QRect &r)
{
    return r.y() + r.height();
}

} // namespace

// --- TPKCustomMeter -------------------------------------------------------------------------

const ClassInfo &TPKCustomMeter::staticClassInfo()
{
    static const ClassInfo info =
        ClassBuilder<TPKCustomMeter, TGaAnalogGControl4>("TPKCustomMeter").build();
    return info;
}

// Options start with one bit set per element, so seven elements give 0x7F and every part is on.
// m_bound and m_elements are declared before m_binding and m_options, so both exist when those are
// built.
TPKCustomMeter::TPKCustomMeter(QList<Part> elements, QSize size)
    : m_elements(std::move(elements))
    , m_fontUnit(std::make_unique<TFont>())
    , m_fontValue(std::make_unique<TFont>())
    , m_bevelInner(std::make_unique<TPKBevel>())
    , m_bevelOuter(std::make_unique<TPKBevel>())
    , m_bevelValue(std::make_unique<TPKBevel>())
    , m_scale(std::make_unique<TScaleSettings>())
    , m_binding(std::make_unique<InstrumentBinding>(*this, m_bound, *SignalSettings()))
    , m_options((qint64(1) << m_elements.size()) - 1)
{
    SetBounds(Left(), Top(), size.width(), size.height());
    m_fontUnit->SetName(QStringLiteral("System"));
    m_fontUnit->SetSize(10);
    m_fontUnit->SetColor(clBlack);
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
    m_scale->labelFormat = QStringLiteral("#####0");
    m_markColor = m_scale->PointerColor();
    m_binding->showValue = [this](float value) { SetValue(value); };
    // An equal colour returns early with no redraw. The scale's hook is restored afterwards, and
    // the mark is repainted forced because the pointer has not moved.
    m_binding->setColor = [this](TColor color) {
        if (color == m_scale->PointerColor())
            return;
        // Only the pointer changes colour: no new layout.
        const auto keep = m_scale->OnChange;
        m_scale->OnChange = nullptr;
        m_scale->SetPointerColor(color);
        m_scale->OnChange = keep;
        m_markColor = color;
        redrawMark(true);
    };
    SetShowHint(true);
    SetDigitalValue(50);
    // The change hooks are installed only after the defaults above, so those setters run with no
    // hook in place.
    for (TPKBevel *bevel : {m_bevelInner.get(), m_bevelOuter.get(), m_bevelValue.get()})
        bevel->OnChange = [this] { settingsChanged(); };
    m_fontUnit->onChange = [this] { settingsChanged(); };
    m_fontValue->onChange = [this] { settingsChanged(); };
    // A scale change also drops any flash colour and goes back to the pointer colour.
    m_scale->OnChange = [this] {
        m_markColor = m_scale->PointerColor();
        settingsChanged();
    };
}

TPKCustomMeter::~TPKCustomMeter() = default;

bool TPKCustomMeter::has(Part part) const
{
    // A part missing from this class's element list is never on, such as Value on the horizontal
    // meter; otherwise the option bit at the part's index decides.
    const qsizetype element = m_elements.indexOf(part);
    return element >= 0 && (m_options & bit(int(element)));
}

void TPKCustomMeter::SetOptions(qint64 options)
{
    m_options = options;
    settingsChanged();
}

void TPKCustomMeter::Loaded()
{
    TGaAnalogGControl4::Loaded();
    m_binding->loaded(m_scale->PointerColor());
}

// Outside 0..1000 permille the control calls FlashRegister. Back in range it unregisters and
// repaints the mark in the pointer colour, replacing any flash colour left behind.
void TPKCustomMeter::overflowHook(int permille)
{
    if (permille > 1000 || permille < 0) {
        FlashRegister(this, 4);
    } else {
        FlashUnregister(this);
        m_markColor = m_scale->PointerColor();
        redrawMark(true);
    }
}

void TPKCustomMeter::flashMessage(qint32, qint32 phase)
{
    // Flash messages arrive whatever the options, but they change the colour only when Overflow is
    // on: phase 0 shows FlashColor1 and any other phase FlashColor2.
    if (!has(Part::Overflow))
        return;
    m_markColor = phase != 0 ? FlashColor2() : FlashColor1();
    redrawMark(true);
}

void TPKCustomMeter::measureNames()
{
    m_namesFont = GaugePaint::font(*Font());
    m_labelFont = GaugePaint::font(*m_scale->Font());
    // A name that is off measures as an empty size, so the sums and maxima in layout ignore it.
    m_name1 =
        has(Part::Name1) ? GaugePaint::textSize(m_namesFont, SignalSettings()->Name1()) : QSize();
    m_name2 =
        has(Part::Name2) ? GaugePaint::textSize(m_namesFont, SignalSettings()->Name2()) : QSize();
}

QRect TPKCustomMeter::frames(QSize client, BoxGeometry &g) const
{
    // Peels parts from the outside in, cutting each name strip from the bottom: name2 first, so it
    // ends lowest, then name1 above it. Example: a 100-high rect at y 0 with a 14-high name2
    // shrinks to 86 and puts name2 at y 86 + a, centred across the width, where a is half the
    // outer bevel spacing.
    QRect r(QPoint(0, 0), client);
    int a = 0;
    if (has(Part::BevelOuter)) {
        g.outerBevel = r;
        r = shrink(r, m_bevelOuter->inset());
        a = m_bevelOuter->Spacing() / 2;
    }
    if (has(Part::Name2)) {
        r.setHeight(r.height() - m_name2.height());
        g.name2 = QPoint(r.x() + (r.width() - m_name2.width()) / 2, bottomOf(r) + a);
    }
    if (has(Part::Name1)) {
        r.setHeight(r.height() - m_name1.height());
        g.name1 = QPoint(r.x() + (r.width() - m_name1.width()) / 2, bottomOf(r) + a);
    }
    if (has(Part::BevelInner)) {
        g.innerBevel = r;
        r = shrink(r, m_bevelInner->inset());
    }
    return r;
}

void TPKCustomMeter::paintFrames(QPainter &painter, const BoxGeometry &g) const
{
    if (has(Part::BevelOuter)) {
        QRect r = g.outerBevel;
        GaugePaint::flatBevel(painter, r, *m_bevelOuter);
    }
    const QColor nameColor = GaugePaint::color(Font()->Color());
    if (has(Part::Name2))
        GaugePaint::drawText(painter, g.name2, SignalSettings()->Name2(), m_namesFont, nameColor);
    if (has(Part::Name1))
        GaugePaint::drawText(painter, g.name1, SignalSettings()->Name1(), m_namesFont, nameColor);
}

// --- TPKLinearMeter -------------------------------------------------------------------------

const ClassInfo &TPKLinearMeter::staticClassInfo()
{
    static const ClassInfo info =
        ClassBuilder<TPKLinearMeter, TPKCustomMeter>("TPKLinearMeter").build();
    return info;
}

TPKLinearMeter::TPKLinearMeter(bool vertical, QList<Part> elements, QSize size)
    : TPKCustomMeter(std::move(elements), size)
    , m_vertical(vertical)
{
    // Called after m_vertical is set; the vertical meter changes its value format before ready().
    if (vertical)
        SignalSettings()->SetValueFormat(QStringLiteral("#####0"));
    ready();
}

TPKLinearMeter::~TPKLinearMeter() = default;

void TPKLinearMeter::layout()
{
    // The size is worked out first and applied with SetBounds, and the geometry below is then
    // placed inside size(). The vertical meter draws the unit in its value box, so it measures the
    // unit with the value font.
    measureNames();
    TSignalSettings &signal = *SignalSettings();
    m_unitFont = GaugePaint::font(*m_fontUnit);
    m_valueFont = GaugePaint::font(*m_fontValue);
    const QFont &unitFont = m_vertical ? m_valueFont : m_unitFont;
    m_texts.value = GaugePaint::textSize(m_valueFont, signal.widestFormatPart());
    m_texts.unit =
        has(Part::Unit) ? GaugePaint::textSize(unitFont, signal.ValueUnit()) : QSize(0, 0);
    // The scale lays itself out for the value range and measures its labels with the label font
    // that measureNames just took.
    m_scale->layout(m_vertical ? ScaleKind::Vertical : ScaleKind::Horizontal, signal.ValueFrom(),
                    signal.ValueTo(), [this](const QString &text) {
                        return GaugePaint::textSize(m_labelFont, text);
                    });
    const ScaleMetrics &sm = m_scale->metrics;
    const int m = sm.majorTick;
    const int labelH = sm.labelHeight;
    const int wl = sm.widestLabel;
    const int outer = has(Part::BevelOuter) ? 2 * m_bevelOuter->inset() : 0;
    const int inner = has(Part::BevelInner) ? 2 * m_bevelInner->inset() : 0;
    const int names = m_name1.height() + m_name2.height();
    const int nameWidth = std::max(m_name1.width(), m_name2.width());
    const bool posLeftTop = m_scale->PosLeftTop();
    int width = 0;
    int height = 0;
    const int valueBoxHeight = m_texts.value.height() + 2 * m_bevelValue->inset();
    const bool withValueBox = m_vertical && has(Part::Value);
    if (!m_vertical) {
        // Horizontal height is the scale height plus half a major tick, half a label and half the
        // unit height, with frames and names added. The width fits the scale or the widest name
        // inside the frames.
        height = sm.height + m / 2 + labelH / 2 + outer + names + inner + m_texts.unit.height() / 2;
        width = std::max(outer + inner + nameWidth, outer + inner + sm.width);
    } else {
        // Vertical height is the scale height plus two half major ticks, one pixel and one label
        // height. The value box and one outer spacing are added when the box is shown.
        height = outer + names + inner + sm.height + m / 2 + m / 2 + 1 + labelH;
        if (withValueBox)
            height += valueBoxHeight + m_bevelOuter->Spacing();
        width = std::max({outer + inner + nameWidth, outer + inner + sm.width + m + m / 2,
                          withValueBox ? outer + m_texts.value.width() + m_texts.unit.width() +
                                             2 * m_bevelValue->inset() + m_texts.value.height()
                                       : 0});
    }
    SetBounds(Left(), Top(), width, height);

    // Reset so that parts which are off leave empty geometry rather than that of a previous
    // layout.
    m_box = BoxGeometry{};
    if (!m_vertical) {
        const QRect r = frames(size(), m_box);
        // The scale ends are pulled in by half the widest label.
        const int left = r.x() + wl / 2;
        const int right = rightOf(r) - wl / 2;
        int top = r.y() + m / 2;
        m_unitAbove = false;
        // With labels on top, the pointer strip lies below the base line. It is one major tick
        // high and widened by half a tick at each end, and the unit sits at the strip's bottom.
        if (posLeftTop) {
            m_scaleRect = QRect(left, top, right - left, sm.height);
            m_base = top + labelH / 2 + sm.gap + m;
            m_strip = QRect(left - m / 2, m_base + 1, right - left + 2 * (m / 2), m);
            m_unitAt = QPoint(Width() / 2, bottomOf(m_strip) - m_texts.unit.height() / 5);
        } else {
            // With labels below, a shown unit goes above the frame content and pushes the scale
            // down, and the strip sits above the base line.
            if (has(Part::Unit)) {
                m_unitAt = QPoint(Width() / 2, r.y() - m_texts.unit.height() / 5);
                m_unitAbove = true;
                top = r.y() + Gauges::round(m_texts.unit.height() * 0.5556) + m / 2 + 1;
            }
            m_scaleRect = QRect(left, top, right - left, sm.height);
            m_base = top;
            m_strip = QRect(left - m / 2, m_base - m, right - left + 2 * (m / 2), m);
        }
    } else {
        // The value box at the top, then the inner bevel below it.
        QRect r(QPoint(0, 0), size());
        int a = 0;
        if (has(Part::BevelOuter)) {
            m_box.outerBevel = r;
            r = shrink(r, m_bevelOuter->inset());
            a = m_bevelOuter->Spacing() / 2;
        }
        if (has(Part::Name2)) {
            r.setHeight(r.height() - m_name2.height());
            m_box.name2 = QPoint(r.x() + (r.width() - m_name2.width()) / 2, bottomOf(r) + a);
        }
        if (has(Part::Name1)) {
            r.setHeight(r.height() - m_name1.height());
            m_box.name1 = QPoint(r.x() + (r.width() - m_name1.width()) / 2, bottomOf(r) + a);
        }
        // frames() is not reused here because the value box must be cut before the inner bevel;
        // the rect left over starts below the box plus one outer spacing.
        if (withValueBox) {
            Gauges::valueBox(r, m_texts, {m_bevelValue->inset(), 0}, m_texts.value.height() / 3,
                             m_box);
            r.setTop(r.top() + m_box.valueBox.height() + m_bevelOuter->Spacing());
        }
        if (has(Part::BevelInner)) {
            m_box.innerBevel = r;
            r = shrink(r, m_bevelInner->inset());
        }
        // The scale column is centred across the whole control width.
        const int left = (Width() - sm.width - m / 2) / 2;
        const int top = r.y() + m / 2 + labelH / 2;
        const int bottom = bottomOf(r) - m / 2 - 1 - labelH / 2;
        m_scaleRect = QRect(left, top, sm.width, bottom - top);
        // The strip runs beside the scale, to its right when labels are left/top and otherwise to
        // its left. It spans the scale plus half a tick at each end and one pixel.
        const int column = posLeftTop ? rightOf(m_scaleRect) : left;
        m_base = column;
        m_strip = posLeftTop ? QRect(column + 1, top - m / 2, m, bottom - top + 2 * (m / 2) + 1)
                             : QRect(column - m, top - m / 2, m, bottom - top + 2 * (m / 2) + 1);
    }
    // -1 matches no pointer position, so the next valueChanged always repaints.
    m_lastPos = -1;
}

void TPKLinearMeter::paintAll(QPainter &painter)
{
    // Static face order: frames and names, value box, inner bevel, sectors, scale, unit; the
    // pointer comes last.
    paintFrames(painter, m_box);
    const TSignalSettings &signal = *SignalSettings();
    if (m_vertical && has(Part::Value)) {
        QRect box = m_box.valueBox;
        GaugePaint::flatBevel(painter, box, *m_bevelValue);
        if (has(Part::Unit))
            GaugePaint::drawText(painter, m_box.unit, signal.ValueUnit(), m_valueFont,
                                 GaugePaint::color(Font()->Color()));
    }
    if (has(Part::BevelInner)) {
        QRect r = m_box.innerBevel;
        GaugePaint::flatBevel(painter, r, *m_bevelInner);
    }
    const ScaleMetrics &sm = m_scale->metrics;
    const bool posLeftTop = m_scale->PosLeftTop();
    if (has(Part::Sector)) {
        const TSectorSettings &s = *SectorSettings();
        const struct
        {
            int from, to;
            TColor color;
        } sectors[] = {{s.Sector1From(), s.Sector1To(), s.Sector1Color()},
                       {s.Sector2From(), s.Sector2To(), s.Sector2Color()},
                       {s.Sector3From(), s.Sector3To(), s.Sector3Color()}};
        // A sector with no span is skipped. Vertical sectors start at the scale's bottom and grow
        // upward, so span->to lies above span->from.
        for (const auto &sector : sectors) {
            const bool up = m_vertical;
            const int start = up ? bottomOf(m_scaleRect) : m_scaleRect.x();
            const int length = up ? m_scaleRect.height() : m_scaleRect.width();
            const auto span = linearSector(sector.from, sector.to, start, length, up);
            if (!span)
                continue;
            QRect band;
            const int minor = sm.minorTick;
            if (!m_vertical) {
                // Each band is one minor tick thick, placed just before the base line when labels
                // are left/top and just after it otherwise.
                const int y = posLeftTop ? m_base - minor : m_base;
                band = QRect(span->from, y, span->to - span->from, minor);
            } else {
                const int x = posLeftTop ? m_base - minor : m_base;
                band = QRect(x, span->to, minor, span->from - span->to);
            }
            painter.fillRect(band, GaugePaint::color(sector.color));
        }
    }
    const ScaleOptions options{m_scale->Steps(), m_scale->SubSteps(), posLeftTop,
                               m_scale->DrawLine()};
    const ScaleDrawing drawing = m_vertical ? verticalScale(m_scaleRect, sm, options)
                                            : horizontalScale(m_scaleRect, sm, options);
    GaugePaint::scale(painter, drawing, m_labelFont, GaugePaint::color(m_scale->Color()),
                      GaugePaint::color(m_scale->Font()->Color()));
    if (!m_vertical && has(Part::Unit))
        GaugePaint::drawAnchored(painter, m_unitAt, 1, signal.ValueUnit(), m_unitFont,
                                 GaugePaint::color(m_fontUnit->Color()));
    // The background is saved only when painting into a QImage; with any other device m_background
    // keeps its old value, and while it is null paintPointer draws no triangle.
    if (auto *image = dynamic_cast<QImage *>(painter.device()))
        m_background = image->copy(m_strip);
    m_lastPos = -1;
    paintPointer(painter);
}

void TPKLinearMeter::paintPointer(QPainter &painter)
{
    // The value text is drawn even when no background has been saved.
    if (m_vertical && has(Part::Value))
        GaugePaint::valueText(painter, m_box.textArea, ValueText(), m_valueFont,
                              GaugePaint::color(m_fontValue->Color()),
                              GaugePaint::color(m_bevelValue->Color()));
    if (m_background.isNull())
        return;
    const int m = m_scale->metrics.majorTick;
    const bool posLeftTop = m_scale->PosLeftTop();
    QPolygon triangle;
    // Positions are in strip coordinates. The triangle is drawn on a copy of the saved background,
    // so the old pointer is erased without repainting the face, and m_pointer keeps the triangle
    // in control coordinates.
    if (m_vertical) {
        m_lastPos = verticalPointerPos(m_strip.height(), m, Permille());
        triangle = verticalPointer(m_lastPos, m, m_strip.width(), posLeftTop);
    } else {
        m_lastPos = horizontalPointerPos(m_strip.width(), m, Permille());
        triangle = horizontalPointer(m_lastPos, m, m_strip.height(), posLeftTop);
    }
    QImage strip = m_background;
    {
        QPainter p(&strip);
        GaugePaint::triangle(p, triangle, GaugePaint::color(m_markColor),
                             GaugePaint::color(clBlack));
    }
    painter.drawImage(m_strip.topLeft(), strip);
    m_pointer = triangle.translated(m_strip.topLeft());
}

void TPKLinearMeter::valueChanged()
{
    const int m = m_scale->metrics.majorTick;
    const int pos = m_vertical ? verticalPointerPos(m_strip.height(), m, Permille())
                               : horizontalPointerPos(m_strip.width(), m, Permille());
    const bool withValueBox = m_vertical && has(Part::Value);
    // The repaint is skipped when the pointer's pixel position is unchanged, except on the
    // vertical meter with a value box, whose text can change while the pointer stays put.
    if (pos == m_lastPos && !withValueBox)
        return;
    redrawMark(false);
}

void TPKLinearMeter::redrawMark(bool)
{
    // forced is not used: every call repaints the strip, plus the value text area on the vertical
    // meter, through paintPointer.
    QRect area = m_strip;
    if (m_vertical && has(Part::Value))
        area |= m_box.textArea;
    paintPart(area, [this](QPainter &painter) { paintPointer(painter); });
}

// --- the two linear meters ------------------------------------------------------------------

const ClassInfo &TPKHMeter::staticClassInfo()
{
    static const ClassInfo info = [] {
        ClassBuilder<TPKHMeter, TPKLinearMeter> b("TPKHMeter");
        publish(b, hMeterOptionEnum(), true, false);
        return b.build();
    }();
    return info;
}

// The element order must match hMeterOptionEnum, since bit i of Options names element i.
TPKHMeter::TPKHMeter()
    : TPKLinearMeter(false,
                     {Part::BevelInner, Part::BevelOuter, Part::Unit, Part::Name1, Part::Name2,
                      Part::Overflow, Part::Sector},
                     QSize(268, 124))
{}

const ClassInfo &TPKVMeter::staticClassInfo()
{
    static const ClassInfo info = [] {
        ClassBuilder<TPKVMeter, TPKLinearMeter> b("TPKVMeter");
        publish(b, vMeterOptionEnum(), false, true);
        return b.build();
    }();
    return info;
}

// The same holds for the vertical meter, whose Unit comes last, after Sector.
TPKVMeter::TPKVMeter()
    : TPKLinearMeter(true,
                     {Part::BevelInner, Part::BevelOuter, Part::Value, Part::Name1, Part::Name2,
                      Part::Overflow, Part::Sector, Part::Unit},
                     QSize(98, 273))
{}
