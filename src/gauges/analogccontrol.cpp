/*
 * Implements the base of the instruments the operator moves: keys and left-button drags change the
 * value, and each such change runs userStep and OnValueChange. Releasing a key or the left button
 * fires OnValueChanged once when m_changed is set. SetValue and SetDigitalValue keep the float
 * value and its qint16 position in step through the signal settings and refresh the texts. Drawing
 * goes through m_picture, which invalidate discards and paintEvent draws from. Layout and value
 * repaints wait for ready().
 */
#include "gauges/analogccontrol.h"

#include "core/exception.h"
#include "core/messages.h"
#include "gauges/drawing.h"
#include "gauges/gaflash.h"
#include "gauges/instrumentbinding.h"
#include "gauges/valueformat.h"
#include "toolkit/publish.h"
#include "toolkit/qtconvert.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <limits>

namespace {

// The write of a user step may refuse the value ("Value above max value"): shown the way the
// application's default handler shows it, and the program goes on; no exception travels
// through Qt's event dispatch.
// False when the work was refused.
template<class Work> bool guarded(Work work)
{
    // Exception is caught first so that its QString message is shown; other std::exception types
    // use what(), and any other throw passes on.
    try {
        work();
        return true;
    } catch (const Exception &e) {
        showMessage(MsgKind::Error, e.message(), MsgButtons::Ok);
    } catch (const std::exception &e) {
        showMessage(MsgKind::Error, QString::fromLocal8Bit(e.what()), MsgButtons::Ok);
    }
    return false;
}

} // namespace

const ClassInfo &TGaAnalogCControl::staticClassInfo()
{
    using C = TGaAnalogCControl;
    // Built once on first use; the defaults given here match the member initializers in the
    // header.
    static const ClassInfo info = [] {
        ClassBuilder<C, TWinControl> b("TGaAnalogCControl");
        b.integer("ChangeLarge", &C::ChangeLarge, &C::SetChangeLarge, 10);
        b.integer("ChangeSmall", &C::ChangeSmall, &C::SetChangeSmall, 1);
        b.object("SignalSettings", &C::SignalSettings);
        b.color("ColorFocus", &C::ColorFocus, &C::SetColorFocus, clLime);
        b.color("ColorNonFocus", &C::ColorNonFocus, &C::SetColorNonFocus, clGreen);
        b.integer("CursorSlide", &C::CursorSlide, &C::SetCursorSlide, std::nullopt,
                  &cursorIdents());
        b.boolean("EnableKeyboard", &C::EnableKeyboard, &C::SetEnableKeyboard, true);
        b.publish("Font");
        b.event("OnValueChange");
        b.event("OnValueChanged");
        publishEach(b, {"OnClick", "OnDblClick", "OnDragDrop", "OnDragOver", "OnEndDrag",
                        "OnMouseDown", "OnMouseUp", "OnStartDrag", "OnKeyDown", "OnKeyUp",
                        "OnEnter", "OnExit", "OnMouseMove"});
        return b.build();
    }();
    return info;
}

// m_signal's OnChange runs settingsChanged, which only refreshes the texts until ready() is
// called; the final texts() gives the initial texts for value 0.
TGaAnalogCControl::TGaAnalogCControl()
    : m_signal(std::make_unique<TSignalSettings>(TSignalSettings::Publishing::All))
    , m_info(TGaInfo::shared())
{
    SetBounds(Left(), Top(), 100, 100);
    SetTabStop(true);
    Font()->SetName(QStringLiteral("MS Sans Serif"));
    Font()->SetSize(10);
    SetParentFont(false);
    setMouseTracking(true);
    m_signal->OnChange = [this] { settingsChanged(); };
    texts();
}

TGaAnalogCControl::~TGaAnalogCControl() = default;

void TGaAnalogCControl::ready()
{
    m_ready = true;
    // From here on, settings changes lay out and repaint.
    settingsChanged();
}

void TGaAnalogCControl::SetColorFocus(TColor color)
{
    m_colorFocus = color;
    invalidate();
}

void TGaAnalogCControl::SetColorNonFocus(TColor color)
{
    m_colorNonFocus = color;
    invalidate();
}

TColor TGaAnalogCControl::knobColor() const
{
    // Disabled wins over the focus colours.
    if (!Enabled())
        return clGray;
    return hasFocus() ? m_colorFocus : m_colorNonFocus;
}

