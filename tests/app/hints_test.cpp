#include "app/hints.h"
#include "app/kivoform.h"
#include "apptestutil.h"
#include "toolkit/container.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>

namespace {

TEST(HintText, BackslashNBecomesACarriageReturn)
{
    const struct
    {
        QString hint;
        QString converted;
    } cases[] = {
        {QStringLiteral("Boiler"), QStringLiteral("Boiler")},
        {QStringLiteral("Supply\\ntemperature"), QStringLiteral("Supply\rtemperature")},
        {QStringLiteral("a\\nb\\nc"), QStringLiteral("a\rb\rc")},
        // Two backslashes: the first one stays at the end of the first line.
        {QStringLiteral("Path C:\\\\nodes"), QStringLiteral("Path C:\\\rodes")},
        {QStringLiteral("\\n"), QStringLiteral("\r")},
        {QStringLiteral("ends with \\"), QStringLiteral("ends with \\")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hint.toStdString());
        EXPECT_EQ(convertHintText(c.hint), c.converted);
    }
    EXPECT_EQ(hintDisplayText(QStringLiteral("Supply\\ntemperature")),
              QStringLiteral("Supply\ntemperature"));
}

class HintHandlerTest : public ShellTest
{
protected:
    HintHandlerTest()
    {
        qApp->installEventFilter(&handler);
        form.InsertComponent(container);
        container->SetParent(&form);
        container->SetHint(QStringLiteral("Pump\\nrunning"));
        form.show();
    }
    ~HintHandlerTest() override
    {
        closeTooltip();
        qApp->removeEventFilter(&handler);
    }

    // Qt lets a tooltip fade; the next request must start from none.
    static void closeTooltip()
    {
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            if (window->inherits("QTipLabel"))
                window->close();
        }
    }

    // Sends the tooltip request Qt sends when the mouse rests on the container.
    QString hintShown()
    {
        closeTooltip();
        QHelpEvent event(QEvent::ToolTip, QPoint(2, 2), container->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(container, &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }

    // The mouse comes to rest over the container at the clock's tick.
    void mouseMovesOnto()
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), container->mapToGlobal(QPointF(2, 2)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(container, &move);
    }

    HintHandler handler;
    TKIVOForm form;
    TContainer *container = new TContainer;
};

TEST_F(HintHandlerTest, HintIsShownOnTwoLinesWhenShowHintIsOn)
{
    container->SetShowHint(true);
    EXPECT_EQ(hintShown(), QStringLiteral("Pump\nrunning"));
}

TEST_F(HintHandlerTest, HintFollowsTheParentsShowHint)
{
    EXPECT_TRUE(hintShown().isEmpty());
    form.SetShowHint(true);
    EXPECT_EQ(hintShown(), QStringLiteral("Pump\nrunning"));
    container->SetShowHint(false);
    EXPECT_TRUE(hintShown().isEmpty());
}

} // namespace

namespace {

// The hint's short pause in milliseconds.
constexpr int ShortPause = 50;

TEST_F(HintHandlerTest, AHintComesNoSoonerThanTheShortPauseAfterTheMouseCameToRest)
{
    container->SetShowHint(true);
    clock.ticks = 1000;
    mouseMovesOnto();
    // Qt asks 20 ms after the mouse rests when a hint was up a moment ago.
    clock.ticks = 1020;
    EXPECT_TRUE(hintShown().isEmpty());

    clock.ticks = 1000 + ShortPause;
    EXPECT_TRUE(waitFor([] { return QToolTip::isVisible(); }));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Pump\nrunning"));
}

TEST_F(HintHandlerTest, AMouseMoveDuringTheShortPauseStartsItAgain)
{
    container->SetShowHint(true);
    clock.ticks = 1000;
    mouseMovesOnto();
    clock.ticks = 1020;
    EXPECT_TRUE(hintShown().isEmpty());
    clock.ticks = 1040;
    mouseMovesOnto();
    clock.ticks = 1060;
    EXPECT_TRUE(hintShown().isEmpty()) << "the pause counts from the last move";
    clock.ticks = 1040 + ShortPause;
    EXPECT_EQ(hintShown(), QStringLiteral("Pump\nrunning"));
}

} // namespace
