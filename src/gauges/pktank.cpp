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
        bindingAddress(b, &C::binding, false);
        bindingMapping(b, &C::binding, false);
        bindingColors(b, &C::binding, true);
        b.publishNoDefault("ShowHint");
        return b.build();
    }();
    return info;
}

TPKTank::TPKTank()
    : m_tank(std::make_unique<TTankSettings>())
    , m_binding(std::make_unique<InstrumentBinding>(*this, *SignalSettings()))
{
    SetBounds(Left(), Top(), 164, 81);
    m_binding->limits = true;
    m_binding->SetMaxColor(clLime);
    m_binding->SetMinColor(clLime);
    m_binding->showValue = [this](float value) { SetValue(value); };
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
    m_binding->loaded(m_tank->Color());
}

void TPKTank::layout()
{
    m_shape = tankShape(size(), m_tank->Style(), m_tank->CraterWidth());
}

void TPKTank::paintAll(QPainter &painter)
{
    paintVessel(painter);
}

void TPKTank::paintVessel(QPainter &painter)
{
    const QSize s = size();
    QImage vessel(s, QImage::Format_ARGB32_Premultiplied);
    if (vessel.isNull())
        return;
    vessel.fill(GaugePaint::color(m_tank->BkColor()));
    const int pen = m_tank->PenWidth();
    const QPainterPath path = tankPath(m_shape);
    {
        QPainter p(&vessel);
        const int top = liquidTop(s.height(), pen, Permille());
        p.fillRect(QRect(0, top, s.width(), s.height() - top), GaugePaint::color(m_tank->Color()));
        if (pen > 0) {
            // Twice as wide as the pen: the outer half falls outside the clip.
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(QPen(GaugePaint::color(m_tank->PenColor()), 2 * pen));
            p.setBrush(Qt::NoBrush);
            p.drawPath(path);
        }
    }
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRect(QPoint(0, 0), s), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setClipPath(path);
    painter.drawImage(0, 0, vessel);
    painter.restore();
}

void TPKTank::valueChanged()
{
    paintPart(rect(), [this](QPainter &painter) { paintVessel(painter); });
}