void TGaAnalogCControl::SetValue(float x)
{
    // An equal value returns early, so nothing is repainted or marked changed.
    if (x == m_value)
        return;
    m_value = x;
    // With ValueFrom 0, DigitalFrom 0 and digitsPerValue() 10, x = 2.5 gives 25; a result beyond
    // the qint16 range, such as 40000, is held at 32767.
    const double digital =
        (double(x) - m_signal->ValueFrom()) * m_signal->digitsPerValue() + m_signal->DigitalFrom();
    m_digitalValue =
        qint16(std::clamp(Gauges::round(digital), int(std::numeric_limits<qint16>::min()),
                          int(std::numeric_limits<qint16>::max())));
    m_changed = true;
    texts();
    if (m_ready)
        valueChanged();
}

void TGaAnalogCControl::SetDigitalValue(qint16 d)
{
    if (d == m_digitalValue)
        return;
    m_digitalValue = d;
    // The inverse of SetValue; the value is not clamped to the signal range.
    m_value =
        float((d - m_signal->DigitalFrom()) * m_signal->valuePerDigit() + m_signal->ValueFrom());
    // userStep runs before OnValueChange; if it throws, the event, m_changed and the texts are
    // skipped while the new value and position are already stored.
    userStep();
    fireEvent("OnValueChange");
    m_changed = true;
    texts();
    if (m_ready)
        valueChanged();
}

void TGaAnalogCControl::Step(float up, float down)
{
    // down counts only when up is not positive.
    const float stepped = up > 0 ? m_value + up : m_value - down;
    // Clamped like the classic range check: the upper bound first, then the lower one.
    const float clamped = std::max(std::min(stepped, m_signal->ValueTo()), m_signal->ValueFrom());
    SetValue(clamped);
    // userStep and OnValueChange run even when clamping left the value as it was, for example
    // PageUp at the top of the range.
    userStep();
    fireEvent("OnValueChange");
}

void TGaAnalogCControl::texts()
{
    m_valueText = Gauges::formatFloat(m_signal->ValueFormat(), m_value);
    m_digitalText = QString::number(m_digitalValue);
}

void TGaAnalogCControl::settingsChanged()
{
    texts();
    // A settings change made by layout() itself comes back here and only refreshes the texts.
    if (!m_ready || isLoading() || m_inLayout)
        return;
    m_inLayout = true;
    layout();
    m_inLayout = false;
    invalidate();
}

void TGaAnalogCControl::valueChanged()
{
    invalidate();
}

void TGaAnalogCControl::invalidate()
{
    // The cached picture is discarded first, so the repaint that update schedules draws it anew
    // through picture().
    m_picture.invalidate();
    update();
}

const QImage &TGaAnalogCControl::picture()
{
    // The image comes from m_picture for the widget's size, with paintAll as the routine that
    // draws it.
    return m_picture.get(size(), [this](QPainter &painter) { paintAll(painter); });
}

void TGaAnalogCControl::paintPart(const QRect &area, const GaugePicture::Draw &draw)
{
    // Only area is repainted when m_picture.paint reports true; otherwise the whole control is
    // repainted.
    update(m_picture.paint(draw) ? area : rect());
}

void TGaAnalogCControl::paintEvent(QPaintEvent *event)
{
    const QImage &image = picture();
    QPainter painter(this);
    // Only the exposed rectangle is copied from the picture.
    painter.drawImage(event->rect(), image, event->rect());
}

void TGaAnalogCControl::setHitArea(const QRect &area, bool ellipse)
{
    m_hitArea = area;
    m_hitEllipse = ellipse;
}

bool TGaAnalogCControl::inHitArea(QPoint p) const
{
    if (!m_hitArea.contains(p))
        return false;
    if (!m_hitEllipse)
        return true;
    // Pixel centres are tested against the unit circle. In a 100 by 100 area, (99,99) gives 0.99²
    // + 0.99² = 1.96 and lies outside, while (50,0) gives about 0.98 and lies inside.
    const double rx = m_hitArea.width() / 2.0;
    const double ry = m_hitArea.height() / 2.0;
    const double dx = (p.x() + 0.5 - m_hitArea.x() - rx) / rx;
    const double dy = (p.y() + 0.5 - m_hitArea.y() - ry) / ry;
    return dx * dx + dy * dy <= 1.0;
}

