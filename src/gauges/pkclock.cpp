/*
 * Shows the time of day in a control with two bevels. The constructor sets the default font and
 * bevels, routes each bevel change to relayout and repaint, and registers for one flash call a
 * second. layout measures the current time text in the control's font, grows the bounds to fit
 * unless the control is aligned, and keeps the text rectangle inside both bevels. The whole
 * control is cached in m_picture: a resize, font or bevel change invalidates it, while each flash
 * repaints only the time into the cache.
 */
#include "gauges/pkclock.h"

#include "core/clock.h"
#include "gauges/drawing.h"
#include "gauges/gaflash.h"
#include "gauges/gaugelayout.h"
#include "gauges/gaugepaint.h"
#include "toolkit/publish.h"

#include <QLocale>
#include <QPaintEvent>
#include <QPainter>

using namespace Gauges;

const ClassInfo &TPKClock::staticClassInfo()
{
    using C = TPKClock;
    static const ClassInfo info = [] {
        ClassBuilder<C, TGraphicControl> b("TPKClock");
        publishEach(b, {"Align", "Font"});
        b.object("BevelInner", &C::BevelInner);
        b.object("BevelOuter", &C::BevelOuter);
        b.boolean("AutoHint", &C::AutoHint, &C::SetAutoHint);
        publishEach(b, {"OnClick", "OnDblClick", "OnDragDrop", "OnDragOver", "OnEndDrag",
                        "OnStartDrag", "OnMouseDown", "OnMouseUp"});
        return b.build();
    }();
    return info;
}

TPKClock::TPKClock()
    : m_bevelInner(std::make_unique<TPKBevel>())
    , m_bevelOuter(std::make_unique<TPKBevel>())
    , m_info(TGaInfo::shared())
{
    // The starting size is 69 x 24; layout can only grow it.
    SetBounds(Left(), Top(), 69, 24);
    Font()->SetName(QStringLiteral("System"));
    Font()->SetSize(10);
    Font()->SetColor(clLime);
    SetParentFont(false);
    m_bevelInner->SetStyle(bsLowered);
    m_bevelInner->SetSpacing(0);
    m_bevelInner->SetWidth(1);
    m_bevelInner->SetColor(clBlack);
    m_bevelOuter->SetSpacing(2);
    m_bevelOuter->SetWidth(1);
    SetShowHint(true);
    for (TPKBevel *bevel : {m_bevelInner.get(), m_bevelOuter.get()}) {
        bevel->OnChange = [this] {
            layout();
            m_picture.invalidate();
            update();
        };
    }
    // Until this flag is set layout returns at once, so the first real layout runs only after
    // every member and handler is set up.
    m_ready = true;
    layout();
    FlashRegister(this, FlashTable::OncePerSecond);
}

TPKClock::~TPKClock()
{
    FlashUnregister(this);
}

QString TPKClock::timeText()
{
    return Clock::instance().now().time().toString(QStringLiteral("HH:mm:ss"));
}

void TPKClock::layout()
{
    // m_inLayout guards against re-entry while SetBounds below changes the size.
    if (!m_ready || m_inLayout)
        return;
    m_inLayout = true;
    m_font = GaugePaint::font(*Font());
    // Measured on the current time; the fixed HH:mm:ss format keeps the length steady from second
    // to second.
    m_textSize = GaugePaint::textSize(m_font, timeText());
    const int outer = m_bevelOuter->inset();
    const int inner = m_bevelInner->inset();
    if (Align() == alNone) {
        const QSize size = grown(QSize(Width(), Height()), clockSize(m_textSize, outer, inner));
        SetBounds(Left(), Top(), size.width(), size.height());
    }
    // With the constructor's settings the outer inset is 2 + 1 = 3 and the inner one 0 + 1 = 1,
    // since both keep the blNone line.
    m_textRect = shrink(shrink(rect(), outer), inner);
    m_inLayout = false;
}

void TPKClock::applyFont()
{
    TGraphicControl::applyFont();
    layout();
    m_picture.invalidate();
    update();
}

void TPKClock::widgetResized()
{
    layout();
    m_picture.invalidate();
    update();
}

const QImage &TPKClock::picture()
{
    return m_picture.get(size(), [this](QPainter &painter) { paintAll(painter); });
}

void TPKClock::paintAll(QPainter &painter)
{
    QRect r = rect();
    GaugePaint::flatBevel(painter, r, *m_bevelOuter);
    GaugePaint::flatBevel(painter, r, *m_bevelInner);
    paintTime(painter);
}

void TPKClock::paintTime(QPainter &painter)
{
    // Refreshed on every time paint, so an AutoHint clock shows the new date after midnight.
    updateHint();
    // An empty measured size leaves the cached face as it is, with no text.
    if (m_textSize.width() <= 0 || m_textSize.height() <= 0)
        return;
    GaugePaint::valueText(painter, QRect(centredText(m_textRect, m_textSize), m_textSize),
                          timeText(), m_font, GaugePaint::color(Font()->Color()),
                          GaugePaint::color(m_bevelInner->Color()));
}

void TPKClock::updateHint()
{
    if (m_autoHint)
        SetHint(QLocale().toString(Clock::instance().now().date(), QLocale::ShortFormat));
}

void TPKClock::flashMessage(qint32, qint32)
{
    // Only when m_picture reports that it painted is the text area scheduled for repaint, not the
    // whole control.
    if (m_picture.paint([this](QPainter &painter) { paintTime(painter); }))
        update(m_textRect);
}

void TPKClock::paintEvent(QPaintEvent *event)
{
    const QImage &image = picture();
    QPainter painter(this);
    // Copies only the damaged area out of the cached image.
    painter.drawImage(event->rect(), image, event->rect());
}
