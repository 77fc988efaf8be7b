#pragma once

#include "gauges/gaugepicture.h"
#include "gauges/signalsettings.h"
#include "toolkit/widgetcontrol.h"

#include <QRect>
#include <memory>

class InstrumentBinding;
class TGaInfo;

// The base of the instruments the operator turns or drags (dial, sliders): a control with a
// window of its own that takes the focus and the keyboard. It holds the value and its digital
// position in the signal range, moves them by keys and the mouse, and tells the instrument:
//   userStep()   after each change the operator made (the instrument writes the value)
//   OnValueChanged when the operator finished a change (key or left button released)
// The knob's hit area is a rectangle, or the ellipse inscribed in it.
class TGaAnalogCControl : public TWidgetControl<QWidget, TWinControl>
{
    PAGE_CLASS

public:
    // The cursor the program loads for the knob area ("crHand").
    static constexpr qint32 crHand = 5;

    ~TGaAnalogCControl() override;

    qint16 ChangeLarge() const { return m_changeLarge; }
    void SetChangeLarge(qint16 step) { m_changeLarge = step; }
    qint16 ChangeSmall() const { return m_changeSmall; }
    void SetChangeSmall(qint16 step) { m_changeSmall = step; }
    TSignalSettings *SignalSettings() const { return m_signal.get(); }
    TColor ColorFocus() const { return m_colorFocus; }
    void SetColorFocus(TColor color);
    TColor ColorNonFocus() const { return m_colorNonFocus; }
    void SetColorNonFocus(TColor color);
    qint32 CursorSlide() const { return m_cursorSlide; }
    void SetCursorSlide(qint32 cursor) { m_cursorSlide = cursor; }
    bool EnableKeyboard() const { return m_enableKeyboard; }
    void SetEnableKeyboard(bool on) { m_enableKeyboard = on; }

    float Value() const { return m_value; }
    // The value from the bus or the program: the digital position follows; not a user step.
    void SetValue(float x);
    qint16 DigitalValue() const { return m_digitalValue; }
    // A position the operator chose: the value follows, and it counts as a user step.
    void SetDigitalValue(qint16 d);
    // up > 0: the value goes up by up, else down by down; kept within the signal range; a
    // user step.
    void Step(float up, float down);
    QString ValueText() const { return m_valueText; }
    QString DigitalText() const { return m_digitalText; }
    // The operator changed the value since the last OnValueChanged.
    bool changedByUser() const { return m_changed; }
    bool dragging() const { return m_dragging; }

    // The knob colour for the focus state (and gray while disabled).
    TColor knobColor() const;

    const QImage &picture();

protected:
    TGaAnalogCControl();
    void ready();

    // The layout and a full repaint.
    virtual void settingsChanged();
    // The texts changed with the value: redraw knob and value box.
    virtual void valueChanged();
    // Each change the operator makes (the instruments write the value here).
    virtual void userStep() {}
    // A mouse position to a digital value (dial, sliders).
    virtual void slideToPoint(QPoint position) {}
    // The focus came or went: knob and value box change colour.
    virtual void focusChanged() { invalidate(); }

    // The bound parameter: the right button shows its memory texts, a double click reads it.
    virtual InstrumentBinding *instrumentBinding() const { return nullptr; }

    virtual void layout() {}
    virtual void paintAll(QPainter &painter) = 0;
    void paintPart(const QRect &area, const GaugePicture::Draw &draw);
    void invalidate();

    // The knob's hit area; ellipse: the ellipse inscribed in the rectangle.
    void setHitArea(const QRect &area, bool ellipse);
    bool inHitArea(QPoint position) const;

    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void applyFont() override;
    void applyEnabled() override;
    void widgetResized() override;

private:
    // The keys that move the value; false for any other key.
    bool handleKey(int key);
    void texts();
    void finishChange();

    std::unique_ptr<TSignalSettings> m_signal;
    std::shared_ptr<TGaInfo> m_info;
    qint16 m_changeLarge = 10;
    qint16 m_changeSmall = 1;
    TColor m_colorFocus = clLime;
    TColor m_colorNonFocus = clGreen;
    qint32 m_cursorSlide = crHand;
    bool m_enableKeyboard = true;
    float m_value = 0;
    qint16 m_digitalValue = 0;
    QString m_valueText;
    QString m_digitalText;
    bool m_changed = false;
    bool m_dragging = false;
    QRect m_hitArea;
    bool m_hitEllipse = false;
    bool m_overKnob = false;
    bool m_ready = false;
    bool m_inLayout = false;
    GaugePicture m_picture;
};