void TGaAnalogCControl::keyPressEvent(QKeyEvent *event)
{
    if (!m_enableKeyboard) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Starts true, so a key whose handling threw has the message shown and still counts as
    // consumed.
    bool handled = true;
    guarded([&] { handled = handleKey(event->key()); });
    if (!handled) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool TGaAnalogCControl::handleKey(int key)
{
    // Home and End jump to the digital bounds; the other keys step in value units by ChangeSmall
    // or ChangeLarge.
    switch (key) {
    case Qt::Key_PageUp:
        Step(m_changeLarge, 0);
        break;
    case Qt::Key_PageDown:
        Step(0, m_changeLarge);
        break;
    case Qt::Key_End:
        SetDigitalValue(m_signal->DigitalTo());
        break;
    case Qt::Key_Home:
        SetDigitalValue(m_signal->DigitalFrom());
        break;
    case Qt::Key_Left:
    case Qt::Key_Down:
        Step(0, m_changeSmall);
        break;
    case Qt::Key_Up:
    case Qt::Key_Right:
        Step(m_changeSmall, 0);
        break;
    default:
        return false;
    }
    return true;
}

void TGaAnalogCControl::keyReleaseEvent(QKeyEvent *event)
{
    // Any key release, even of a key that was not handled, ends the change.
    finishChange();
    QWidget::keyReleaseEvent(event);
}

void TGaAnalogCControl::finishChange()
{
    if (!m_changed)
        return;
    // The flag is cleared before the event, so each change fires OnValueChanged once.
    m_changed = false;
    fireEvent("OnValueChanged");
}

void TGaAnalogCControl::mousePressEvent(QMouseEvent *event)
{
    // Focus comes first, so the knob colour changes even on a right click.
    setFocus(Qt::MouseFocusReason);
    if (InstrumentBinding *binding = instrumentBinding();
        binding && event->button() == Qt::RightButton) {
        binding->rightButtonDown();
        event->accept();
        return;
    }
    // A left press inside the hit area starts the drag and moves the value to the pressed point at
    // once.
    if (event->button() == Qt::LeftButton && inHitArea(event->position().toPoint())) {
        m_dragging = true;
        // A refused value ends the drag: the box is shown once, not on every move.
        if (!guarded([&] { slideToPoint(event->position().toPoint()); }))
            m_dragging = false;
    }
    event->accept();
}

void TGaAnalogCControl::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    const bool over = inHitArea(p);
    // The cursor is set only when the pointer crosses the hit-area boundary; crHand becomes the
    // pointing hand, and leaving restores the control's own cursor.
    if (over != m_overKnob) {
        m_overKnob = over;
        if (over)
            setCursor(m_cursorSlide == crHand ? Qt::PointingHandCursor
                                              : toCursorShape(m_cursorSlide));
        else
            applyCursor();
    }
    // A drag keeps following the pointer outside the hit area until the left button is released.
    if (m_dragging)
        if (!guarded([&] { slideToPoint(p); }))
            m_dragging = false;
    event->accept();
}

void TGaAnalogCControl::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The double click belongs to the reading; the page's OnDblClick is not run.
    if (InstrumentBinding *binding = instrumentBinding()) {
        binding->doubleClick();
        event->accept();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void TGaAnalogCControl::contextMenuEvent(QContextMenuEvent *event)
{
    // With a binding, the right button belongs to press and release, so no context menu is shown.
    if (instrumentBinding()) {
        event->accept();
        return;
    }
    TWidgetControl::contextMenuEvent(event);
}

void TGaAnalogCControl::mouseReleaseEvent(QMouseEvent *event)
{
    if (InstrumentBinding *binding = instrumentBinding();
        binding && event->button() == Qt::RightButton) {
        binding->rightButtonUp();
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        // Releasing the left button anywhere ends the drag and fires OnValueChanged if the value
        // changed.
        m_dragging = false;
        finishChange();
    }
    event->accept();
}

void TGaAnalogCControl::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The base handler runs first, then focusChanged redraws the knob in the colour that knobColor
    // picks for the new focus state.
    focusChanged();
}

void TGaAnalogCControl::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    focusChanged();
}

void TGaAnalogCControl::applyFont()
{
    TWinControl::applyFont();
    // A font change can change the layout, so the full settings path runs.
    settingsChanged();
}

void TGaAnalogCControl::applyEnabled()
{
    TWinControl::applyEnabled();
    // Enabling only needs a repaint, since knobColor turns gray while disabled.
    invalidate();
}

void TGaAnalogCControl::widgetResized()
{
    TWinControl::widgetResized();
    // The layout depends on the size, so a resize goes through settingsChanged.
    settingsChanged();
}
