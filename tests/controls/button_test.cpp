/*
 * Tests the TPKButton push button: its default size and flags, that only the left mouse button
 * fires Click, and that an accelerator letter in the caption clicks the button. The keyboard tests
 * put the buttons on a live page form loaded with a bus, then show the form and focus it before
 * sending keys. A last test checks which properties the class info publishes for stored pages and
 * which it leaves out.
 */
#include "controlpage.h"
#include "controls/pkbutton.h"
#include "controls/pkedit.h"
#include "page/classinfo.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Counts each call to Click and still runs the base behaviour, so a test can see how many times a
// mouse or key action clicked the button.
class CountingButton : public TPKButton
{
public:
    int clicks = 0;
    void Click() override
    {
        ++clicks;
        TPKButton::Click();
    }
};

} // namespace

TEST(PKButton, APlainPushButtonThatClicks)
{
    CountingButton button;
    EXPECT_EQ(button.Width(), 89);
    EXPECT_EQ(button.Height(), 33);
    EXPECT_TRUE(button.TabStop());
    EXPECT_TRUE(button.Enabled());
    EXPECT_TRUE(button.Visible());

    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(button.clicks, 1);
    // A right click must leave the count at one, so only the left button clicks.
    QTest::mouseClick(&button, Qt::RightButton);
    EXPECT_EQ(button.clicks, 1);
}

TEST(PKButton, ItsAcceleratorClicksIt)
{
    ScriptedMessages shown;
    LivePage page{EditTestImage};
    ASSERT_TRUE(loadFormWithBus(page, ""));
    auto *button = new CountingButton;
    // The button is inserted as a component of the form and then parented to it, so the form holds
    // it when the Alt+Q key comes in.
    page.form<TKIVOForm>()->InsertComponent(button);
    button->SetParent(page.form<TKIVOForm>());
    button->SetCaption(QStringLiteral("&Quit"));
    focusOn(page, page.form<TKIVOForm>());
    QTest::keyClick(page.form<TKIVOForm>()->windowHandle(), Qt::Key_Q, Qt::AltModifier);
    // A button clicked from the keyboard shows itself pressed for a moment first.
    EXPECT_TRUE(QTest::qWaitFor([button] { return button->clicks == 1; }));
}

TEST(PKButton, ItsAcceleratorAloneClicksItWhenNoOtherControlTakesTheKey)
{
    ScriptedMessages shown;
    LivePage page{EditTestImage};
    ASSERT_TRUE(loadFormWithBus(page, "  object Edit1: TPKEdit\n"
                                      "    Left = 10\n"
                                      "    Top = 60\n"
                                      "    KivoBus = KivoBus1\n"
                                      "    ParameterNr = 13\n"
                                      "  end\n"));
    page.settle();
    TKIVOForm *form = page.form<TKIVOForm>();
    const auto add = [form](const QString &caption, int left) {
        auto *button = new CountingButton;
        form->InsertComponent(button);
        button->SetParent(form);
        button->SetBounds(left, 10, 89, 33);
        button->SetCaption(caption);
        return button;
    };
    CountingButton *quit = add(QStringLiteral("&Quit"), 10);
    CountingButton *other = add(QStringLiteral("&Other"), 110);
    CountingButton *hidden = add(QStringLiteral("&Hidden"), 210);
    hidden->SetVisible(false);
    // Focus is on the Other button, which does not own Q, so the bare Q key must reach the Quit
    // button.
    focusOn(page, other);

    // A button clicked from the keyboard shows itself pressed for a moment first.
    QTest::keyClick(other, Qt::Key_Q);
    // The pressed look is checked right after the key, before the delayed click raises the count.
    EXPECT_TRUE(quit->isDown());
    EXPECT_TRUE(QTest::qWaitFor([quit] { return quit->clicks == 1; }));

    // Ctrl+Q, H for an invisible button and X with no owner are all sent, and the loop at the end
    // expects none of them to click anything.
    QTest::keyClick(other, Qt::Key_Q, Qt::ControlModifier);
    QTest::keyClick(other, Qt::Key_H);
    QTest::keyClick(other, Qt::Key_X);
    // A field takes every character, also one its picture refuses.
    auto *edit = page.find<TPKEdit>("Edit1");
    edit->setFocus();
    // With the edit focused, O goes into the field and must not click the Other button.
    QTest::keyClick(edit, Qt::Key_O);
    for (const CountingButton *button : {quit, other, hidden}) {
        EXPECT_FALSE(button->isDown()) << button->Caption().toStdString();
        EXPECT_EQ(button->clicks, button == quit ? 1 : 0) << button->Caption().toStdString();
    }
}

TEST(PKButton, PublishesWhatAPageStores)
{
    // The first list must be published and the second must not, so a page storing Default, Cancel,
    // ModalResult or Color for this class would not be read.
    const ClassInfo &info = TPKButton::staticClassInfo();
    for (const char *name : {"Caption", "Font", "ShowHint", "TabOrder", "TabStop", "OnClick",
                             "OnKeyPress", "OnMouseUp", "Left", "Hint"})
        EXPECT_NE(info.findProperty(name), nullptr) << name;
    for (const char *name : {"Default", "Cancel", "ModalResult", "Color"})
        EXPECT_EQ(info.findProperty(name), nullptr) << name;
}
