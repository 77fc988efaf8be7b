/*
 * Implements four small controls on Qt widgets and the tables that publish their properties to the
 * page. Each setter stores its value in a field and then pushes it into the Qt base: the track bar
 * and progress bar through applyRange and applyTicks, the up-down through updateAssociate, which
 * writes the position as text into another control, and the hot key through showKey. Range setters
 * order Min and Max before use, so either may be the larger. The up-down's mouse and key handlers
 * all funnel into step, which fires OnChanging, moves the position through upDownStep and then
 * calls Click.
 */
#include "toolkit/comctrls.h"

#include "toolkit/classicpaint.h"
#include "toolkit/menus.h"
#include "toolkit/publish.h"
#include "toolkit/qtconvert.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

const EnumInfo &trackBarOrientationEnum()
{
    // The names are listed in the same order as the enumerators declared in the header.
    static const EnumInfo info{"TTrackBarOrientation", {"trHorizontal", "trVertical"}};
    return info;
}

const EnumInfo &tickMarkEnum()
{
    static const EnumInfo info{"TTickMark", {"tmBottomRight", "tmTopLeft", "tmBoth"}};
    return info;
}

const EnumInfo &tickStyleEnum()
{
    static const EnumInfo info{"TTickStyle", {"tsNone", "tsAuto", "tsManual"}};
    return info;
}

// --- TTrackBar ------------------------------------------------------------------------------

const ClassInfo &TTrackBar::staticClassInfo()
{
    // Built once, on the first call, by the lambda held in a function-local static; the last
    // argument of each integer, boolean and enumeration entry matches the field's initial value in
    // the header.
    static const ClassInfo info = [] {
        ClassBuilder<TTrackBar, TWinControl> b("TTrackBar");
        publishEach(b, {"Align", "Ctl3D", "DragCursor", "DragMode", "Enabled"});
        b.integer("Frequency", &TTrackBar::Frequency, &TTrackBar::SetFrequency, 1);
        // LineSize and PageSize have no fields: their accessors read and write the slider's single
        // and page step.
        b.integer("LineSize", &TTrackBar::LineSize, &TTrackBar::SetLineSize, 1);
        b.integer("Max", &TTrackBar::Max, &TTrackBar::SetMax, 10);
        b.integer("Min", &TTrackBar::Min, &TTrackBar::SetMin, 0);
        b.enumeration("Orientation", trackBarOrientationEnum(), &TTrackBar::Orientation,
                      &TTrackBar::SetOrientation, trHorizontal);
        b.integer("PageSize", &TTrackBar::PageSize, &TTrackBar::SetPageSize, 2);
        publishEach(b, {"ParentCtl3D", "ParentShowHint", "PopupMenu"});
        b.integer("Position", &TTrackBar::Position, &TTrackBar::SetPosition, 0);
        b.integer("SelEnd", &TTrackBar::SelEnd, &TTrackBar::SetSelEnd, 0);
        b.integer("SelStart", &TTrackBar::SelStart, &TTrackBar::SetSelStart, 0);
        b.publish("ShowHint");
        b.boolean("SliderVisible", &TTrackBar::SliderVisible, &TTrackBar::SetSliderVisible, true);
        b.publish("TabOrder");
        b.publish("TabStop", true);
        b.integer("ThumbLength", &TTrackBar::ThumbLength, &TTrackBar::SetThumbLength, 20);
        b.enumeration("TickMarks", tickMarkEnum(), &TTrackBar::TickMarks, &TTrackBar::SetTickMarks,
                      tmBottomRight);
        b.enumeration("TickStyle", tickStyleEnum(), &TTrackBar::TickStyle, &TTrackBar::SetTickStyle,
                      tsAuto);
        b.publish("Visible");
        b.event("OnChange");
        publishEach(b, {"OnDragDrop", "OnDragOver", "OnEndDrag", "OnEnter", "OnExit", "OnKeyDown",
                        "OnKeyPress", "OnKeyUp", "OnStartDrag"});
        return b.build();
    }();
    return info;
}

