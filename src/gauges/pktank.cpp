/*
 * Paints a tank whose liquid level follows the bound parameter. layout computes the tank shape and
 * drops two cached images, an empty vessel and a full one, each filled, outlined and clipped to
 * the shape. paintLevel rebuilds them whenever the size or the liquid colour has changed. It
 * copies the rows above the level from the empty image and the rows below from the full one. A
 * value change repaints only the rows between the old and the new level, and m_liquidTop holds the
 * level last painted.
 */
#include "gauges/pktank.h"

#include "gauges/gaugepaint.h"

#include <QPainter>
#include <QPainterPath>

using namespace Gauges;

const ClassInfo &TPKTank::staticClassInfo()
{
    using C = TPKTank;
    static const ClassInfo info = [] {
        ClassBuilder<C, TGaAnalogGControl3> b("TPKTank");
        b.object("TankSettings", &C::TankSettings);
        instrumentAddress(bindingProperties(b, &C::m_bound), false);
        bindingMapping(b, &C::binding, false);
        bindingColors(b, &C::binding, true);
        b.publishNoDefault("ShowHint");
        return b.build();
    }();
    return info;
}

TPKTank::TPKTank()
    : m_tank(std::make_unique<TTankSettings>())
    , m_binding(std::make_unique<InstrumentBinding>(*this, m_bound, *SignalSettings()))
{
    SetBounds(Left(), Top(), 164, 81);
    // Limits are on, and both limit colours are lime.
    m_binding->limits = true;
    m_binding->SetMaxColor(clLime);
    m_binding->SetMinColor(clLime);
    m_binding->showValue = [this](float value) { SetValue(value); };
    // The tank colour is set only when the binding's colour differs, so an unchanged colour leaves
    // the settings untouched.
    m_binding->setColor = [this](TColor color) {
        if (color != m_tank->Color())
            m_tank->SetColor(color);
    };
    SetShowHint(true);
    m_tank->OnChange = [this] { settingsChanged(); };
    ready();
}

TPKTank::~TPKTank() = default;

void TPKTank::Loaded()
{
    TGaAnalogGControl3::Loaded();
    // The binding starts from the liquid colour the page stored.
    m_binding->loaded(m_tank->Color());
}

void TPKTank::layout()
{
    m_shape = tankShape(size(), m_tank->Style(), m_tank->CraterWidth());
    // Both images are dropped so paintLevel rebuilds them for the new shape.
    m_empty = QImage();
    m_full = QImage();
}

void TPKTank::prepareVessels()
{
    const QSize s = size();
    const QPainterPath path = tankPath(m_shape);
    const int pen = m_tank->PenWidth();
    const auto vessel = [&](TColor fill) {
        // Each vessel is first filled and outlined on an opaque image, then copied through the
        // antialiased shape clip onto a transparent one, so the pixels outside the shape stay
        // transparent.
        QImage content(s, QImage::Format_ARGB32_Premultiplied);
        content.fill(GaugePaint::color(fill));
        if (pen > 0) {
            // Twice as wide as the pen: the outer half falls outside the clip.
            QPainter p(&content);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(QPen(GaugePaint::color(m_tank->PenColor()), 2 * pen));
            p.setBrush(Qt::NoBrush);
            p.drawPath(path);
        }
        QImage clipped(s, QImage::Format_ARGB32_Premultiplied);
        clipped.fill(Qt::transparent);
        QPainter p(&clipped);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setClipPath(path);
        p.drawImage(0, 0, content);
        return clipped;
    };
    m_empty = vessel(m_tank->BkColor());
    m_full = vessel(m_tank->Color());
    // The colour the full vessel was built with; paintLevel compares it to detect a colour change.
    m_fullColor = m_tank->Color();
}

void TPKTank::paintAll(QPainter &painter)
{
    m_liquidTop = liquidTop(Height(), m_tank->PenWidth(), Permille());
    paintLevel(painter, rect());
}

void TPKTank::paintLevel(QPainter &painter, const QRect &rows)
{
    // Rebuilt lazily when the size or the liquid colour no longer matches the cached images.
    if (m_empty.size() != size() || m_fullColor != m_tank->Color())
        prepareVessels();
    if (m_empty.isNull())
        return;
    const QRect above(0, 0, Width(), m_liquidTop);
    const QRect below(0, m_liquidTop, Width(), Height() - m_liquidTop);
    painter.save();
    // Source mode writes the transparent pixels outside the shape as they are, rather than
    // blending them over what was painted before.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QRect emptyPart = above & rows;
    if (!emptyPart.isEmpty())
        painter.drawImage(emptyPart, m_empty, emptyPart);
    const QRect fullPart = below & rows;
    if (!fullPart.isEmpty())
        painter.drawImage(fullPart, m_full, fullPart);
    painter.restore();
}

void TPKTank::valueChanged()
{
    const int top = liquidTop(Height(), m_tank->PenWidth(), Permille());
    if (top == m_liquidTop)
        return;
    // Only the rows between the old and the new level change.
    const QRect rows(0, std::min(top, m_liquidTop), Width(), std::abs(top - m_liquidTop));
    m_liquidTop = top;
    // Example: the level moving from row 40 to row 30 repaints rows 30 to 39; the new rows are
    // copied from the full vessel, because they now lie below the new level.
    paintPart(rows, [this, rows](QPainter &painter) { paintLevel(painter, rows); });
}
