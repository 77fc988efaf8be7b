// How the controls behave once read: alignment, what they take from their parent, and the
// rules of the classes that tie properties together.

#include "toolkit/buttons.h"
#include "toolkit/comctrls.h"
#include "toolkit/edits.h"
#include "toolkit/groupbox.h"
#include "toolkit/label.h"
#include "toolkit/notebook.h"
#include "toolkit/pagecontrol.h"
#include "toolkit/panel.h"
#include "toolkittestutil.h"

#include <QRadioButton>
#include <QTabBar>
#include <gtest/gtest.h>

namespace {

// With no outer bevel, the panel's client area is its whole bounds, so the alignment numbers below
// can be read directly from the sizes set.
std::unique_ptr<TPanel> plainPanel(int width, int height)
{
    auto panel = std::make_unique<TPanel>();
    panel->SetBevelOuter(bvNone);
    panel->SetBounds(0, 0, width, height);
    return panel;
}

// The caller gets a raw pointer for its checks, while the owning parent ends the child's lifetime;
// some tests also delete a child directly to see how its parent copes.
template<class T> T *child(TWinControl *parent)
{
    auto *control = new T; // freed with the parent's widget
    control->SetParent(parent);
    return control;
}

} // namespace

// The client control is created first yet placed last, so placement goes by kind of alignment and
// not by creation order.
TEST(Alignment, SidesThenClient)
{
    auto panel = plainPanel(200, 100);
    auto *client = child<TPanel>(panel.get());
    client->SetAlign(alClient);
    auto *top = child<TPanel>(panel.get());
    top->SetHeight(20);
    top->SetAlign(alTop);
    auto *bottom = child<TPanel>(panel.get());
    bottom->SetHeight(10);
    bottom->SetAlign(alBottom);
    auto *left = child<TPanel>(panel.get());
    left->SetWidth(30);
    left->SetAlign(alLeft);
    auto *right = child<TPanel>(panel.get());
    right->SetWidth(40);
    right->SetAlign(alRight);

    // Traced: top takes the full width at a height of 20, and bottom takes y = 90 for its 10
    // pixels. Left and right share the 70 rows between them, and the client gets the remaining 200
    // - 30 - 40 = 130 columns starting at x = 30.
    EXPECT_EQ(top->BoundsRect(), QRect(0, 0, 200, 20));
    EXPECT_EQ(bottom->BoundsRect(), QRect(0, 90, 200, 10));
    EXPECT_EQ(left->BoundsRect(), QRect(0, 20, 30, 70));
    EXPECT_EQ(right->BoundsRect(), QRect(160, 20, 40, 70));
    EXPECT_EQ(client->BoundsRect(), QRect(30, 20, 130, 70));

    // Widening the parent to 300 gives the client 300 - 30 - 40 = 230 columns, with the side
    // controls keeping their widths.
    panel->SetBounds(0, 0, 300, 100);
    EXPECT_EQ(client->BoundsRect(), QRect(30, 20, 230, 70)) << "follows the parent's size";
    // Once top is hidden, left, right and client start at y = 0 and take 100 - 10 = 90 rows.
    top->SetVisible(false);
    EXPECT_EQ(client->BoundsRect(), QRect(30, 0, 230, 90)) << "a hidden control takes no room";
}

TEST(Alignment, InsideBevelsBordersAndCaptions)
{
    auto panel = plainPanel(200, 100);
    // A bevel width of 2 plus a border width of 1 puts children 3 pixels in from each side, so the
    // client area is 200 - 6 by 100 - 6.
    panel->SetBevelOuter(bvRaised);
    panel->SetBevelWidth(2);
    panel->SetBorderWidth(1);
    auto *client = child<TPanel>(panel.get());
    client->SetAlign(alClient);
    EXPECT_EQ(client->BoundsRect(), QRect(3, 3, 194, 94));

    // A single border is outside the client area: children are placed inside it.
    panel->SetBorderStyle(1);
    // The single border takes 2 pixels on each side, which leaves a client area of 196 x 96. The
    // aligned child sits 3 pixels further in, at 190 x 90, and its widget lies at 5, 5 because the
    // border is added back.
    EXPECT_EQ(panel->ClientRect(), QRect(0, 0, 196, 96));
    EXPECT_EQ(client->BoundsRect(), QRect(3, 3, 190, 90));
    EXPECT_EQ(client->widget()->geometry(), QRect(5, 5, 190, 90));

    auto group = std::make_unique<TGroupBox>();
    group->SetBounds(0, 0, 100, 80);
    auto *inGroup = child<TPanel>(group.get());
    inGroup->SetAlign(alClient);
    // In a group box, children sit 2 pixels in from the sides and below the caption's text height
    // plus 2. That gives a width of 100 - 4 and a height of 80 - text - 4.
    const int text = QFontMetrics(group->font()).height();
    EXPECT_EQ(inGroup->BoundsRect(), QRect(2, text + 2, 96, 80 - text - 4));
}