TTrackBar::TTrackBar()
    : TWidgetControl(Qt::Horizontal)
{
    SetBounds(0, 0, 150, 45);
    SetTabStop(true);
    // These steps of 1 and 2 are the values the published LineSize and PageSize defaults read
    // back.
    setSingleStep(1);
    setPageStep(2);
    applyRange();
    applyTicks();
    // Values that applyRange sets are muted by m_applying, so setting Position from code never
    // fires OnChange; a drag copies the slider value back into m_position and fires it.
    QObject::connect(this, &QSlider::valueChanged, this, [this](int value) {
        if (m_applying)
            return;
        m_position = value;
        fireEvent("OnChange");
    });
}

TTrackBar::~TTrackBar() = default;

void TTrackBar::SetFrequency(qint32 v)
{
    m_frequency = v;
    applyTicks();
}

void TTrackBar::SetMax(qint32 v)
{
    m_max = v;
    applyRange();
}

void TTrackBar::SetMin(qint32 v)
{
    m_min = v;
    applyRange();
}

void TTrackBar::SetOrientation(qint32 v)
{
    // Returning on an unchanged value keeps the width-height swap below from flipping the bounds
    // when the same orientation is set twice.
    if (v == m_orientation)
        return;
    m_orientation = v;
    setOrientation(v == trVertical ? Qt::Vertical : Qt::Horizontal);
    applyTicks();
    // Swapping width and height turns a 150 by 45 bar into 45 by 150; while loading no swap
    // happens, so bounds read from the page are kept.
    if (!isLoading())
        SetBounds(Left(), Top(), Height(), Width());
}

void TTrackBar::SetPosition(qint32 v)
{
    m_position = v;
    applyRange();
}

void TTrackBar::SetTickMarks(qint32 v)
{
    m_tickMarks = v;
    applyTicks();
}

void TTrackBar::SetTickStyle(qint32 v)
{
    m_tickStyle = v;
    applyTicks();
}

void TTrackBar::applyRange()
{
    // setRange can itself emit valueChanged when it clamps the current value, so the flag must be
    // up before it.
    m_applying = true;
    // Ordering the bounds lets Min exceed Max: Min 10, Max 0 gives the range 0..10.
    setRange(std::min(m_min, m_max), std::max(m_min, m_max));
    // The slider clamps the value, but m_position keeps what was set: with range 0..10 and
    // Position 15 the thumb sits at 10 while Position still returns 15.
    setValue(m_position);
    m_applying = false;
}

void TTrackBar::applyTicks()
{
    // With tsNone no ticks are drawn whatever TickMarks says; tsAuto and tsManual both take the
    // placement from TickMarks.
    QSlider::TickPosition position = QSlider::NoTicks;
    if (m_tickStyle != tsNone) {
        switch (m_tickMarks) {
        case tmTopLeft:
            position = QSlider::TicksAbove;
            break;
        case tmBoth:
            position = QSlider::TicksBothSides;
            break;
        // tmBottomRight and any value outside the enumeration land here: ticks below, or right of
        // a vertical slider.
        default:
            position = QSlider::TicksBelow;
            break;
        }
    }
    setTickPosition(position);
    // A Frequency of 0 or less becomes an interval of 1, a tick at every value.
    setTickInterval(std::max(1, m_frequency));
}

// --- TProgressBar ---------------------------------------------------------------------------

const EnumInfo &progressBarOrientationEnum()
{
    static const EnumInfo info{"TProgressBarOrientation", {"pbHorizontal", "pbVertical"}};
    return info;
}

