#pragma once

#include "gauges/flashservice.h"
#include "gauges/gaugepicture.h"
#include "gauges/pkbevel.h"
#include "toolkit/widgetcontrol.h"

#include <memory>

class TGaInfo;

// The time of day in a bevelled box, renewed once a second by the flash service; its hint
// shows the date. It grows to fit the time text unless it is aligned.
class TPKClock : public TWidgetControl<QWidget, TGraphicControl>, public FlashReceiver
{
    PAGE_CLASS

public:
    TPKClock();
    ~TPKClock() override;

    TPKBevel *BevelInner() const { return m_bevelInner.get(); }
    TPKBevel *BevelOuter() const { return m_bevelOuter.get(); }
    bool AutoHint() const { return m_autoHint; }
    void SetAutoHint(bool on) { m_autoHint = on; }

    // The time as the clock shows it.
    static QString timeText();
    QRect textRect() const { return m_textRect; }
    const QImage &picture();

protected:
    void flashMessage(qint32 counter, qint32 phase) override;
    void paintEvent(QPaintEvent *event) override;
    void applyFont() override;
    void widgetResized() override;

private:
    void layout();
    void paintAll(QPainter &painter);
    void paintTime(QPainter &painter);
    void updateHint();

    std::unique_ptr<TPKBevel> m_bevelInner;
    std::unique_ptr<TPKBevel> m_bevelOuter;
    std::shared_ptr<TGaInfo> m_info;
    bool m_autoHint = true;
    bool m_ready = false;
    bool m_inLayout = false;
    QFont m_font;
    QSize m_textSize;
    QRect m_textRect;
    GaugePicture m_picture;
};
