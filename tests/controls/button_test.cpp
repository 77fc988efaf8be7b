#include "controlpage.h"
#include "controls/pkbutton.h"
#include "page/classinfo.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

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
    QTest::mouseClick(&button, Qt::RightButton);
    EXPECT_EQ(button.clicks, 1);
}

TEST(PKButton, ItsAcceleratorClicksIt)
{
    ScriptedMessages shown;
    LivePage page{EditTestImage};
    ASSERT_TRUE(loadFormWithBus(page, ""));
    auto *button = new CountingButton;
    page.form<TKIVOForm>()->InsertComponent(button);
    button->SetParent(page.form<TKIVOForm>());
    button->SetCaption(QStringLiteral("&Quit"));
    focusOn(page, page.form<TKIVOForm>());
    QTest::keyClick(page.form<TKIVOForm>()->windowHandle(), Qt::Key_Q, Qt::AltModifier);
    // A button clicked from the keyboard shows itself pressed for a moment first.
    EXPECT_TRUE(QTest::qWaitFor([button] { return button->clicks == 1; }));
}

TEST(PKButton, PublishesWhatAPageStores)
{
    const ClassInfo &info = TPKButton::staticClassInfo();
    for (const char *name : {"Caption", "Font", "ShowHint", "TabOrder", "TabStop", "OnClick",
                             "OnKeyPress", "OnMouseUp", "Left", "Hint"})
        EXPECT_NE(info.findProperty(name), nullptr) << name;
    for (const char *name : {"Default", "Cancel", "ModalResult", "Color"})
        EXPECT_EQ(info.findProperty(name), nullptr) << name;
}
