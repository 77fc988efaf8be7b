/*
 * Tests LoadPage on page fixtures. A page with read faults asks one question. A yes lists each
 * fault on standard error in stream order, since ShellTest sets PANO_MESSAGES to stderr. A no
 * lists nothing and keeps the components as read. A component of an unknown class is left out
 * together with its children. The override cursor is gone after both failed and good loads.
 * ReadErrorFormTest unsets the variable so the listing appears in the read-error window instead.
 */
#include "app/kivoform.h"
#include "app/pageclasses.h"
#include "app/pageloader.h"
#include "app/readerr.h"
#include "apptestutil.h"
#include "core/exception.h"
#include "page/streamformat.h"
#include "page/textform.h"
#include "toolkit/image.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {

class PageLoadTest : public ShellTest
{
protected:
    // Registers the classes the loader creates components from. TNoSuchGadget is not among them.
    PageLoadTest() { registerPageClasses(); }

    // Loads fixture, answering the read-error question with answer; returns what was listed
    // on standard error.
    QString loadAnswering(const QString &fixture, MsgAnswer answer)
    {
        // Queued before loading, so the load's read-error question takes this answer.
        messages.answers.enqueue(answer);
        // Only output written during the load is captured.
        testing::internal::CaptureStderr();
        form = LoadPage(page(fixture));
        return QString::fromStdString(testing::internal::GetCapturedStderr());
    }

    std::unique_ptr<TKIVOForm> form;
};

TEST_F(PageLoadTest, CleanPageAsksNothing)
{
    EXPECT_TRUE(loadAnswering(QStringLiteral("plain"), MsgAnswer::Yes).isEmpty());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Caption(), QStringLiteral("Plant"));
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(PageLoadTest, OneUnknownPropertyAsksOnceAndListsOneLine)
{
    const QString listed = loadAnswering(QStringLiteral("unknownproperty"), MsgAnswer::Yes);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Caption(), QStringLiteral("One fault"));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].kind, MsgKind::Information);
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(messages.shown[0].text,
              QStringLiteral("One or more properties could not be read properly! The component "
                             "has been created in an older version of Pano Kivo. Assign new "
                             "property values for those components that has been changed. "
                             "Would you like to inspect the propertys that has been changed?"));
    // One line for each fault: the component, the property, and the reason.
    EXPECT_EQ(listed, QStringLiteral("Error reading KIVOForm1.Colour: Property does not exist\n"));
}

TEST_F(PageLoadTest, FaultsInTwoComponentsAreListedInStreamOrder)
{
    const QString listed = loadAnswering(QStringLiteral("twofaults"), MsgAnswer::Yes);
    EXPECT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(listed,
              QStringLiteral("Error reading Container1.Blink: Property does not exist\n"
                             "Error reading PopupMenu2.AutoPopup: Invalid property value\n"));
}

TEST_F(PageLoadTest, AnswerNoListsNothingAndKeepsThePageAsRead)
{
    EXPECT_TRUE(loadAnswering(QStringLiteral("twofaults"), MsgAnswer::No).isEmpty());
    EXPECT_EQ(messages.shown.size(), 1);
    ASSERT_NE(form, nullptr);
    EXPECT_NE(form->FindComponent(u"Container1"), nullptr);
    EXPECT_NE(form->FindComponent(u"PopupMenu2"), nullptr);
}

TEST_F(PageLoadTest, ComponentOfAnUnknownClassIsLeftOutWithItsChildren)
{
    const QString listed = loadAnswering(QStringLiteral("unknownclass"), MsgAnswer::Yes);
    EXPECT_EQ(listed, QStringLiteral("Class TNoSuchGadget not found\n"));
    ASSERT_NE(form, nullptr);
    EXPECT_NE(form->FindComponent(u"Container1"), nullptr);
    EXPECT_NE(form->FindComponent(u"Container2"), nullptr);
    EXPECT_EQ(form->FindComponent(u"Gadget1"), nullptr);
    // Container3 is left out together with Gadget1, as one of its children.
    EXPECT_EQ(form->FindComponent(u"Container3"), nullptr);
}

TEST_F(PageLoadTest, FailedLoadRestoresTheCursor)
{
    // A missing file throws, yet no override cursor is left behind. The good load after it leaves
    // none either.
    EXPECT_THROW(LoadPage(dir.filePath(QStringLiteral("none.dff"))), Exception);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    form = LoadPage(page(QStringLiteral("plain")));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(PageLoadTest, DemoPageReadsCleanlyWithItsPicture)
{
    QFile text(testDataPath(QStringLiteral("../../examples/demo/demo.txt")));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QString path = dir.filePath(QStringLiteral("demo.dff"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(PageFile::serialize(TextForm::fromText(text.readAll())));
    file.close();

    form = LoadPage(path);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(u'\n').toStdString();
    auto *pump = dynamic_cast<TImage *>(form->FindComponent(u"Pump"));
    ASSERT_NE(pump, nullptr);
    // The demo's Pump picture loads at 40 by 40 pixels.
    EXPECT_EQ(pump->Picture()->image().size(), QSize(40, 40));
}

// Shows the listing in its window: the messages are not routed to standard error here.
class ReadErrorFormTest : public PageLoadTest
{
protected:
    // ShellTest's destructor puts back the value the variable had before the test.
    ReadErrorFormTest() { qunsetenv("PANO_MESSAGES"); }
};

TEST_F(ReadErrorFormTest, AnswerYesListsTheMessagesInTheReadErrorWindow)
{
    QString memo;
    QSize size;
    QString caption;
    int panelHeight = 0;
    QTimer closer;
    closer.setInterval(10);
    // The read-error window is modal, so this timer reads the window's text, size and caption,
    // then closes it with BitBtn1.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto *window = dynamic_cast<TReadErrorForm *>(QApplication::activeModalWidget());
        if (!window)
            return;
        memo = window->Memo1->toPlainText();
        size = window->size();
        caption = window->windowTitle();
        panelHeight = window->BitBtn1->parentWidget()->height();
        window->BitBtn1->click();
    });
    closer.start();
    loadAnswering(QStringLiteral("twofaults"), MsgAnswer::Yes);
    closer.stop();

    // The window holds the same lines as the standard-error listing, except that it has no newline
    // after the last one.
    EXPECT_EQ(memo, QStringLiteral("Error reading Container1.Blink: Property does not exist\n"
                                   "Error reading PopupMenu2.AutoPopup: Invalid property value"));
    EXPECT_EQ(caption, QStringLiteral("ReadError "));
    EXPECT_EQ(size, QSize(508, 300));
    EXPECT_EQ(panelHeight, 41);
}

} // namespace