const ClassInfo &TProgressBar::staticClassInfo()
{
    static const ClassInfo info = [] {
        ClassBuilder<TProgressBar, TWinControl> b("TProgressBar");
        publishEach(b, {"Align", "DragCursor", "DragMode", "Enabled"});
        b.integer("Max", &TProgressBar::Max, &TProgressBar::SetMax, 100);
        b.integer("Min", &TProgressBar::Min, &TProgressBar::SetMin, 0);
        b.enumeration("Orientation", progressBarOrientationEnum(), &TProgressBar::Orientation,
                      &TProgressBar::SetOrientation, pbHorizontal);
        publishEach(b, {"ParentShowHint", "PopupMenu"});
        b.integer("Position", &TProgressBar::Position, &TProgressBar::SetPosition, 0);
        b.publish("ShowHint");
        b.boolean("Smooth", &TProgressBar::Smooth, &TProgressBar::SetSmooth, false);
        b.integer("Step", &TProgressBar::Step, &TProgressBar::SetStep, 10);
        publishEach(b, {"TabOrder", "TabStop", "Visible", "OnDragDrop", "OnDragOver", "OnEndDrag",
                        "OnEnter", "OnExit", "OnMouseDown", "OnMouseMove", "OnMouseUp",
                        "OnStartDrag"});
        return b.build();
    }();
    return info;
}

TProgressBar::TProgressBar()
{
    SetBounds(0, 0, 150, 16);
    setTextVisible(false);
    // Pushes the initial 0..100 range and position into the Qt bar.
    applyRange();
}

TProgressBar::~TProgressBar() = default;

void TProgressBar::SetMax(qint32 v)
{
    m_max = v;
    applyRange();
}

void TProgressBar::SetMin(qint32 v)
{
    m_min = v;
    applyRange();
}

void TProgressBar::SetOrientation(qint32 v)
{
    m_orientation = v;
    // Unlike the track bar, turning the progress bar leaves its width and height as they are.
    setOrientation(v == pbVertical ? Qt::Vertical : Qt::Horizontal);
}

void TProgressBar::SetPosition(qint32 v)
{
    m_position = v;
    applyRange();
}

void TProgressBar::applyRange()
{
    setRange(std::min(m_min, m_max), std::max(m_min, m_max));
    // Min and Max are ordered so std::clamp gets a valid range; only the shown value is clamped:
    // Min 0, Max 100, Step 10, StepIt from 95 shows 100 while Position holds 105.
    setValue(std::clamp(m_position, std::min(m_min, m_max), std::max(m_min, m_max)));
}

// --- TUpDown --------------------------------------------------------------------------------

const EnumInfo &udAlignButtonEnum()
{
    static const EnumInfo info{"TUDAlignButton", {"udLeft", "udRight"}};
    return info;
}

const EnumInfo &udOrientationEnum()
{
    static const EnumInfo info{"TUDOrientation", {"udHorizontal", "udVertical"}};
    return info;
}

std::pair<QRect, QRect> upDownButtonRects(const QSize &size, qint32 orientation)
{
    // Any orientation other than udHorizontal splits top and bottom. An odd length gives the extra
    // pixel to the second button: height 25 yields 12 and 13 rows, width 17 yields 8 and 9
    // columns.
    if (orientation == udHorizontal) {
        const int half = size.width() / 2;
        return {QRect(0, 0, half, size.height()),
                QRect(half, 0, size.width() - half, size.height())};
    }
    const int half = size.height() / 2;
    return {QRect(0, 0, size.width(), half), QRect(0, half, size.width(), size.height() - half)};
}

qint32 upDownStep(qint32 position, qint32 increment, qint32 min, qint32 max, bool wrap)
{
    // Summing in 64 bits keeps position plus increment from overflowing qint32 before the
    // comparisons, so a step near the limit still clamps or wraps.
    const qint64 next = qint64(position) + increment;
    // Leaving the range jumps to the opposite end when wrapping, not by the overshoot: position
    // 98, increment 5, range 0..100 gives 100, or 0 with wrap.
    if (next > max)
        return wrap ? min : max;
    if (next < min)
        return wrap ? max : min;
    return static_cast<qint32>(next);
}

