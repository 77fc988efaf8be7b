/*
 * Declares the two-channel trend recorder's published properties and the private drawing state its
 * methods share. Per-channel data sits in two-element arrays: index 0 serves the Ch1 properties
 * and binding1, index 1 serves Ch2 and binding2. Options is a bit set tested through has(). The
 * plot image and its origin, the grid rows, and the text, scale-tick, bevel and sample lists are
 * the state that the private layout, paint and tick methods work on together.
 */
#pragma once

#include "bus/boundsource.h"
#include "bus/kivoparam.h"
#include "gauges/flashservice.h"
#include "gauges/gaugepicture.h"
#include "gauges/instrumentbinding.h"
#include "gauges/pkbevel.h"
#include "gauges/signalsettings.h"
#include "gauges/trendtimebase.h"
#include "toolkit/widgetcontrol.h"

#include <QFont>
#include <QImage>
#include <array>
#include <memory>

// A two-channel strip-chart recorder: at its own pace (through the flash service) the chart
// moves left and both channels' current values are drawn as step lines at its right edge,
// over an optional grid with time lines. The history is the plot bitmap itself; every reset
// clears it. Each channel follows one parameter (properties with the suffixes 1 and 2).
class TPKTrend : public TWidgetControl<QWidget, TGraphicControl>, public FlashReceiver
{
    PAGE_CLASS

public:
    // Each enumerator is the bit index that has() tests, counting from 0; for example opGrid,
    // value 7, is mask 0x80 in Options.
    enum Option
    {
        opBevelInner,
        opBevelOuter,
        opCaption,
        opScaleCh1,
        opScaleCh2,
        opSignDescCh1,
        opSignDescCh2,
        opGrid,
        opTimeLine
    };

    TPKTrend();
    ~TPKTrend() override;

    TFont *CaptionFont() const { return m_captionFont.get(); }
    TPKBevel *BevelInner() const { return m_bevelInner.get(); }
    TPKBevel *BevelOuter() const { return m_bevelOuter.get(); }
    // These and the other Ch1/Ch2 accessors map onto index 0 and index 1 of the per-channel
    // arrays.
    TSignalSettings *SignalSettingsCh1() const { return m_signal[0].get(); }
    TSignalSettings *SignalSettingsCh2() const { return m_signal[1].get(); }
    float ValueCh1() const { return m_value[0]; }
    void SetValueCh1(float value) { setChannelValue(0, value); }
    float ValueCh2() const { return m_value[1]; }
    void SetValueCh2(float value) { setChannelValue(1, value); }
    qint32 TimeScale() const { return m_timeScale; }
    // Values of 0 and below are ignored.
    void SetTimeScale(qint32 minutes);
    qint64 Options() const { return m_options; }
    void SetOptions(qint64 options);
    TColor GridColor() const { return m_gridColor; }
    void SetGridColor(TColor color);
    TColor TimeLineColor() const { return m_timeLineColor; }
    void SetTimeLineColor(TColor color);
    TColor BkColor() const { return m_bkColor; }
    void SetBkColor(TColor color);
    TColor SignalColorCh1() const { return m_signalColor[0]; }
    void SetSignalColorCh1(TColor color);
    TColor SignalColorCh2() const { return m_signalColor[1]; }
    void SetSignalColorCh2(TColor color);
    bool Flow() const { return m_flow; }
    // Registers with the flash service at the tick period, or unregisters.
    void SetFlow(bool on);

    InstrumentBinding &binding1() const { return *m_binding[0]; }
    InstrumentBinding &binding2() const { return *m_binding[1]; }
    // Reads the two-element array directly, so channel must be 0 or 1.
    qint16 digitalValue(int channel) const { return m_digital[channel]; }

    const Gauges::TrendTimeBase &timeBase() const { return m_timeBase; }
    bool provisional() const { return m_provisional; }
    // Built from the plot image's own size, so it is empty while m_plot is a null image.
    QRect plotRect() const { return QRect(m_plotOrigin, m_plot.size()); }
    const QImage &plot() const { return m_plot; }
    // The time label text: " 30s/div - 12:34>".
    QString timeLabel() const;
    const QImage &picture();

    void SetName(const QString &name) override;
    void Loaded() override;

protected:
    void flashMessage(qint32 counter, qint32 phase) override;
    void paintEvent(QPaintEvent *event) override;
    void applyFont() override;
    void widgetResized() override;

private:
    // The shift is done in 64 bits so that the mask has the same width as the qint64 option set.
    bool has(Option option) const { return m_options & (qint64(1) << option); }
    void setChannelValue(int channel, float value);
    void registerPeriod();
    void reset();
    void relayout();
    void layout();
    void paintAll(QPainter &painter);
    void tick();

    TBoundSource<TKivoParam> m_bound1{this};
    TBoundSource<TKivoParam> m_bound2{this};
    std::unique_ptr<TFont> m_captionFont;
    std::unique_ptr<TPKBevel> m_bevelInner;
    std::unique_ptr<TPKBevel> m_bevelOuter;
    std::array<std::unique_ptr<TSignalSettings>, 2> m_signal;
    std::array<std::unique_ptr<InstrumentBinding>, 2> m_binding;
    // Starting channel values are 70 and 30. m_digital holds 700 and 300 for the same two
    // channels.
    std::array<float, 2> m_value{70, 30};
    std::array<qint16, 2> m_digital{700, 300};
    // The default time scale is 5, in the minutes that SetTimeScale takes.
    qint32 m_timeScale = 5;
    // 0x1FF sets bits 0 to 8, so all nine options start enabled.
    qint64 m_options = 0x1FF;
    TColor m_gridColor = clGray;
    TColor m_timeLineColor = 0xFF00FF;
    TColor m_bkColor = clBlack;
    // Channel 1 is drawn in lime and channel 2 in yellow, in the same index order as the other
    // per-channel arrays.
    std::array<TColor, 2> m_signalColor{clLime, clYellow};
    bool m_flow = true;

    Gauges::TrendTimeBase m_timeBase;
    bool m_provisional = false;
    bool m_ready = false;
    bool m_inLayout = false;
    QImage m_plot;
    QPoint m_plotOrigin;
    std::array<int, 2> m_previousY{0, 0};
    std::array<int, 9> m_gridRows{};
    int m_scrolled = 0;
    int m_divisions = 0;

    // Where the frame's texts go (layout).
    struct Text
    {
        QPoint at;
        int anchor = 0;
        QString text;
        QFont font;
        QColor color;
    };
    QList<Text> m_texts;
    QList<QLine> m_scaleTicks;
    QRect m_outerBevel;
    QRect m_innerBevel;
    QList<std::pair<QRect, TColor>> m_samples;
    QFont m_font;
    GaugePicture m_picture;
};
