#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

// Paces the repaints of the windows named to it to one frame per period. Values that arrive
// from the bus repaint their controls on every poll cycle, which runs two hundred times a
// second; painting and flushing each of those frames on its own costs far more than the screen
// can show. A window's update request that comes sooner than a period after the last frame is
// held back and delivered once the period has passed, so all changes of that time are painted
// together. Input comes first: the frame after a key, mouse or focus event is painted at once.
//
// Install it on the application object (QCoreApplication::installEventFilter), which lets it
// see the input, and name the windows it paces. Only those are paced: a dialog that repaints its
// progress while a transfer blocks the thread must show it at once. Rendering and grab() are
// never paced.
class FramePacer : public QObject
{
public:
    static constexpr int DefaultPeriod = 20; // milliseconds: 50 frames a second

    explicit FramePacer(int periodMilliseconds = DefaultPeriod, QObject *parent = nullptr);

    int period() const { return m_period; }
    // From now on the updates of window are painted a frame at a time, until it is destroyed.
    void pace(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isPaced(const QObject *window) const;
    bool holdBack(QWidget *window);
    void releaseHeld();

    int m_period;
    QElapsedTimer m_clock;
    qint64 m_lastFrame = 0;
    bool m_framePainted = false;
    bool m_inputSinceFrame = false;
    bool m_releasing = false;
    QList<QPointer<QWidget>> m_paced;
    QList<QPointer<QWidget>> m_held;
    QTimer m_releaseTimer;
};
