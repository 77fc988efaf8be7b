// Repaints that Qt posts for a window are painted a frame at a time; after input the next frame
// comes at once.

#include "toolkit/framepacer.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Counts paint events and nothing else; shownWindow zeroes the count, so each test counts only the
// paints it causes.
class CountingWindow : public QWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

// Runs the event loop until done() holds; false when it still does not after five seconds.
bool runUntil(const std::function<bool()> &done)
{
    // Every wait is bounded by five seconds, so a frame that never comes fails the test instead of
    // hanging it.
    const QDeadlineTimer deadline(5000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

std::unique_ptr<CountingWindow> shownWindow()
{
    auto window = std::make_unique<CountingWindow>();
    window->resize(60, 40);
    window->show();
    // EXPECT rather than ASSERT, because gtest's fatal assertions need a function that returns
    // void; the window is returned even when it never becomes exposed.
    EXPECT_TRUE(runUntil([&] { return window->windowHandle()->isExposed(); }));
    QCoreApplication::processEvents();
    // Showing and exposing the window may already have painted it, so the count is zeroed once
    // those events are processed.
    window->paints = 0;
    return window;
}

class FramePacing : public ::testing::Test
{
protected:
    void pace(int period, std::initializer_list<QWidget *> windows)
    {
        pacer = std::make_unique<FramePacer>(period);
        // The pacer is installed on the whole application, so it sees the events of every object,
        // including the key presses the tests send.
        qApp->installEventFilter(pacer.get());
        for (QWidget *window : windows)
            pacer->pace(window);
    }
    void TearDown() override { qApp->removeEventFilter(pacer.get()); }

    std::unique_ptr<FramePacer> pacer;
};

} // namespace

TEST_F(FramePacing, ChangesWithinAFrameWaitForItsEnd)
{
    const auto window = shownWindow();
    const auto dialog = shownWindow();
    // The period is far longer than the test runs, so within it only input can release a held
    // frame; dialog is never paced and serves as the comparison.
    pace(60 * 60 * 1000, {window.get()});

    window->update();
    QCoreApplication::processEvents();
    EXPECT_EQ(window->paints, 1) << "the first frame is painted at once";

    window->update(QRect(0, 0, 5, 5));
    QCoreApplication::processEvents();
    window->update(QRect(10, 10, 5, 5));
    QCoreApplication::processEvents();
    EXPECT_EQ(window->paints, 1) << "later changes of the same frame are held back";

    // sendEvent delivers the press at once through the application's filters, so the pacer has
    // seen the input before the update that follows.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(window.get(), &press);
    window->update();
    QCoreApplication::processEvents();
    EXPECT_EQ(window->paints, 2) << "after input the held frame comes at once";

    QCoreApplication::sendEvent(window.get(), &press);
    window->update();
    QCoreApplication::processEvents();
    EXPECT_EQ(window->paints, 3) << "and so does the next one";

    // With no new input the update is held again; the ASSERT confirms this before the unpaced
    // window is checked.
    window->update();
    QCoreApplication::processEvents();
    ASSERT_EQ(window->paints, 3);
    dialog->update();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog->paints, 1) << "a window that is not paced paints at once";
}

TEST_F(FramePacing, HeldChangesArePaintedTogetherWhenTheFrameEnds)
{
    const auto window = shownWindow();
    pace(30, {window.get()});

    window->update();
    QCoreApplication::processEvents();
    ASSERT_EQ(window->paints, 1);
    // Both changes are made before any events run, so they fall into the same held frame.
    window->update(QRect(0, 0, 5, 5));
    window->update(QRect(20, 20, 5, 5));
    EXPECT_TRUE(runUntil([&] { return window->paints >= 2; }));
    // One more pass would show a second paint if the two changes had not been painted together.
    QCoreApplication::processEvents();
    EXPECT_EQ(window->paints, 2) << "one frame for both changes";
}

TEST_F(FramePacing, AWindowClosedWhileHeldIsLeftOut)
{
    auto closing = shownWindow();
    const auto staying = shownWindow();
    pace(30, {closing.get(), staying.get()});

    closing->update();
    QCoreApplication::processEvents();
    ASSERT_EQ(closing->paints, 1);
    // staying's update falls into the frame that closing's first paint began, so both are held;
    // closing is then destroyed while held, and staying must still be painted.
    closing->update();
    staying->update();
    QCoreApplication::processEvents();
    EXPECT_EQ(staying->paints, 0) << "held with the other window";
    closing.reset();
    EXPECT_TRUE(runUntil([&] { return staying->paints == 1; }));
}
