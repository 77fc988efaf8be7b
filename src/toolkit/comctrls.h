/*
 * Declares four controls, each wrapping a Qt widget through TWidgetControl and keeping its
 * published values in its own fields, together with the enumerations whose integer values those
 * properties hold. The track bar and progress bar mirror range fields into their Qt base, the
 * up-down draws its own buttons and writes its position into an associated control, and the hot
 * key shows a short-cut as read-only text. The free functions upDownButtonRects, upDownStep and
 * hotKeyText take plain values and need no widget, so the geometry, stepping and text rules can be
 * used on their own.
 */
#pragma once

#include "toolkit/widgetcontrol.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QSlider>

// Small common controls: track bar, progress bar, up-down and hot key.

enum TTrackBarOrientation
{
    // SetOrientation maps trVertical to Qt::Vertical and any other value to horizontal.
    trHorizontal,
    trVertical
};
enum TTickMark
{
    // applyTicks places ticks below for this and any unknown value, above for tmTopLeft and on
    // both sides for tmBoth.
    tmBottomRight,
    tmTopLeft,
    tmBoth
};
enum TTickStyle
{
    // tsNone hides ticks; tsAuto and tsManual both draw them every Frequency values.
    tsNone,
    tsAuto,
    tsManual
};
const EnumInfo &trackBarOrientationEnum();
const EnumInfo &tickMarkEnum();
const EnumInfo &tickStyleEnum();

// Slider whose range, value and ticks are recomputed from the fields after each change to Min,
// Max, Position, Frequency, TickMarks, TickStyle or Orientation; a user drag writes back into
// Position and fires OnChange.
class TTrackBar : public TWidgetControl<QSlider, TWinControl>
{
    PAGE_CLASS

public:
    TTrackBar();
    ~TTrackBar() override;

    qint32 Frequency() const { return m_frequency; }
    void SetFrequency(qint32 v);
    // No field: the step lives only in the QSlider.
    qint32 LineSize() const { return singleStep(); }
    void SetLineSize(qint32 v) { setSingleStep(v); }
    qint32 Max() const { return m_max; }
    void SetMax(qint32 v);
    qint32 Min() const { return m_min; }
    void SetMin(qint32 v);
    qint32 Orientation() const { return m_orientation; }
    void SetOrientation(qint32 v);
    qint32 PageSize() const { return pageStep(); }
    void SetPageSize(qint32 v) { setPageStep(v); }
    // The stored value, which may lie outside Min..Max while the slider shows it clamped.
    qint32 Position() const { return m_position; }
    void SetPosition(qint32 v);
    qint32 SelEnd() const { return m_selEnd; }
    void SetSelEnd(qint32 v) { m_selEnd = v; }
    qint32 SelStart() const { return m_selStart; }
    void SetSelStart(qint32 v) { m_selStart = v; }
    bool SliderVisible() const { return m_sliderVisible; }
    void SetSliderVisible(bool v) { m_sliderVisible = v; }
    qint32 ThumbLength() const { return m_thumbLength; }
    void SetThumbLength(qint32 v) { m_thumbLength = v; }
    qint32 TickMarks() const { return m_tickMarks; }
    void SetTickMarks(qint32 v);
    qint32 TickStyle() const { return m_tickStyle; }
    void SetTickStyle(qint32 v);

private:
    void applyRange();
    void applyTicks();

    qint32 m_frequency = 1;
    qint32 m_max = 10;
    qint32 m_min = 0;
    qint32 m_orientation = trHorizontal;
    qint32 m_position = 0;
    qint32 m_selEnd = 0;
    qint32 m_selStart = 0;
    bool m_sliderVisible = true;
    qint32 m_thumbLength = 20;
    qint32 m_tickMarks = tmBottomRight;
    qint32 m_tickStyle = tsAuto;
    // True while applyRange feeds the slider, so the valueChanged handler ignores those changes.
    bool m_applying = false;
};

enum TProgressBarOrientation
{
    pbHorizontal,
    pbVertical
};
const EnumInfo &progressBarOrientationEnum();

// Progress bar whose Qt range and value applyRange pushes from the fields; the shown value is
// clamped, the stored Position is not.
class TProgressBar : public TWidgetControl<QProgressBar, TWinControl>
{
    PAGE_CLASS

public:
    TProgressBar();
    ~TProgressBar() override;

