// Properties a toolkit class does not publish, values it cannot take and broken binary data
// are reported; the rest of the page still loads.

#include "toolkit/image.h"
#include "toolkit/imagelist.h"
#include "toolkit/label.h"
#include "toolkit/listview.h"
#include "toolkit/stdctrls.h"
#include "toolkit/treeview.h"
#include "toolkittestutil.h"

#include <gtest/gtest.h>

namespace {

struct ErrorCase
{
    const char *name;
    const char *control;  // an object record
    const char *expected; // the one message
};

void PrintTo(const ErrorCase &c, std::ostream *os)
{
    *os << c.name;
}

class ToolkitReadErrors : public testing::TestWithParam<ErrorCase>
{};

} // namespace

TEST_P(ToolkitReadErrors, ReportedOnceAndTheRestLoads)
{
    const ErrorCase &c = GetParam();
    const LoadedPage page =
        loadTextPage(pageWith(QByteArray(c.control) + "  object Marker: TLabel\r\n"
                                                      "    Caption = 'after'\r\n"
                                                      "  end\r\n"));
    ASSERT_NE(page.form, nullptr);
    EXPECT_EQ(page.messages, QStringList({QString::fromLatin1(c.expected)}));
    ASSERT_NE(page.find<TLabel>("Marker"), nullptr);
    EXPECT_EQ(page.find<TLabel>("Marker")->Caption(), QStringLiteral("after"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToolkitReadErrors,
    testing::Values(
        // Names no class has.
        ErrorCase{"UnknownName", "  object L: TLabel\r\n    Foo = 1\r\n  end\r\n",
                  "Error reading L.Foo: Property does not exist"},
        // Declared by an ancestor but not published by the class.
        ErrorCase{"ButtonColor", "  object B: TButton\r\n    Color = clRed\r\n  end\r\n",
                  "Error reading B.Color: Property does not exist"},
        ErrorCase{"EditAlign", "  object E: TEdit\r\n    Align = alTop\r\n  end\r\n",
                  "Error reading E.Align: Property does not exist"},
        ErrorCase{"ShapeCaption", "  object S: TShape\r\n    Caption = 'x'\r\n  end\r\n",
                  "Error reading S.Caption: Property does not exist"},
        // Values the property cannot take.
        ErrorCase{"PanelBevelName", "  object P: TPanel\r\n    BevelOuter = bsRaised\r\n  end\r\n",
                  "Error reading P.BevelOuter: Invalid property value"},
        ErrorCase{"BrushColorString", "  object S: TShape\r\n    Brush.Color = 'red'\r\n  end\r\n",
                  "Error reading S.Brush.Color: Invalid property value"},
        ErrorCase{"ItemsNotAList",
                  "  object C: TComboBox\r\n    Items.Strings = 'one'\r\n  end\r\n",
                  "Error reading C.Items.Strings: Invalid property value"},
        // Binary data that holds no picture or bitmap, a cell list that does not add up.
        ErrorCase{"EmptyPicture", "  object I: TImage\r\n    Picture.Data = {}\r\n  end\r\n",
                  "Error reading I.Picture.Data: Invalid property value"},
        ErrorCase{"PictureNameTooLong",
                  "  object I: TImage\r\n    Picture.Data = {0A5442}\r\n  end\r\n",
                  "Error reading I.Picture.Data: Invalid property value"},
        ErrorCase{"GlyphWithoutBitmap",
                  "  object B: TBitBtn\r\n    Glyph.Data = {0400000001020304}\r\n  end\r\n",
                  "Error reading B.Glyph.Data: Invalid property value"},
        ErrorCase{"CellsNotTriples",
                  "  object G: TStringGrid\r\n    Cells = (\r\n      0\r\n      'x')\r\n  end\r\n",
                  "Error reading G.Cells: Invalid property value"},
        // A collection item property its class does not have.
        ErrorCase{
            "PanelItemProperty",
            "  object SB: TStatusBar\r\n    Panels = <\r\n      item\r\n        Caption = 'x'\r\n"
            "      end>\r\n  end\r\n",
            "Error reading SB.Panels.Caption: Property does not exist"}),
    [](const testing::TestParamInfo<ErrorCase> &info) { return std::string(info.param.name); });

TEST(ToolkitReadErrors, ListDataThatDoesNotDecodeIsKept)
{
    // The stored forms of nodes, items and image lists are kept whatever they hold: a page
    // loads without a read error, shows nothing there and is written back unchanged.
    const LoadedPage page = loadTextPage(
        pageWith("  object T: TTreeView\r\n    Items.Data = {010000001900}\r\n  end\r\n"
                 "  object L: TListView\r\n    Items.Data = {0800000005000000}\r\n  end\r\n"
                 "  object IL: TImageList\r\n    Bitmap = {424D}\r\n  end\r\n"));
    EXPECT_EQ(page.messages, QStringList());
    ASSERT_NE(page.find<TTreeView>("T"), nullptr);
    EXPECT_EQ(page.find<TTreeView>("T")->topLevelItemCount(), 0);
    EXPECT_EQ(page.find<TTreeView>("T")->Items()->data(), QByteArray::fromHex("010000001900"));
    EXPECT_EQ(page.find<TListView>("L")->Items()->Count(), 0);
    EXPECT_EQ(page.find<TListView>("L")->Items()->data(), QByteArray::fromHex("0800000005000000"));
    EXPECT_EQ(page.find<TImageList>("IL")->Count(), 0);
    EXPECT_EQ(page.find<TImageList>("IL")->data(), QByteArray("BM"));
}

TEST(ToolkitReadErrors, AMetafilePictureLoadsAndShowsNothing)
{
    // The viewer keeps a picture it cannot draw: no read error, no image.
    const LoadedPage page = loadTextPage(pageWith(
        "  object I: TImage\r\n    Picture.Data = {09544D65746166696C65D7CDC69A}\r\n  end\r\n"));
    EXPECT_EQ(page.messages, QStringList());
    ASSERT_NE(page.find<TImage>("I"), nullptr);
    EXPECT_EQ(page.find<TImage>("I")->Picture()->graphicClass(), QByteArray("TMetafile"));
    EXPECT_TRUE(page.find<TImage>("I")->Picture()->image().isNull());
}