TEST(ParentSettings, ColourAndFontFollowTheParentUntilSetOwn)
{
    auto panel = plainPanel(200, 100);
    // A label takes the parent's colour and follows it later on, while an edit keeps clWindow even
    // when its parent's colour is set before it.
    panel->SetColor(clRed);
    auto *label = child<TLabel>(panel.get());
    auto *edit = child<TEdit>(panel.get());
    EXPECT_EQ(label->Color(), clRed);
    EXPECT_TRUE(label->ParentColor());
    EXPECT_EQ(edit->Color(), clWindow) << "an edit keeps its own colour";

    panel->SetColor(clBlue);
    EXPECT_EQ(label->Color(), clBlue);
    // Setting a colour of its own clears ParentColor, so the change to lime does not reach the
    // label. Turning ParentColor back on takes the parent's current colour at once.
    label->SetColor(clYellow);
    EXPECT_FALSE(label->ParentColor());
    panel->SetColor(clLime);
    EXPECT_EQ(label->Color(), clYellow);
    label->SetParentColor(true);
    EXPECT_EQ(label->Color(), clLime);

    // A font height of -20 shows up as a Qt pixel size of 20 on the edit's widget.
    panel->Font()->SetHeight(-20);
    EXPECT_EQ(label->Font()->Height(), -20);
    EXPECT_EQ(edit->font().pixelSize(), 20);
    // Changing any font property on the label clears ParentFont. The parent's later change of name
    // then skips the label, which keeps "MS Sans Serif", but still reaches the edit.
    label->Font()->SetStyle(TFont::fsBold);
    EXPECT_FALSE(label->ParentFont());
    panel->Font()->SetName(QStringLiteral("Arial"));
    EXPECT_EQ(label->Font()->Name(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(edit->Font()->Name(), QStringLiteral("Arial"));
}

TEST(ParentSettings, PageControlsTakeTheFormFont)
{
    // Panel P has a font of its own with ParentFont off, and its label L inherits that maroon, -16
    // font. L2 sits directly on the page and keeps "MS Sans Serif".
    const LoadedPage page = loadTextPage(pageWith("  object P: TPanel\r\n"
                                                  "    Font.Charset = DEFAULT_CHARSET\r\n"
                                                  "    Font.Color = clMaroon\r\n"
                                                  "    Font.Height = -16\r\n"
                                                  "    Font.Name = 'Arial'\r\n"
                                                  "    Font.Style = []\r\n"
                                                  "    ParentFont = False\r\n"
                                                  "    object L: TLabel\r\n"
                                                  "      Caption = 'x'\r\n"
                                                  "    end\r\n"
                                                  "  end\r\n"
                                                  "  object L2: TLabel\r\n"
                                                  "    Caption = 'y'\r\n"
                                                  "  end\r\n"));
    ASSERT_EQ(page.messages, QStringList());
    EXPECT_EQ(page.find<TLabel>("L")->Font()->Color(), clMaroon);
    EXPECT_EQ(page.find<TLabel>("L")->Font()->Height(), -16);
    EXPECT_EQ(page.find<TLabel>("L2")->Font()->Name(), QStringLiteral("MS Sans Serif"));
}

TEST(LabelBehaviour, AutoSizeFitsTheText)
{
    auto panel = plainPanel(200, 100);
    auto *label = child<TLabel>(panel.get());
    // AutoSize is on by default, so setting a caption replaces the 65 x 17 size with the text's
    // size and leaves the top-left corner where it was.
    label->SetBounds(10, 10, 65, 17);
    label->SetCaption(QStringLiteral("Flow temperature"));
    const QSize text = label->textSize();
    EXPECT_EQ(label->BoundsRect(), QRect(QPoint(10, 10), text));

    // With alignment 1, the caption "T" shrinks the label from the left, so Left moves while Left
    // + Width stays the same.
    label->SetAlignment(1);
    const int right = label->Left() + label->Width();
    label->SetCaption(QStringLiteral("T"));
    EXPECT_EQ(label->Left() + label->Width(), right) << "right-justified keeps its right edge";

    // With AutoSize off, a longer caption leaves the bounds as they are.
    label->SetAutoSize(false);
    label->SetCaption(QStringLiteral("A much longer caption than before"));
    EXPECT_EQ(label->Left() + label->Width(), right);
}

TEST(ButtonBehaviour, KindsBringCaptionResultAndDefault)
{
    TBitBtn button;
    // One call to SetKind sets the caption, a ModalResult of 2, the Cancel flag, two glyphs and a
    // built-in picture.
    button.SetKind(bkCancel);
    EXPECT_EQ(button.Caption(), QStringLiteral("Cancel"));
    EXPECT_EQ(button.ModalResult(), 2);
    EXPECT_TRUE(button.Cancel());
    EXPECT_EQ(button.NumGlyphs(), 2);
    EXPECT_FALSE(button.glyphBitmap().isNull()) << "the kind's own picture";
    // bkYes brings an accelerator ampersand in its caption and makes the button the default one.
    button.SetKind(bkYes);
    EXPECT_EQ(button.Caption(), QStringLiteral("&Yes"));
    EXPECT_TRUE(button.Default());

    // A page keeps a caption of its own.
    const LoadedPage page = loadTextPage(pageWith("  object B: TBitBtn\r\n"
                                                  "    Caption = 'Quit'\r\n"
                                                  "    Kind = bkClose\r\n"
                                                  "  end\r\n"));
    // The stored caption 'Quit' survives the Kind = bkClose read after it, so a kind read from a
    // page does not override a caption read from it.
    ASSERT_EQ(page.messages, QStringList());
    EXPECT_EQ(page.find<TBitBtn>("B")->Caption(), QStringLiteral("Quit"));
}

TEST(ButtonBehaviour, SpeedButtonsOfAGroup)
{
    auto panel = plainPanel(200, 100);
    auto *first = child<TSpeedButton>(panel.get());
    auto *second = child<TSpeedButton>(panel.get());
    auto *other = child<TSpeedButton>(panel.get());
    // Both buttons share group index 1, so pressing the second releases the first. The third has
    // no group index set and does not stay down.
    first->SetGroupIndex(1);
    second->SetGroupIndex(1);
    first->SetDown(true);
    second->SetDown(true);
    EXPECT_FALSE(first->Down());
    EXPECT_TRUE(second->Down());
    other->SetDown(true);
    EXPECT_FALSE(other->Down()) << "outside a group a button springs back";
}

TEST(ButtonBehaviour, GlyphsOfEachState)
{
    // Two glyphs of 2 x 2: red, then blue; olive (bottom-left) is transparent.
    QImage bitmap(4, 2, QImage::Format_RGB32);
    // The strip holds two 2 x 2 glyphs: the first is all red, and the second has a blue top row.
    // Olive sits at the bottom-left (0, 1) and also at (3, 1), so it is the transparent colour in
    // both glyphs.
    bitmap.fill(qRgb(255, 0, 0));
    bitmap.setPixel(2, 0, qRgb(0, 0, 255));
    bitmap.setPixel(3, 0, qRgb(0, 0, 255));
    bitmap.setPixel(0, 1, qRgb(128, 128, 0));
    bitmap.setPixel(3, 1, qRgb(128, 128, 0));
    // The Up state cuts the first 2 x 2 glyph, and its olive pixel at (0, 1) loses its alpha.
    const QImage up = glyphImage(bitmap, 2, GlyphState::Up);
    EXPECT_EQ(up.size(), QSize(2, 2));
    EXPECT_EQ(up.pixel(1, 0), qRgb(255, 0, 0));
    EXPECT_EQ(qAlpha(up.pixel(0, 1)), 0);
    // The Disabled state uses the second glyph, whose (0, 0) is the strip's blue (2, 0). A
    // NumGlyphs of 2 holds no Pressed glyph, so Pressed falls back to the first, red one.
    EXPECT_EQ(glyphImage(bitmap, 2, GlyphState::Disabled).pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(glyphImage(bitmap, 2, GlyphState::Pressed).pixel(1, 0), qRgb(255, 0, 0))
        << "a state the bitmap lacks shows the first glyph";
    // With one glyph, the whole 4 x 2 bitmap is that glyph, whatever state is asked for.
    EXPECT_EQ(glyphImage(bitmap, 1, GlyphState::Disabled).size(), QSize(4, 2));
    EXPECT_TRUE(glyphImage(QImage(), 1, GlyphState::Up).isNull());
}

TEST(RadioGroupBehaviour, IndexFollowsItems)
{
    TRadioGroup group;
    // Three lines make three radio buttons, and index 2 checks the third of them.
    group.Items()->setLines({"A", "B", "C"});
    group.SetItemIndex(2);
    EXPECT_TRUE(group.buttons()[2]->isChecked());
    group.SetItemIndex(7);
    EXPECT_EQ(group.ItemIndex(), 2) << "clamped to the items";
    // An index of -1 leaves every button unchecked.
    group.SetItemIndex(-1);
    EXPECT_FALSE(std::any_of(group.buttons().begin(), group.buttons().end(),
                             [](QRadioButton *b) { return b->isChecked(); }));
    // A column count of 40 is limited to 16.
    group.SetColumns(40);
    EXPECT_EQ(group.Columns(), 16);
    // Clicking a button updates ItemIndex, so the index follows the user's input as well as the
    // setter.
    group.buttons()[0]->click();
    EXPECT_EQ(group.ItemIndex(), 0);
}

TEST(UpDownBehaviour, TheAssociateShowsThePosition)
{
    auto panel = plainPanel(200, 100);
    auto *edit = child<TEdit>(panel.get());
    auto *upDown = child<TUpDown>(panel.get());
    // Associating the edit writes the current position 0 into its text at once, and each later
    // SetPosition rewrites it.
    upDown->SetMax(10);
    upDown->SetAssociate(edit);
    EXPECT_EQ(edit->Text(), QStringLiteral("0"));
    upDown->SetPosition(7);
    EXPECT_EQ(edit->Text(), QStringLiteral("7"));
    upDown->SetAssociate(upDown);
    EXPECT_EQ(upDown->Associate(), nullptr) << "not its own associate";
}

TEST(NotebookBehaviour, PagesFromCaptionsAndTheShownPage)
{
    // A new notebook starts with a single page named "Default".
    TNotebook notebook;
    ASSERT_EQ(notebook.pageStack().pages().size(), 1);
    EXPECT_EQ(notebook.ActivePage(), QStringLiteral("Default"));

    // Setting three lines replaces the pages with three new ones. SetPageIndex then shows only the
    // chosen page.
    notebook.Pages()->setLines({"One", "Two", "Three"});
    const QList<TPage *> pages = notebook.pageStack().pages();
    ASSERT_EQ(pages.size(), 3);
    notebook.SetPageIndex(2);
    EXPECT_TRUE(pages[2]->Visible());
    EXPECT_FALSE(pages[0]->Visible());
    // The name "two" finds the page "Two", so the match ignores case.
    notebook.SetActivePage(QStringLiteral("two"));
    EXPECT_EQ(notebook.PageIndex(), 1);
    // A page's caption and the Pages list stay in step both ways: renaming a page changes its
    // line, and deleting a page removes its line.
    pages[0]->SetCaption(QStringLiteral("First"));
    EXPECT_EQ(notebook.Pages()->Strings(0), QStringLiteral("First"));
    delete pages[2];
    EXPECT_EQ(notebook.Pages()->Count(), 2);
}

TEST(PageControlBehaviour, SheetsTabsAndTheActivePage)
{
    TPageControl control;
    auto *a = child<TTabSheet>(&control);
    auto *b = child<TTabSheet>(&control);
    auto *c = child<TTabSheet>(&control);
    a->SetCaption(QStringLiteral("A"));
    b->SetCaption(QStringLiteral("B"));
    c->SetCaption(QStringLiteral("C"));
    // Activating c shows it, hides the other sheets and moves the tab bar to index 2.
    control.SetActivePage(c);
    EXPECT_TRUE(c->Visible());
    EXPECT_FALSE(a->Visible());
    EXPECT_EQ(control.tabBar()->currentIndex(), 2);
    // Hiding b's tab removes it from the tab bar, so tab indexes no longer match page indexes: C
    // moves to tab 1, and the current tab follows it.
    b->SetTabVisible(false);
    EXPECT_EQ(control.tabBar()->count(), 2);
    EXPECT_EQ(control.tabBar()->tabText(1), QStringLiteral("C"));
    EXPECT_EQ(control.tabBar()->currentIndex(), 1);
    // Moving c to index 0 reorders both the pages and the tabs.
    c->SetPageIndex(0);
    EXPECT_EQ(control.Pages().first(), c);
    EXPECT_EQ(control.tabBar()->tabText(0), QStringLiteral("C"));
    // Deleting the active sheet leaves two pages and makes a active.
    delete c;
    EXPECT_EQ(control.PageCount(), 2);
    EXPECT_EQ(control.ActivePage(), a) << "another sheet takes over";
}

TEST(TabOrder, AFreedControlLeavesTheOrder)
{
    auto panel = plainPanel(200, 100);
    auto *first = child<TEdit>(panel.get());
    auto *second = child<TEdit>(panel.get());
    // Tab orders are given in creation order, 0 then 1, and deleting the first closes the gap.
    // applyTabOrder then runs with only the second edit left.
    EXPECT_EQ(second->TabOrder(), 1);
    delete first;
    EXPECT_EQ(second->TabOrder(), 0);
    panel->applyTabOrder();
}

TEST(TabOrder, APageGetsEveryStoredOrderBack)
{
    // Placed one by one as they are read, orders 2, 1, 0 would end as 1, 2, 0.
    LoadedPage page = loadTextPage(pageWith("object Edit1: TEdit\r\n"
                                            "  TabOrder = 2\r\n"
                                            "end\r\n"
                                            "object Edit2: TEdit\r\n"
                                            "  TabOrder = 1\r\n"
                                            "end\r\n"
                                            "object Edit3: TEdit\r\n"
                                            "  TabOrder = 0\r\n"
                                            "end\r\n"));
    // Every stored order comes back as written: 2, 1, 0.
    ASSERT_EQ(page.messages, QStringList());
    EXPECT_EQ(page.find<TEdit>("Edit1")->TabOrder(), 2);
    EXPECT_EQ(page.find<TEdit>("Edit2")->TabOrder(), 1);
    EXPECT_EQ(page.find<TEdit>("Edit3")->TabOrder(), 0);
}

TEST(Geometry, BoundsBeyondWhatAWidgetCanHoldAreClamped)
{
    auto panel = plainPanel(200, 100);
    // A width of INT32_MAX is clamped to QWIDGETSIZE_MAX. A left of INT32_MIN becomes
    // -QWIDGETSIZE_MAX, a top of INT32_MAX becomes QWIDGETSIZE_MAX, and a negative height becomes
    // 0.
    panel->SetBounds(16, 0, INT32_MAX, 10);
    EXPECT_EQ(panel->BoundsRect(), QRect(16, 0, QWIDGETSIZE_MAX, 10));
    panel->SetBounds(INT32_MIN, INT32_MAX, 0, INT32_MIN);
    EXPECT_EQ(panel->BoundsRect(), QRect(-QWIDGETSIZE_MAX, QWIDGETSIZE_MAX, 0, 0));

    // A page asking for them, with a child that fills its parent.
    const LoadedPage page = loadTextPage(pageWith("  object Outer: TPanel\r\n"
                                                  "    Left = 16\r\n"
                                                  "    Width = 2147483647\r\n"
                                                  "    Height = 2147483647\r\n"
                                                  "    object Inner: TPanel\r\n"
                                                  "      Align = alClient\r\n"
                                                  "    end\r\n"
                                                  "  end\r\n"));
    ASSERT_NE(page.form, nullptr);
    EXPECT_TRUE(page.messages.isEmpty()) << page.messages.join(u'\n').toStdString();
    // The clamped bounds come out the same when read from a page, and loading reports no messages.
    EXPECT_EQ(page.find<TPanel>("Outer")->BoundsRect(),
              QRect(16, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    // The inner panel fills the outer one inside an inset of 1 pixel on each side, giving
    // QWIDGETSIZE_MAX - 2.
    EXPECT_EQ(page.find<TPanel>("Inner")->Width(), QWIDGETSIZE_MAX - 2 * 1);
}
