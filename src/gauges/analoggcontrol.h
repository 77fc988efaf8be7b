#pragma once

#include "gauges/analogvalue.h"
#include "gauges/flashservice.h"
#include "gauges/gaugepicture.h"
#include "gauges/signalsettings.h"
#include "toolkit/widgetcontrol.h"

#include <QImage>
#include <functional>
#include <memory>

class InstrumentBinding;

// The base of the window-less instruments: the value model (value, digital position,
// per-mille, minimum/maximum, sectors, overflow) with its page events, and the picture.
//
// The picture is composed off-screen in full when the settings change (layout, then paintAll)
// and copied to the screen in one step; a value change only redraws the moving part into it
// (paintPart) and repaints that area.
//
// TGaAnalogGControl1 to 4 are the four published forms of this base: they differ only in what
// of the signal settings they publish and whether they publish the sectors.
class TGaAnalogGControl : public TWidgetControl<QWidget, TGraphicControl>, public FlashReceiver
{
    PAGE_CLASS

public:
    ~TGaAnalogGControl() override;

    TSignalSettings *SignalSettings() const { return m_signal.get(); }
    TSectorSettings *SectorSettings() const { return m_sectors.get(); }
    TMinMax &MinMax() const { return *m_minMax; }
    const AnalogValue &model() const { return m_model; }

    float Value() const { return m_model.value(); }
    // Nothing for the current value; else the digital position follows and the model runs.
    void SetValue(float x);
    qint16 DigitalValue() const { return m_model.digitalValue(); }
    void SetDigitalValue(qint16 d);
    int Permille() const { return m_model.permille(); }
    QString ValueText() const { return m_model.valueText(); }

    // The two colours the overflow marks blink between.
    TColor FlashColor1() const { return m_flashColor1; }
    TColor FlashColor2() const { return m_flashColor2; }

    // The picture as it is shown (composed first when a full paint is due).
    const QImage &picture();

    void Loaded() override;

protected:
    explicit TGaAnalogGControl(TSignalSettings::Publishing publishing);

    // The end of a derived constructor: from now on changes of the settings lay the control
    // out and repaint it.
    void ready();
    bool isReady() const { return m_ready; }

    // Raises OnSettingsChange; then the layout and a full repaint (not while the page is
    // read: Loaded lays the control out once).
    virtual void settingsChanged();
    // After the model ran: the instruments redraw their moving part.
    virtual void valueChanged() {}
    // The value left the range or came back (unclamped per-mille).
    virtual void overflowHook(int permille) {}
    void flashMessage(qint32 counter, qint32 phase) override {}

    // Measures and sizes the control; the picture is composed anew afterwards.
    virtual void layout() {}
    // The whole picture, the moving part included.
    virtual void paintAll(QPainter &painter) = 0;
    // Redraws a part of the picture and shows it; nothing but a repaint while the picture is
    // not composed yet.
    void paintPart(const QRect &area, const std::function<void(QPainter &)> &draw);
    // The picture is composed anew at the next paint.
    void invalidate();

    // The parameter a bound instrument shows; the mouse works on it (memory texts on the right
    // button, a read on a double click).
    virtual InstrumentBinding *instrumentBinding() const { return nullptr; }

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void applyFont() override;
    void widgetResized() override;

private:
    void runModel();
    void relayout();
    // Runs the page's handler of event with the event's further arguments.
    template<class... Args> void fireWith(const char *event, Args &...args);

    std::unique_ptr<TSignalSettings> m_signal;
    std::unique_ptr<TSectorSettings> m_sectors;
    std::unique_ptr<TMinMax> m_minMax;
    AnalogValue m_model;
    TColor m_flashColor1;
    TColor m_flashColor2;
    GaugePicture m_picture;
    bool m_ready = false;
    bool m_inLayout = false;
};

// Value display.
class TGaAnalogGControl1 : public TGaAnalogGControl
{
    PAGE_CLASS

protected:
    TGaAnalogGControl1();
};

// Bars with a value box.
class TGaAnalogGControl2 : public TGaAnalogGControl
{
    PAGE_CLASS

protected:
    TGaAnalogGControl2();
};

// Plain bar and tank.
class TGaAnalogGControl3 : public TGaAnalogGControl
{
    PAGE_CLASS

protected:
    TGaAnalogGControl3();
};

// Meters: the whole signal and the sectors.
class TGaAnalogGControl4 : public TGaAnalogGControl
{
    PAGE_CLASS

protected:
    TGaAnalogGControl4();
};
