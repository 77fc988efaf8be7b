// What the widgets of a read page show: the palette that each control's colour and font give its
// widget, its font, whether it is enabled and shown; once the page has been read and after the
// colours and fonts change while it runs.

#include "toolkit/edits.h"
#include "toolkit/label.h"
#include "toolkit/panel.h"
#include "toolkit/qtconvert.h"
#include "toolkit/stdctrls.h"
#include "toolkittestutil.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Panel1 sets its own colour and font with ParentFont = False and holds a label, an edit and a
// panel that store neither, so those three show what they take from Panel1. OwnEdit stores both
// its own colour and font, Button1 stores neither, and OffEdit is stored disabled and hidden.
// Every expected look in the tests below follows from these values.
const QByteArray StatePage = pageWith("  object Panel1: TPanel\r\n"
                                      "    Left = 0\r\n"
                                      "    Top = 0\r\n"
                                      "    Width = 200\r\n"
                                      "    Height = 120\r\n"
                                      "    Color = clTeal\r\n"
                                      "    Font.Charset = DEFAULT_CHARSET\r\n"
                                      "    Font.Color = clWhite\r\n"
                                      "    Font.Height = -16\r\n"
                                      "    Font.Name = 'Arial'\r\n"
                                      "    Font.Style = [fsBold]\r\n"
                                      "    ParentFont = False\r\n"
                                      "    object InnerLabel: TLabel\r\n"
                                      "      Left = 4\r\n"
                                      "      Top = 4\r\n"
                                      "      Caption = 'x'\r\n"
                                      "    end\r\n"
                                      "    object InnerEdit: TEdit\r\n"
                                      "      Left = 4\r\n"
                                      "      Top = 30\r\n"
                                      "      TabOrder = 0\r\n"
                                      "    end\r\n"
                                      "    object InnerPanel: TPanel\r\n"
                                      "      Left = 4\r\n"
                                      "      Top = 60\r\n"
                                      "      Width = 50\r\n"
                                      "      Height = 40\r\n"
                                      "      TabOrder = 1\r\n"
                                      "    end\r\n"
                                      "  end\r\n"
                                      "  object OwnEdit: TEdit\r\n"
                                      "    Left = 210\r\n"
                                      "    Top = 4\r\n"
                                      "    Color = clYellow\r\n"
                                      "    Font.Charset = DEFAULT_CHARSET\r\n"
                                      "    Font.Color = clRed\r\n"
                                      "    Font.Height = -12\r\n"
                                      "    Font.Name = 'Courier New'\r\n"
                                      "    Font.Style = []\r\n"
                                      "    ParentFont = False\r\n"
                                      "    TabOrder = 1\r\n"
                                      "  end\r\n"
                                      "  object Button1: TButton\r\n"
                                      "    Left = 210\r\n"
                                      "    Top = 40\r\n"
                                      "    Caption = 'Go'\r\n"
                                      "    TabOrder = 2\r\n"
                                      "  end\r\n"
                                      "  object OffEdit: TEdit\r\n"
                                      "    Left = 210\r\n"
                                      "    Top = 80\r\n"
                                      "    Enabled = False\r\n"
                                      "    Visible = False\r\n"
                                      "    TabOrder = 3\r\n"
                                      "  end\r\n");

// No background colour of its own: the classic faces (labels are drawn on their parent, buttons
// keep the button face).
const TColor ClassicFace = clNone;

// One row of an expected look for expectLooks: the control's name, its background (or ClassicFace)
// and its text colour.
struct Look
{
    const char *control;
    TColor background;
    TColor text;
};

// The palette a control's widget shows in every colour group: its colour behind the text (or the
// classic faces), its font colour for every text role, the classic colours elsewhere.
void expectLook(const TControl &control, TColor background, TColor text)
{
    const QPalette palette = control.widget()->palette();
    // Checks the role in the Active, Inactive and Disabled groups alike, so a colour set in only
    // one group fails. The message names the control, the role and the group.
    const auto expectRole = [&](QPalette::ColorRole role, TColor color) {
        for (QPalette::ColorGroup group :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            EXPECT_EQ(palette.color(group, role), toQColor(color))
                << control.Name().toStdString() << " role " << role << " group " << group;
    };
    // ClassicFace expects clBtnFace in Window and Button and clWindow in Base. Any other
    // background is expected in all three roles, so Panel1 must show clTeal in each of them.
    expectRole(QPalette::Window, background == ClassicFace ? clBtnFace : background);
    expectRole(QPalette::Base, background == ClassicFace ? clWindow : background);
    expectRole(QPalette::Button, background == ClassicFace ? clBtnFace : background);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        expectRole(role, text);
    // These roles are expected to keep the classic colours whatever colour or font the control
    // has.
    expectRole(QPalette::Highlight, clHighlight);
    expectRole(QPalette::HighlightedText, clHighlightText);
    expectRole(QPalette::Shadow, cl3DDkShadow);
    expectRole(QPalette::ToolTipBase, clInfoBk);
    // The widget's font must equal the control's TFont converted by toQFont, not just match its
    // size or colour.
    EXPECT_EQ(control.widget()->font(), toQFont(*control.Font())) << control.Name().toStdString();
}

class WidgetState : public testing::Test
{
protected:
    // A fatal failure here stops gtest from running the test body, so no expectation is checked
    // against a page that reported read errors.
    void SetUp() override { ASSERT_EQ(page.messages, QStringList()); }

    // Expects the name to exist on the page as a TControl. find uses dynamic_cast, so any other
    // name gives a null pointer that is dereferenced here.
    TControl &control(const char *name) const { return *page.find<TControl>(name); }

    void expectLooks(std::initializer_list<Look> looks) const
    {
        for (const Look &look : looks)
            expectLook(control(look.control), look.background, look.text);
    }

    // gtest builds a new fixture object for each test, so every test reads its own page and
    // changes made in one test never reach another.
    LoadedPage page = loadTextPage(StatePage);
};

} // namespace