const ClassInfo &TUpDown::staticClassInfo()
{
    static const ClassInfo info = [] {
        ClassBuilder<TUpDown, TWinControl> b("TUpDown");
        b.enumeration("AlignButton", udAlignButtonEnum(), &TUpDown::AlignButton,
                      &TUpDown::SetAlignButton, udRight);
        b.component("Associate", &TUpDown::Associate, &TUpDown::SetAssociate);
        b.boolean("ArrowKeys", &TUpDown::ArrowKeys, &TUpDown::SetArrowKeys, true);
        b.publish("Enabled");
        b.integer("Increment", &TUpDown::Increment, &TUpDown::SetIncrement, 1);
        b.integer("Max", &TUpDown::Max, &TUpDown::SetMax, 100);
        b.integer("Min", &TUpDown::Min, &TUpDown::SetMin, 0);
        b.enumeration("Orientation", udOrientationEnum(), &TUpDown::Orientation,
                      &TUpDown::SetOrientation, udVertical);
        publishEach(b, {"ParentShowHint", "PopupMenu"});
        b.integer("Position", &TUpDown::Position, &TUpDown::SetPosition, 0);
        publishEach(b, {"ShowHint", "TabOrder", "TabStop"});
        b.boolean("Thousands", &TUpDown::Thousands, &TUpDown::SetThousands, true);
        b.publish("Visible");
        b.boolean("Wrap", &TUpDown::Wrap, &TUpDown::SetWrap, false);
        b.event("OnChanging");
        publishEach(b, {"OnClick", "OnEnter", "OnExit", "OnMouseDown", "OnMouseMove", "OnMouseUp"});
        return b.build();
    }();
    return info;
}

TUpDown::TUpDown()
{
    // At the default vertical orientation this gives two stacked buttons of 16 by 12.
    SetBounds(0, 0, 16, 24);
}

TUpDown::~TUpDown() = default;

void TUpDown::SetAssociate(TWinControl *control)
{
    // An up-down cannot be its own associate; passing itself clears the association.
    m_associate = control == this ? nullptr : control;
    // While the page loads the text update waits for Loaded, which runs it once with the final
    // Position and Thousands.
    if (!isLoading())
        updateAssociate();
}

void TUpDown::SetOrientation(qint32 v)
{
    m_orientation = v;
    // Orientation only affects drawing and the button split, so a repaint is enough.
    update();
}

void TUpDown::SetPosition(qint32 v)
{
    // Stored as given, not clamped to Min..Max; only step keeps the position in range.
    m_position = v;
    if (!isLoading())
        updateAssociate();
}

void TUpDown::SetThousands(bool v)
{
    m_thousands = v;
    if (!isLoading())
        updateAssociate();
}

QString TUpDown::positionText() const
{
    if (!m_thousands)
        return QString::number(m_position);
    QLocale locale = QLocale::system();
    // Resetting the options keeps group separators even if the system locale omits them, so 12345
    // shows as 12,345 in an English locale.
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    return locale.toString(m_position);
}

void TUpDown::updateAssociate()
{
    if (m_associate)
        m_associate->SetText(positionText());
}

void TUpDown::Loaded()
{
    TWinControl::Loaded();
    // Pushes the text the setters held back during loading.
    updateAssociate();
}

void TUpDown::Notification(TComponent *component, Operation operation)
{
    TWinControl::Notification(component, operation);
    // Clearing the pointer on removal keeps updateAssociate from writing to a control that has
    // left.
    if (operation == Operation::Remove && component == m_associate)
        m_associate = nullptr;
}

void TUpDown::step(int direction)
{
    // Fires before the position moves, so the handler still sees the old Position.
    fireEvent("OnChanging");
    // Min and Max are ordered here because upDownStep expects min no greater than max.
    SetPosition(upDownStep(m_position, direction * m_increment, std::min(m_min, m_max),
                           std::max(m_min, m_max), m_wrap));
    Click();
}

