// A page that uses every toolkit class with the properties a designer stores loads without a
// read error, and the values arrive.

#include "page/textform.h"
#include "page/writer.h"
#include "toolkit/buttons.h"
#include "toolkit/comctrls.h"
#include "toolkit/container.h"
#include "toolkit/edits.h"
#include "toolkit/grids.h"
#include "toolkit/groupbox.h"
#include "toolkit/headers.h"
#include "toolkit/image.h"
#include "toolkit/imagelist.h"
#include "toolkit/label.h"
#include "toolkit/listview.h"
#include "toolkit/menus.h"
#include "toolkit/notebook.h"
#include "toolkit/outline.h"
#include "toolkit/panel.h"
#include "toolkit/scrollbox.h"
#include "toolkit/shapes.h"
#include "toolkit/statusbar.h"
#include "toolkit/tabset.h"
#include "toolkit/treeview.h"
#include "toolkittestutil.h"

#include <QRadioButton>
#include <QSet>
#include <QTabBar>
#include <gtest/gtest.h>

namespace {

// The fixture page is loaded once for the whole suite and shared by every test, then freed in
// TearDownTestSuite.
class AllControlsPage : public testing::Test
{
protected:
    static void SetUpTestSuite() { s_page = new LoadedPage(loadFixture("allcontrols.txt")); }
    static void TearDownTestSuite()
    {
        delete s_page;
        s_page = nullptr;
    }

    template<class T> static T *find(const char *name)
    {
        // A missing component is a non-fatal failure that names it, and find then returns nullptr.
        T *component = s_page->find<T>(name);
        EXPECT_NE(component, nullptr) << name;
        return component;
    }

    static LoadedPage *s_page;
};

LoadedPage *AllControlsPage::s_page = nullptr;

} // namespace

TEST_F(AllControlsPage, LoadsWithoutReadErrors)
{
    ASSERT_NE(s_page->form, nullptr);
    EXPECT_EQ(s_page->messages, QStringList());
}

TEST_F(AllControlsPage, HoldsEveryToolkitClass)
{
    QSet<QByteArray> classes;
    // The set keeps each class name once, so this checks presence, not count.
    for (const TComponent *c : s_page->form->Components())
        classes.insert(c->className());
    for (const char *name :
         {"TMainMenu",    "TPopupMenu", "TLabel",       "TEdit",          "TMemo",
          "TButton",      "TCheckBox",  "TRadioButton", "TListBox",       "TComboBox",
          "TScrollBar",   "TGroupBox",  "TRadioGroup",  "TPanel",         "TBitBtn",
          "TSpeedButton", "TMaskEdit",  "TStringGrid",  "TDrawGrid",      "TImage",
          "TShape",       "TBevel",     "TScrollBox",   "TTabControl",    "TPageControl",
          "TTreeView",    "TListView",  "TImageList",   "THeaderControl", "TRichEdit",
          "TStatusBar",   "TTrackBar",  "TProgressBar", "TUpDown",        "THotKey",
          "TTabSheet",    "TTabSet",    "TOutline",     "THeader",        "TTabbedNotebook",
          "TNotebook",    "TMenuItem",  "TPage",        "TTabPage",       "TContainer"})
        EXPECT_TRUE(classes.contains(name)) << name;
}