    qint32 Max() const { return m_max; }
    void SetMax(qint32 v);
    qint32 Min() const { return m_min; }
    void SetMin(qint32 v);
    qint32 Orientation() const { return m_orientation; }
    void SetOrientation(qint32 v);
    // Returns the stored, unclamped position.
    qint32 Position() const { return m_position; }
    void SetPosition(qint32 v);
    bool Smooth() const { return m_smooth; }
    void SetSmooth(bool v) { m_smooth = v; }
    qint32 Step() const { return m_step; }
    void SetStep(qint32 v) { m_step = v; }
    // Advances the position by Step.
    void StepIt() { SetPosition(m_position + m_step); }

private:
    void applyRange();

    qint32 m_max = 100;
    qint32 m_min = 0;
    qint32 m_orientation = pbHorizontal;
    qint32 m_position = 0;
    bool m_smooth = false;
    qint32 m_step = 10;
};

enum TUDAlignButton
{
    udLeft,
    udRight
};
enum TUDOrientation
{
    udHorizontal,
    // Any value other than udHorizontal is split and drawn as vertical.
    udVertical
};
const EnumInfo &udAlignButtonEnum();
const EnumInfo &udOrientationEnum();

// The two arrow buttons of an up-down control of size: up then down (vertical), left then
// right (horizontal).
std::pair<QRect, QRect> upDownButtonRects(const QSize &size, qint32 orientation);
// The position after one step: within min..max, wrapping round when wrap is on.
qint32 upDownStep(qint32 position, qint32 increment, qint32 min, qint32 max, bool wrap);

// Two arrow buttons that step Position and show it in the associated control. The page
// stores the buttons where the designer placed them beside their associate, so AlignButton
// moves nothing.
class TUpDown : public TWidgetControl<QWidget, TWinControl>
{
    PAGE_CLASS

public:
    TUpDown();
    ~TUpDown() override;

    qint32 AlignButton() const { return m_alignButton; }
    void SetAlignButton(qint32 v) { m_alignButton = v; }
    bool ArrowKeys() const { return m_arrowKeys; }
    void SetArrowKeys(bool v) { m_arrowKeys = v; }
    TWinControl *Associate() const { return m_associate; }
    void SetAssociate(TWinControl *control);
    qint32 Increment() const { return m_increment; }
    void SetIncrement(qint32 v) { m_increment = v; }
    qint32 Max() const { return m_max; }
    void SetMax(qint32 v) { m_max = v; }
    qint32 Min() const { return m_min; }
    void SetMin(qint32 v) { m_min = v; }
    qint32 Orientation() const { return m_orientation; }
    void SetOrientation(qint32 v);
    qint32 Position() const { return m_position; }
    void SetPosition(qint32 v);
    bool Thousands() const { return m_thousands; }
    void SetThousands(bool v);
    bool Wrap() const { return m_wrap; }
    void SetWrap(bool v) { m_wrap = v; }

    // The text the associated control shows for the position.
    QString positionText() const;

    void Loaded() override;
    void Notification(TComponent *component, Operation operation) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void step(int direction);
    void updateAssociate();

    qint32 m_alignButton = udRight;
    bool m_arrowKeys = true;
    // Not owned; Notification clears it when the associate is removed.
    TWinControl *m_associate = nullptr;
    qint32 m_increment = 1;
    qint32 m_max = 100;
    qint32 m_min = 0;
    qint32 m_orientation = udVertical;
    qint32 m_position = 0;
    bool m_thousands = true;
    bool m_wrap = false;
    int m_pressed = 0; // 1 first button, 2 second button
};

enum THKModifier
{
    // A Modifiers set holds bit 1 << value for each of these.
    hkShift,
    hkCtrl,
    hkAlt,
    hkExt
};
const EnumInfo &hkModifierEnum();
const EnumInfo &hkInvalidKeyEnum();

// The text of a short-cut as a hot key control shows it ("Ctrl + Alt + A").
QString hotKeyText(qint32 shortCut);

// Read-only line edit showing HotKey as text; the key and the modifier set are kept apart and
// combined by HotKey().
class THotKey : public TWidgetControl<QLineEdit, TWinControl>
{
    PAGE_CLASS

public:
    THotKey();
    ~THotKey() override;

    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool v) { m_autoSize = v; }
    // The key with the modifier bits of a short-cut (Shift 0x2000, Ctrl 0x4000, Alt 0x8000).
    qint32 HotKey() const;
    void SetHotKey(qint32 shortCut);
    qint32 InvalidKeys() const { return m_invalidKeys; }
    void SetInvalidKeys(qint32 v) { m_invalidKeys = v; }
    qint32 Modifiers() const { return m_modifiers; }
    void SetModifiers(qint32 v);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showKey();

    bool m_autoSize = true;
    // The low byte of a short-cut.
    qint32 m_key = 0x41;
    // Bit set over THKModifier, Alt at first.
    qint32 m_modifiers = 1 << hkAlt;
    qint32 m_invalidKeys = 0b11;
};