void TUpDown::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const auto [first, second] = upDownButtonRects(size(), m_orientation);
    const bool vertical = m_orientation == udVertical;
    int index = 1;
    for (const QRect &r : {first, second}) {
        // index runs 1 then 2, the values mousePressEvent stores in m_pressed.
        const bool down = m_pressed == index;
        QRect face = paintButtonFrame(painter, r, down, toQColor(clBtnFace));
        // Shifting the face one pixel down and right makes the arrow follow the pressed look.
        if (down)
            face.translate(1, 1);
        // A small solid arrow: up/left on the first button, down/right on the second.
        const QPoint c = face.center();
        // A 16 by 12 button has a 12 by 8 face inside its two rings, so s is 2 and a vertical
        // arrow spans c.x-2..c.x+2 and c.y-2..c.y+1.
        const int s = std::max(1, std::min(face.width(), face.height()) / 4);
        QPolygon arrow;
        if (vertical && index == 1)
            arrow << QPoint(c.x() - s, c.y() + s / 2) << QPoint(c.x() + s, c.y() + s / 2)
                  << QPoint(c.x(), c.y() - s / 2 - 1);
        else if (vertical)
            arrow << QPoint(c.x() - s, c.y() - s / 2) << QPoint(c.x() + s, c.y() - s / 2)
                  << QPoint(c.x(), c.y() + s / 2 + 1);
        else if (index == 1)
            arrow << QPoint(c.x() + s / 2, c.y() - s) << QPoint(c.x() + s / 2, c.y() + s)
                  << QPoint(c.x() - s / 2 - 1, c.y());
        else
            arrow << QPoint(c.x() - s / 2, c.y() - s) << QPoint(c.x() - s / 2, c.y() + s)
                  << QPoint(c.x() + s / 2 + 1, c.y());
        const QColor color = toQColor(isEnabled() ? clBtnText : clGrayText);
        painter.setPen(color);
        // Pen and brush share one colour, so the triangle is filled with no outline of another
        // shade.
        painter.setBrush(color);
        painter.drawPolygon(arrow);
        ++index;
    }
}

void TUpDown::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const auto [first, second] = upDownButtonRects(size(), m_orientation);
    // Any point outside the first button counts as the second.
    m_pressed = first.contains(event->position().toPoint()) ? 1 : 2;
    update();
}

void TUpDown::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_pressed == 0)
        return;
    // m_pressed is cleared before the checks so a release outside still drops the pressed look.
    const int pressed = std::exchange(m_pressed, 0);
    update();
    // Releasing outside the control cancels the step; releasing over the other button still steps
    // the one that was pressed.
    if (!rect().contains(event->position().toPoint()))
        return;
    // The first button (up, left) lowers a horizontal control and raises a vertical one.
    const bool raises = (pressed == 1) == (m_orientation == udVertical);
    // Trace: vertical and first button gives true == true, raising; horizontal and first button
    // gives true == false, lowering.
    step(raises ? 1 : -1);
}

void TUpDown::keyPressEvent(QKeyEvent *event)
{
    // Up and Right raise, Down and Left lower, in either orientation; with ArrowKeys off, and for
    // other keys, the QWidget handler gets the event.
    if (m_arrowKeys && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Right))
        step(1);
    else if (m_arrowKeys && (event->key() == Qt::Key_Down || event->key() == Qt::Key_Left))
        step(-1);
    else
        QWidget::keyPressEvent(event);
}

// --- THotKey --------------------------------------------------------------------------------

const EnumInfo &hkModifierEnum()
{
    static const EnumInfo info{"THKModifier", {"hkShift", "hkCtrl", "hkAlt", "hkExt"}};
    return info;
}

const EnumInfo &hkInvalidKeyEnum()
{
    static const EnumInfo info{"THKInvalidKey",
                               {"hcNone", "hcShift", "hcCtrl", "hcAlt", "hcShiftCtrl", "hcShiftAlt",
                                "hcCtrlAlt", "hcShiftCtrlAlt"}};
    return info;
}