TEST_F(AllControlsPage, StandardControls)
{
    auto *label = find<TLabel>("Label1");
    auto *edit = find<TEdit>("Edit1");
    // FocusControl resolves the stored name to the Edit1 object itself.
    EXPECT_EQ(label->FocusControl(), edit);
    EXPECT_EQ(label->Caption(), QStringLiteral("&Name:"));

    auto *label2 = find<TLabel>("Label2");
    EXPECT_EQ(label2->Alignment(), 2);
    EXPECT_FALSE(label2->AutoSize());
    // With AutoSize off, the stored width of 120 is kept.
    EXPECT_EQ(label2->Width(), 120) << "no auto size";
    EXPECT_EQ(label2->Layout(), tlCenter);
    EXPECT_TRUE(label2->Transparent());
    EXPECT_TRUE(label2->WordWrap());
    EXPECT_FALSE(label2->ParentFont());
    EXPECT_EQ(label2->Font()->Color(), clNavy);
    EXPECT_EQ(label2->Font()->StyleBits(), TFont::fsBold);
    EXPECT_EQ(label2->Color(), clYellow);

    EXPECT_EQ(edit->Text(), QStringLiteral("BOILER HOUSE")) << "upper case edit";
    // The stored text reaches both the property and the widget.
    EXPECT_EQ(edit->text(), QStringLiteral("BOILER HOUSE"));
    EXPECT_EQ(edit->MaxLength(), 20);

    auto *memo = find<TMemo>("Memo1");
    EXPECT_EQ(memo->Lines()->lines(), QStringList({"First line", "Second line"}));
    // Lines join with '\n' in the widget text.
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("First line\nSecond line"));
    EXPECT_EQ(memo->ScrollBars(), ssVertical);

    auto *button = find<TButton>("Button1");
    EXPECT_TRUE(button->Default());
    EXPECT_EQ(button->ModalResult(), 1);
    EXPECT_EQ(button->text(), QStringLiteral("&Start"));

    auto *check = find<TCheckBox>("CheckBox1");
    EXPECT_TRUE(check->Checked());
    EXPECT_EQ(check->State(), cbChecked);
    EXPECT_TRUE(check->isChecked());

    EXPECT_TRUE(find<TRadioButton>("RadioButton1")->isChecked());
    EXPECT_FALSE(find<TRadioButton>("RadioButton2")->isChecked());

    auto *list = find<TListBox>("ListBox1");
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(list->ItemHeight(), 13);
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("Pump 1"));

    auto *combo = find<TComboBox>("ComboBox1");
    EXPECT_EQ(combo->Style(), csDropDownList);
    EXPECT_EQ(combo->count(), 3);
    // In drop-down list style, the stored text selects the matching item, here index 1.
    EXPECT_EQ(combo->currentIndex(), 1) << "the stored text picks the item";

    auto *bar = find<TScrollBar>("ScrollBar1");
    EXPECT_EQ(bar->Min(), 10);
    EXPECT_EQ(bar->Max(), 200);
    EXPECT_EQ(bar->LargeChange(), 10);
    EXPECT_EQ(bar->value(), 50);

    auto *group = find<TGroupBox>("GroupBox1");
    // Label3 and MaskEdit1 are parented to the group box they are nested in.
    EXPECT_EQ(find<TLabel>("Label3")->Parent(), group);
    auto *mask = find<TMaskEdit>("MaskEdit1");
    EXPECT_EQ(mask->Parent(), group);
    EXPECT_EQ(mask->EditMask(), QStringLiteral("!99:99;1;_"));
    EXPECT_EQ(mask->text(), QStringLiteral("12:30"));

    auto *radios = find<TRadioGroup>("RadioGroup1");
    EXPECT_EQ(radios->Columns(), 2);
    // The index is read before the items exist, yet button 1 ends up checked once the four buttons
    // are built.
    EXPECT_EQ(radios->ItemIndex(), 1) << "the index comes before its items";
    ASSERT_EQ(radios->buttons().size(), 4);
    EXPECT_TRUE(radios->buttons()[1]->isChecked());
    EXPECT_EQ(radios->buttons()[3]->text(), QStringLiteral("Auto"));

    auto *panel = find<TPanel>("Panel1");
    EXPECT_EQ(panel->BevelInner(), bvLowered);
    EXPECT_EQ(panel->BevelWidth(), 2);
    EXPECT_EQ(panel->BorderWidth(), 3);
    EXPECT_EQ(panel->Color(), clTeal);
    // Outer bevel 2, border 3, inner bevel 2.
    EXPECT_EQ(find<TPanel>("Panel2")->BoundsRect(), QRect(7, 7, 273 - 14, 25));
}