TEST_F(WidgetState, ReadControlsShowTheirColoursAndFontsOrTheirParents)
{
    // The children take Panel1's white text, but only InnerPanel takes its teal background.
    // InnerEdit keeps clWindow and InnerLabel the classic face. Button1 and OffEdit sit on the
    // form and store no font, so they show clWindowText.
    expectLooks({{"Panel1", clTeal, clWhite},
                 {"InnerLabel", ClassicFace, clWhite},
                 {"InnerEdit", clWindow, clWhite},
                 {"InnerPanel", clTeal, clWhite},
                 {"OwnEdit", clYellow, clRed},
                 {"Button1", ClassicFace, clWindowText},
                 {"OffEdit", clWindow, clWindowText}});

    // Font.Height = -16 becomes a pixel size of 16 and [fsBold] makes the font bold. The label has
    // to show exactly the same font as the edit, since both take it from Panel1.
    const QFont inherited = control("InnerEdit").widget()->font();
    EXPECT_EQ(inherited.pixelSize(), 16);
    EXPECT_TRUE(inherited.bold());
    EXPECT_EQ(control("InnerLabel").widget()->font(), inherited);
    // OwnEdit's -12 and empty style give 12 pixels and no bold, because ParentFont = False keeps
    // Panel1's font away from it.
    EXPECT_EQ(control("OwnEdit").widget()->font().pixelSize(), 12);
    EXPECT_FALSE(control("OwnEdit").widget()->font().bold());
}

TEST_F(WidgetState, ReadControlsAreEnabledAndShownAsStored)
{
    const QWidget *form = page.form->widget();
    EXPECT_FALSE(control("OffEdit").widget()->isEnabled());
    // isVisibleTo(form) is used because isVisible would be false for every widget while the form
    // is never shown on screen.
    EXPECT_FALSE(control("OffEdit").widget()->isVisibleTo(form));
    for (const char *name : {"Panel1", "InnerLabel", "InnerEdit", "InnerPanel", "OwnEdit"}) {
        EXPECT_TRUE(control(name).widget()->isEnabled()) << name;
        EXPECT_TRUE(control(name).widget()->isVisibleTo(form)) << name;
    }
    // The nesting in the page text has to become nesting of the widgets.
    EXPECT_EQ(control("InnerEdit").widget()->parentWidget(), control("Panel1").widget());
}

TEST_F(WidgetState, ColoursAndFontsChangedWhileThePageRunsReachTheWidgets)
{
    // The page has no way to change at run time, so the test calls the setters directly and then
    // checks the widgets.
    auto &panel = static_cast<TPanel &>(control("Panel1"));
    panel.SetColor(clNavy);
    panel.Font()->SetColor(clYellow);
    panel.Font()->SetHeight(-20);
    // Only OwnEdit's background changes. Its own font keeps its clRed text while Panel1's children
    // switch to clYellow.
    control("OwnEdit").SetColor(clLime);
    control("OffEdit").SetEnabled(true);
    control("OffEdit").SetVisible(true);

    expectLooks({{"Panel1", clNavy, clYellow},
                 {"InnerLabel", ClassicFace, clYellow},
                 {"InnerEdit", clWindow, clYellow},
                 {"InnerPanel", clNavy, clYellow},
                 {"OwnEdit", clLime, clRed}});
    // A height of -20 set on Panel1's font reaches the inheriting edit as 20 pixels.
    EXPECT_EQ(control("InnerEdit").widget()->font().pixelSize(), 20);
    EXPECT_TRUE(control("OffEdit").widget()->isEnabled());
    EXPECT_TRUE(control("OffEdit").widget()->isVisibleTo(page.form->widget()));

    // A control that takes its parent's settings again gets them on its widget.
    auto &label = static_cast<TLabel &>(control("InnerLabel"));
    // Setting the label's own font colour detaches it from Panel1. Calling SetParentFont(true)
    // afterwards must bring Panel1's clYellow back onto the widget.
    label.Font()->SetColor(clMaroon);
    expectLook(label, ClassicFace, clMaroon);
    label.SetParentFont(true);
    expectLook(label, ClassicFace, clYellow);
}

TEST_F(WidgetState, ControlsMadeWhileThePageRunsLookLikeReadOnes)
{
    auto &panel = static_cast<TPanel &>(control("Panel1"));
    // The raw new is deliberate: SetParent hands the control to the panel, and the test never
    // deletes it.
    auto *edit = new TEdit; // freed with the panel's widget
    edit->SetParent(&panel);
    auto *inner = new TPanel;
    inner->SetParent(&panel);
    // Controls parented at run time must look exactly like the read InnerEdit and InnerPanel:
    // clWindow or teal behind Panel1's white text.
    expectLook(*edit, clWindow, clWhite);
    expectLook(*inner, clTeal, clWhite);

    // Without a parent a control keeps the colour it was made with.
    auto alone = std::make_unique<TPanel>();
    // No colour is expected from a parent here, only that the widget shows the control's own
    // Color() with clWindowText. The unique_ptr frees it at the end of the test.
    expectLook(*alone, alone->Color(), clWindowText);
}