QString hotKeyText(qint32 shortCut)
{
    // Modifier names come first in the order Ctrl, Shift, Alt, then the key, joined by " + ".
    QStringList parts;
    if (shortCut & scCtrl)
        parts.append(QStringLiteral("Ctrl"));
    if (shortCut & scShift)
        parts.append(QStringLiteral("Shift"));
    if (shortCut & scAlt)
        parts.append(QStringLiteral("Alt"));
    // Only the low byte names the key. A key that maps to 0 adds no part, so bare modifiers show
    // only their names and 0 shows None.
    const int key = shortCutToQtKey(TShortCut(shortCut & 0xFF));
    if (key != 0)
        parts.append(QKeySequence(key).toString(QKeySequence::PortableText));
    return parts.isEmpty() ? QStringLiteral("None") : parts.join(QStringLiteral(" + "));
}

const ClassInfo &THotKey::staticClassInfo()
{
    static const ClassInfo info = [] {
        ClassBuilder<THotKey, TWinControl> b("THotKey");
        b.publish("Align");
        b.boolean("AutoSize", &THotKey::AutoSize, &THotKey::SetAutoSize, true);
        b.publish("Enabled");
        b.integer("HotKey", &THotKey::HotKey, &THotKey::SetHotKey, 0x0041);
        b.set("InvalidKeys", hkInvalidKeyEnum(), &THotKey::InvalidKeys, &THotKey::SetInvalidKeys,
              0b11);
        b.set("Modifiers", hkModifierEnum(), &THotKey::Modifiers, &THotKey::SetModifiers,
              1 << hkAlt);
        publishEach(b, {"ParentShowHint", "PopupMenu", "ShowHint", "TabOrder"});
        b.publish("TabStop", true);
        publishEach(b, {"Visible", "OnEnter", "OnExit"});
        return b.build();
    }();
    return info;
}

THotKey::THotKey()
{
    SetBounds(0, 0, 121, 25);
    SetTabStop(true);
    SetParentColor(false);
    setReadOnly(true);
    // Qt's frame is off because paintEvent draws the sunken two-pixel client edge; the 2-pixel
    // margins keep the text clear of it.
    setFrame(false);
    setTextMargins(2, 2, 2, 2);
    showKey();
}

THotKey::~THotKey() = default;

qint32 THotKey::HotKey() const
{
    // hkExt has no short-cut bit, so only Shift, Ctrl and Alt are folded into the result.
    qint32 shortCut = m_key;
    if (m_modifiers & (1 << hkShift))
        shortCut |= scShift;
    if (m_modifiers & (1 << hkCtrl))
        shortCut |= scCtrl;
    if (m_modifiers & (1 << hkAlt))
        shortCut |= scAlt;
    return shortCut;
}

void THotKey::SetHotKey(qint32 shortCut)
{
    // Bits above the low byte other than the three modifier bits are discarded.
    m_key = shortCut & 0xFF;
    // hkExt is kept from the current set since a short-cut cannot carry it; the other three are
    // rebuilt, so Modifiers {Alt, Ext} with SetHotKey(scCtrl | key) become {Ctrl, Ext}.
    qint32 modifiers = m_modifiers & (1 << hkExt);
    if (shortCut & scShift)
        modifiers |= 1 << hkShift;
    if (shortCut & scCtrl)
        modifiers |= 1 << hkCtrl;
    if (shortCut & scAlt)
        modifiers |= 1 << hkAlt;
    m_modifiers = modifiers;
    showKey();
}

void THotKey::SetModifiers(qint32 v)
{
    m_modifiers = v;
    showKey();
}

void THotKey::showKey()
{
    setText(hotKeyText(HotKey()));
}

void THotKey::paintEvent(QPaintEvent *event)
{
    // The line edit paints first so its background cannot cover the edge drawn afterwards.
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    paintClientEdge(painter, rect());
}