TEST_F(AllControlsPage, AdditionalControls)
{
    auto *bitBtn = find<TBitBtn>("BitBtn1");
    EXPECT_EQ(bitBtn->Glyph()->Width(), 16);
    EXPECT_EQ(bitBtn->Layout(), blGlyphRight);
    EXPECT_EQ(bitBtn->NumGlyphs(), 2);
    auto *ok = find<TBitBtn>("BitBtn2");
    EXPECT_EQ(ok->Kind(), bkOK);
    EXPECT_EQ(ok->Caption(), QStringLiteral("OK"));
    EXPECT_EQ(ok->ModalResult(), 1);
    EXPECT_TRUE(ok->Default());

    auto *speed = find<TSpeedButton>("SpeedButton1");
    // Down is stored after GroupIndex in the stream, and it still holds after reading.
    EXPECT_TRUE(speed->Down()) << "Down follows GroupIndex in the stream";
    EXPECT_TRUE(speed->Flat());
    EXPECT_EQ(speed->Glyph()->Height(), 8);

    auto *grid = find<TStringGrid>("StringGrid1");
    EXPECT_EQ(grid->ColCount(), 3);
    EXPECT_EQ(grid->RowCount(), 4);
    EXPECT_EQ(grid->ColWidths(2), 80);
    EXPECT_EQ(grid->RowHeights(3), 20);
    // Options is a bit set with goEditing as its bit index.
    EXPECT_TRUE(grid->Options() & (1 << goEditing));
    EXPECT_EQ(grid->Cells(1, 0), QStringLiteral("Set"));
    EXPECT_EQ(grid->Cells(2, 1), QStringLiteral("64.5"));
    // A cell with no stored text reads as a null QString.
    EXPECT_EQ(grid->Cells(2, 3), QString());

    auto *drawGrid = find<TDrawGrid>("DrawGrid1");
    EXPECT_EQ(drawGrid->ColCount(), 4);
    EXPECT_EQ(drawGrid->FixedCols(), 0);
    EXPECT_EQ(drawGrid->FixedRows(), 1);

    auto *image = find<TImage>("Image1");
    EXPECT_EQ(image->Picture()->graphicClass(), QByteArray("TBitmap"));
    EXPECT_EQ(image->Picture()->image().size(), QSize(8, 8));
    EXPECT_TRUE(image->Stretch());
    // The bottom-left pixel colour is treated as transparent, so that pixel's alpha is 0.
    EXPECT_EQ(qAlpha(image->shownImage().pixel(0, 7)), 0) << "transparent bottom-left colour";
    EXPECT_EQ(image->shownImage().pixel(3, 3), qRgb(0, 0, 255));
    EXPECT_EQ(find<TImage>("Image2")->Picture()->image().size(), QSize(8, 8))
        << "a bitmap without its size in front";

    auto *shape = find<TShape>("Shape1");
    EXPECT_EQ(shape->Brush()->Color(), clLime);
    EXPECT_EQ(shape->Pen()->Color(), clNavy);
    EXPECT_EQ(shape->Pen()->Width(), 2);
    EXPECT_EQ(shape->Shape(), stRoundRect);
    EXPECT_EQ(find<TBevel>("Bevel1")->Shape(), bsTopLine);

    auto *box = find<TScrollBox>("ScrollBox1");
    EXPECT_EQ(box->HorzScrollBar()->Range(), 400);
    EXPECT_EQ(find<TEdit>("Edit2")->Parent(), box);
    // The page width follows the horizontal range of 400, and the height grows to 221 to hold
    // Edit2.
    EXPECT_EQ(box->pageSize().width(), 400);
    EXPECT_EQ(box->pageSize().height(), 221) << "holds the edit far down";
}

