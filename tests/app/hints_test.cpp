#include "app/hints.h"
#include "app/kivoform.h"
#include "apptestutil.h"
#include "toolkit/container.h"

#include <QApplication>
#include <QHelpEvent>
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
