/*
 * Decides, for each update request, whether a paced window paints now or waits. eventFilter passes
 * the UpdateRequests of listed windows to holdBack, which lets one through when no frame has been
 * painted yet, when input came since the last frame, or when a period has passed. Otherwise
 * holdBack queues the window and arms a single-shot timer. releaseHeld runs from that timer or
 * right after input, restarts the period and resends an UpdateRequest to each queued window.
 */
#include "toolkit/framepacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScopedValueRollback>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace {

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        return true;
    default:
        return false;
    }
}

} // namespace

FramePacer::FramePacer(int periodMilliseconds, QObject *parent)
    : QObject(parent)
    , m_period(std::max(0, periodMilliseconds))
{
    m_clock.start();
    m_releaseTimer.setSingleShot(true);
    connect(&m_releaseTimer, &QTimer::timeout, this, [this] { releaseHeld(); });
}

void FramePacer::pace(QWidget *window)
{
    // A QPointer turns null when its window is destroyed; pruning here stops m_paced from keeping
    // dead entries.
    m_paced.removeAll(nullptr);
    if (window && !isPaced(window))
        m_paced.append(window);
}

bool FramePacer::isPaced(const QObject *window) const
{
    return std::any_of(m_paced.begin(), m_paced.end(),
                       [window](const QPointer<QWidget> &paced) { return paced == window; });
}

bool FramePacer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::UpdateRequest) {
        // m_releasing is true only while releaseHeld sends its own requests, so that those
        // requests pass instead of being held again.
        if (!m_releasing && isPaced(watched))
            return holdBack(static_cast<QWidget *>(watched));
    } else if (isInput(event->type())) {
        m_inputSinceFrame = true;
        // A held window gets no new request from Qt: its frame goes out once the input has
        // been handled, with what the input changed.
        if (!m_held.isEmpty())
            m_releaseTimer.start(0);
    }
    return false;
}

bool FramePacer::holdBack(QWidget *window)
{
    const qint64 now = m_clock.elapsed();
    if (!m_framePainted || m_inputSinceFrame || now - m_lastFrame >= m_period) {
        m_framePainted = true;
        m_inputSinceFrame = false;
        m_lastFrame = now;
        return false;
    }
    // Qt posts no further request for this window until this one has been handled, so the
    // window keeps collecting changes until it is released.
    if (!m_held.contains(window))
        m_held.append(window);
    if (!m_releaseTimer.isActive())
        m_releaseTimer.start(int(m_lastFrame + m_period - now));
    return true;
}

void FramePacer::releaseHeld()
{
    m_lastFrame = m_clock.elapsed();
    m_inputSinceFrame = false;
    // The list is emptied before sending, so any window held during sendEvent lands in a fresh
    // list.
    const QList<QPointer<QWidget>> held = std::exchange(m_held, {});
    const QScopedValueRollback releasing(m_releasing, true);
    for (const QPointer<QWidget> &window : held) {
        if (!window)
            continue;
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(window, &request);
    }
}