TEST_F(AllControlsPage, CommonControls)
{
    auto *tabs = find<TTabControl>("TabControl1");
    EXPECT_EQ(tabs->Tabs()->Count(), 2);
    EXPECT_EQ(tabs->TabIndex(), 1);
    // TabIndex is mirrored in the widget's tab bar.
    EXPECT_EQ(tabs->tabBar()->currentIndex(), 1);

    auto *pages = find<TPageControl>("PageControl1");
    auto *sheet1 = find<TTabSheet>("TabSheet1");
    auto *sheet2 = find<TTabSheet>("TabSheet2");
    EXPECT_EQ(pages->ActivePage(), sheet2);
    EXPECT_EQ(pages->PageCount(), 2);
    EXPECT_EQ(sheet1->PageControl(), pages);
    // Only the active sheet is visible, and it fills the control's page rectangle.
    EXPECT_FALSE(sheet1->Visible());
    EXPECT_TRUE(sheet2->Visible());
    EXPECT_EQ(sheet2->BoundsRect(), pages->pageRect());
    EXPECT_EQ(pages->tabBar()->tabText(0), QStringLiteral("General"));

    auto *tree = find<TTreeView>("TreeView1");
    EXPECT_EQ(tree->Parent(), sheet1);
    // The count includes children (4 nodes), while only 2 are top level.
    EXPECT_EQ(tree->Items()->Count(), 4);
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->child(1)->text(0), QStringLiteral("Boiler 2"));
    EXPECT_EQ(tree->Images(), find<TImageList>("ImageList1"));

    auto *list = find<TListView>("ListView1");
    EXPECT_EQ(list->Columns()->Count(), 3);
    EXPECT_EQ(list->column(1)->Alignment(), 1);
    EXPECT_EQ(list->column(1)->Width(), 50);
    EXPECT_EQ(list->Items()->Count(), 2);
    // subItems holds the columns after the caption, here "42.0" and "Off".
    EXPECT_EQ(list->Items()->items()[1].subItems, QStringList({"42.0", "Off"}));
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(2), QStringLiteral("On"));
    // Align places the list view over the sheet's whole client area.
    EXPECT_EQ(list->BoundsRect(), sheet2->ClientRect()) << "aligned to the sheet";

    auto *images = find<TImageList>("ImageList1");
    ASSERT_EQ(images->Count(), 2);
    EXPECT_EQ(images->image(0).pixel(8, 8), qRgb(255, 0, 0));
    EXPECT_EQ(images->image(1).pixel(8, 8), qRgb(0, 0, 255));
    // The second image's mask hides pixel (1, 1), so its alpha is 0.
    EXPECT_EQ(qAlpha(images->image(1).pixel(1, 1)), 0) << "masked out";

    auto *header = find<THeaderControl>("HeaderControl1");
    EXPECT_EQ(header->Align(), alTop);
    ASSERT_EQ(header->Sections()->Count(), 2);
    EXPECT_EQ(header->section(1)->Text(), QStringLiteral("Value"));
    EXPECT_EQ(header->section(1)->Alignment(), 2);

    EXPECT_EQ(find<TRichEdit>("RichEdit1")->Lines()->Count(), 1);

    auto *status = find<TStatusBar>("StatusBar1");
    EXPECT_EQ(status->Align(), alBottom);
    ASSERT_EQ(status->Panels()->Count(), 3);
    EXPECT_EQ(status->panel(1)->Bevel(), pbRaised);
    EXPECT_EQ(status->panel(0)->Text(), QStringLiteral("Ready"));
    EXPECT_FALSE(status->SimplePanel());

    auto *track = find<TTrackBar>("TrackBar1");
    EXPECT_EQ(track->Max(), 20);
    EXPECT_EQ(track->Frequency(), 2);
    EXPECT_EQ(track->value(), 5);
    EXPECT_EQ(track->TickMarks(), tmBoth);

    auto *upDown = find<TUpDown>("UpDown1");
    EXPECT_EQ(upDown->Associate(), find<TEdit>("Edit3"));
    EXPECT_EQ(upDown->Position(), 1500);
    // The associated edit shows the up-down's position as text.
    EXPECT_EQ(find<TEdit>("Edit3")->Text(), upDown->positionText());

    auto *hotKey = find<THotKey>("HotKey1");
    EXPECT_EQ(hotKey->HotKey(), 0x4053);
    EXPECT_EQ(hotKey->text(), QStringLiteral("Ctrl + S"));

    EXPECT_EQ(find<TProgressBar>("ProgressBar1")->value(), 40);
}

TEST_F(AllControlsPage, OlderControlsAndNotebooks)
{
    auto *tabSet = find<TTabSet>("TabSet1");
    EXPECT_EQ(tabSet->Tabs()->Count(), 2);
    EXPECT_EQ(tabSet->TabIndex(), 0);

    auto *outline = find<TOutline>("Outline1");
    ASSERT_EQ(outline->topLevelItemCount(), 1);
    EXPECT_EQ(outline->topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(outline->topLevelItem(0)->child(0)->child(0)->text(0), QStringLiteral("Room 101"));

    EXPECT_EQ(find<THeader>("Header1")->Sections()->lines(), QStringList({"Zone", "Temp"}));

    auto *tabbed = find<TTabbedNotebook>("TabbedNotebook1");
    // The stored Pages list replaces the default page, giving one TPage per line.
    EXPECT_EQ(tabbed->Pages()->lines(), QStringList({"Heating", "Cooling"}))
        << "the stored pages replace the default one";
    EXPECT_EQ(tabbed->PageIndex(), 1);
    // Only the page at PageIndex is visible, and it fills pageRect. Label5 belongs to that page.
    const QList<TPage *> tabPages = tabbed->pageStack().pages();
    ASSERT_EQ(tabPages.size(), 2);
    EXPECT_EQ(find<TLabel>("Label5")->Parent(), tabPages[1]);
    EXPECT_FALSE(tabPages[0]->Visible());
    EXPECT_TRUE(tabPages[1]->Visible());
    EXPECT_EQ(tabPages[1]->BoundsRect(), tabbed->pageRect());
    EXPECT_EQ(tabbed->tabBar()->currentIndex(), 1);

    auto *notebook = find<TNotebook>("Notebook1");
    const QList<TPage *> pages = notebook->pageStack().pages();
    ASSERT_EQ(pages.size(), 2);
    // A notebook names its active page by caption, not by index.
    EXPECT_EQ(notebook->ActivePage(), QStringLiteral("Second"));
    EXPECT_EQ(find<TButton>("Button2")->Parent(), pages[1]);
    EXPECT_TRUE(pages[1]->Visible());
    EXPECT_EQ(pages[1]->BoundsRect(), notebook->ClientRect());
}

TEST_F(AllControlsPage, ComponentsWithoutWindow)
{
    auto *menu = find<TMainMenu>("MainMenu1");
    // The form's Menu and PopupMenu refer to the stored components.
    EXPECT_EQ(s_page->form->Menu(), menu);
    EXPECT_EQ(menu->Items()->Count(), 1);
    EXPECT_EQ(s_page->form->PopupMenu(), find<TPopupMenu>("PopupMenu1"));
    // A component without a window keeps its stored design position.
    EXPECT_EQ(find<TImageList>("ImageList1")->designLeft(), 720);

    auto *container = find<TContainer>("Container1");
    // The container refers to ImageList1 as its component.
    EXPECT_EQ(container->ContainerComponent(), find<TImageList>("ImageList1"));
    EXPECT_EQ(container->Width(), 28);
}

TEST_F(AllControlsPage, WrittenAgainItReadsBackTheSame)
{
    // The declared defaults, stored conditions and custom properties agree with what is read:
    // writing the page, reading it and writing it again gives the same stream.
    const ObjectRecord first = PageWriter::writeRoot(*s_page->form);
    // The text of the first write is read back as a separate page, which must load with no
    // messages.
    const LoadedPage again = loadTextPage(TextForm::toText(first));
    EXPECT_EQ(again.messages, QStringList());
    ASSERT_NE(again.form, nullptr);
    const ObjectRecord second = PageWriter::writeRoot(*again.form);
    // Two written streams are compared rather than the fixture text, so formatting in the fixture
    // that the writer does not reproduce does not count.
    EXPECT_EQ(TextForm::toText(second), TextForm::toText(first));
}
