/*
 * Exercises the bus-bound radio group. A form with one TPKRadioGroup on parameter 0.1.31 is loaded
 * into a LivePage, and each test drives it either by clicking its buttons or by changing the
 * driver's RAM word and letting the page settle. ParamMaskStr F000 makes the field the top four
 * bits: the starting word 0x5123 holds 5, and writing the value 7 gives 0x7123 with the low twelve
 * bits kept. ScriptedMessages collects what the group would show, so tests can check that refused
 * picks raise an error and ignored ones raise nothing. Layout, column and index clamping and the
 * hint are checked too.
 */
#include "bus/kivobus.h"
#include "controlpage.h"
#include "controls/pkradiogroup.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Builds a string-list property in the form's text syntax: "Name = (", then each value on its own
// quoted line, with the closing bracket right after the last one. For example, {"0","5"} ends in
// the line "'5')", and an empty list gives "Name = ()". Values pass through toLatin1, so
// characters outside Latin-1 are replaced.
QByteArray lines(const char *property, const QStringList &values)
{
    QByteArray text = QByteArray("    ") + property + " = (";
    for (const QString &v : values)
        text += "\n      '" + v.toLatin1() + "'";
    return text + ")\n";
}

class PKRadioGroupTest : public testing::Test
{
protected:
    // A TPKRadioGroup "Radio1" on parameter 0.1.31 (0x5123).
    TPKRadioGroup &load(const QStringList &values, const QStringList &items,
                        const QByteArray &properties = "    ParamMaskStr = 'F000'\n")
    {
        // Values come before the caption and items after it. ParameterNr 31 with the KivoBus link
        // ties the group to 0.1.31. If loading fails, the collected read errors are printed with
        // the failed expectation.
        EXPECT_TRUE(loadFormWithBus(page, "  object Radio1: TPKRadioGroup\n"
                                          "    Left = 10\n"
                                          "    Top = 10\n"
                                          "    Width = 200\n"
                                          "    Height = 120\n" +
                                              lines("Values.Strings", values) +
                                              "    Caption = 'Mode'\n" +
                                              lines("Items.Strings", items) +
                                              "    KivoBus = KivoBus1\n"
                                              "    ParameterNr = 31\n" +
                                              properties + "  end\n"))
            << page.readErrors.join(u'\n').toStdString();
        // Settling lets the first read reach the group, so ItemIndex already reflects the module's
        // value when load returns.
        page.settle();
        return *page.find<TPKRadioGroup>("Radio1");
    }

    // Clicks 6 pixels in from the button's left edge at half its height, the same route an
    // operator's click takes. The item must be a valid index into buttons().
    static void pick(TPKRadioGroup &group, int item)
    {
        QWidget *button = group.buttons().at(item);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }

    // Collects the messages the group would display; tests that check one message per case clear
    // it first.
    ScriptedMessages shown;
    // Page over EditTestImage, where 0.1.31 starts at 0x5123.
    LivePage page{EditTestImage};
    // Captions used with the values 0, 5 and 7 in most tests.
    const QStringList threeItems{QStringLiteral("Off"), QStringLiteral("Day"),
                                 QStringLiteral("Night")};
};

} // namespace

TEST_F(PKRadioGroupTest, SelectsTheItemOfTheFieldsValueAndWritesThePickedOne)
{
    TPKRadioGroup &group =
        load({QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("7")}, threeItems);
    // 0x5123 masked by F000 gives 5, the second value, so item 1 is selected.
    EXPECT_EQ(group.ItemIndex(), 1);
    EXPECT_TRUE(group.buttons().at(1)->isChecked());

    // Item 2 carries 7, which replaces only the top nibble: (0x5123 & 0x0FFF) | (7 << 12) =
    // 0x7123.
    pick(group, 2);
    EXPECT_EQ(group.ItemIndex(), 2);
    EXPECT_EQ(page.driver.ramValue(0, 1, 31), 0x7123);
    // The buttons are exclusive: picking item 2 unchecks item 1.
    EXPECT_FALSE(group.buttons().at(1)->isChecked());

    // A change from the module side: field 0 selects item 0, and the next check shows that no
    // write echoes back.
    page.driver.setRamValue(0, 1, 31, 0x0123);
    page.settle();
    EXPECT_EQ(group.ItemIndex(), 0);
    EXPECT_EQ(page.driver.ramValue(0, 1, 31), 0x0123) << "a report writes nothing back";
}

TEST_F(PKRadioGroupTest, AValueThatMatchesNoItemClearsTheSelection)
{
    TPKRadioGroup &group =
        load({QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("7")}, threeItems);
    // Field 3 matches none of 0, 5 and 7, so the index becomes -1 and every button ends unchecked.
    page.driver.setRamValue(0, 1, 31, 0x3123);
    page.settle();
    EXPECT_EQ(group.ItemIndex(), -1);
    EXPECT_FALSE(std::any_of(group.buttons().cbegin(), group.buttons().cend(),
                             [](const TPKGroupButton *b) { return b->isChecked(); }));
}

TEST_F(PKRadioGroupTest, AnItemWithoutAnIntegerValueIsNeverSelectedAndWritesNothing)
{
    // Four items but three values: "five" is no integer, "$5" is hexadecimal 5, and the fourth
    // item has no value line at all.
    TPKRadioGroup &group = load({QStringLiteral("0"), QStringLiteral("five"), QStringLiteral("$5")},
                                {QStringLiteral("Off"), QStringLiteral("Broken"),
                                 QStringLiteral("Hex"), QStringLiteral("No value")});
    EXPECT_EQ(group.ItemIndex(), 2) << "\"$5\" is 5";

    // Picking an item without an integer value writes nothing, shows no message and snaps back to
    // the item of the module's value.
    pick(group, 1);
    EXPECT_EQ(page.driver.ramValue(0, 1, 31), 0x5123);
    EXPECT_EQ(group.ItemIndex(), 2) << "the selection goes back to the module's value";
    pick(group, 3);
    EXPECT_EQ(page.driver.ramValue(0, 1, 31), 0x5123);
    EXPECT_EQ(group.ItemIndex(), 2);
    EXPECT_TRUE(shown.shown.isEmpty());
    // A valid item still writes afterwards: value 0 gives 0x0123.
    pick(group, 0);
    EXPECT_EQ(page.driver.ramValue(0, 1, 31), 0x0123);
}

TEST_F(PKRadioGroupTest, AnItemValueThatDoesNotFitTheFieldIsRefusedAndWritesNothing)
{
    // Mask F000 holds 0 to 15.
    TPKRadioGroup &group =
        load({QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("16"), QStringLiteral("20"),
              QStringLiteral("-1")},
             {QStringLiteral("Off"), QStringLiteral("Day"), QStringLiteral("Sixteen"),
              QStringLiteral("Twenty"), QStringLiteral("Minus one")});
    // One refused pick: the item index and the exact error text expected.
    struct Case
    {
        int item;
        const char *message;
    };
    // Four mask bits hold 0 to 15, so 16 and 20 are above the range and -1 is below it. Each pick
    // is refused with an error, leaves 0x5123 alone and returns the selection to item 1.
    for (const Case &c : {Case{2, "Value above max value"}, Case{3, "Value above max value"},
                          Case{4, "Value below min value"}}) {
        SCOPED_TRACE(c.item);
        // Cleared per case so the comparison sees only this pick's message.
        shown.shown.clear();
        pick(group, c.item);
        EXPECT_EQ(shown.texts(), QStringList{QLatin1String(c.message)});
        EXPECT_EQ(shown.shown.value(0).kind, MsgKind::Error);
        EXPECT_EQ(page.driver.ramValue(0, 1, 31), 0x5123);
        EXPECT_EQ(group.ItemIndex(), 1) << "the selection goes back to the module's value";
    }
}

TEST_F(PKRadioGroupTest, ASilentModuleShowsTheSilentColourAndKeepsTheSelection)
{
    TPKRadioGroup &group = load({QStringLiteral("0"), QStringLiteral("5")},
                                {QStringLiteral("Off"), QStringLiteral("Day")},
                                "    ParamMaskStr = 'F000'\n"
                                "    SilentColor = clRed\n");
    // The colour before any silence is taken as the normal one to return to.
    const TColor normal = group.Color();
    // Marking 0.1 silent turns the group SilentColor on the next settle, while the selection stays
    // at the last known value.
    page.driver.setSilent(0, 1, true);
    page.settle();
    EXPECT_EQ(group.Color(), clRed);
    EXPECT_EQ(group.ItemIndex(), 1);
    page.driver.setSilent(0, 1, false);
    page.settle();
    EXPECT_EQ(group.Color(), normal);
}

TEST_F(PKRadioGroupTest, AWriteOnlyGroupOnASilentModuleShowsTheSilentColourWhenPicked)
{
    // Station 2 with CommType ctWrite, so the group never reads its parameter.
    TPKRadioGroup &group = load({QStringLiteral("0"), QStringLiteral("5")},
                                {QStringLiteral("Off"), QStringLiteral("Day")},
                                "    StationAddress = 2\n"
                                "    CommType = ctWrite\n"
                                "    ParamMaskStr = 'F000'\n"
                                "    SilentColor = clRed\n");
    const TColor normal = group.Color();
    // Since nothing is read, loading cannot find the module silent, and the colour stays normal.
    EXPECT_NE(normal, clRed) << "a write-only parameter is never read";
    pick(group, 1);
    // Only the write caused by the pick turns the group red, and no message is shown for it.
    EXPECT_EQ(group.Color(), clRed);
    EXPECT_TRUE(shown.shown.isEmpty());
}

TEST_F(PKRadioGroupTest, NineItemsInTwoColumnsFillTheFirstColumnFirst)
{
    QStringList items;
    QStringList values;
    for (int i = 1; i <= 9; ++i) {
        items.append(QStringLiteral("Item %1").arg(i));
        values.append(QString::number(i));
    }
    // Nine items in two columns give ceil(9 / 2) = 5 rows.
    TPKRadioGroup &group = load(values, items, "    Columns = 2\n");
    const QList<TPKGroupButton *> &buttons = group.buttons();
    ASSERT_EQ(buttons.size(), 9);
    // The first five items fill column one at left 8.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(buttons[i]->Left(), 8) << "item " << i + 1;
    // For the 200-wide group the column width is (200 - 10) / 2 = 95, so column two starts at 103.
    for (int i = 5; i < 9; ++i)
        EXPECT_EQ(buttons[i]->Left(), 8 + (200 - 10) / 2) << "item " << i + 1;
    // Item six starts column two on the same row as item one; item five lies within the first five
    // rows.
    EXPECT_EQ(buttons[5]->Top(), buttons[0]->Top());
    EXPECT_LT(buttons[4]->Top(), buttons[5]->Top() + 5 * buttons[0]->Height());
    // The last button is visible whenever the group itself is shown.
    EXPECT_TRUE(buttons[8]->isVisible() || !group.isVisible());
}

TEST_F(PKRadioGroupTest, TheArrangementFormula)
{
    // rows = ceil(9 / 2) = 5; width (210 - 10) / 2 = 100; free height 120 - 16 - 5 = 99, row
    // height 99 / 5 = 19, top (99 % 5) / 2 + 16 + 1 = 19.
    const QList<QRect> rects = radioGroupButtonRects(QSize(210, 120), 9, 2, 16);
    ASSERT_EQ(rects.size(), 9);
    EXPECT_EQ(rects[0], QRect(8, 19, 100, 19));
    EXPECT_EQ(rects[4], QRect(8, 19 + 4 * 19, 100, 19));
    // Column two starts at 8 + 100 = 108.
    EXPECT_EQ(rects[5], QRect(108, 19, 100, 19));
    // Index 8 is the fourth item of column two, so it sits in row 3.
    EXPECT_EQ(rects[8], QRect(108, 19 + 3 * 19, 100, 19));
}

TEST_F(PKRadioGroupTest, ColumnsAreKeptBetweenOneAndSixteen)
{
    // Columns = 20 in the form text is clamped to 16 on load.
    TPKRadioGroup &group =
        load({QStringLiteral("0")}, {QStringLiteral("Off")}, "    Columns = 20\n");
    EXPECT_EQ(group.Columns(), 16);
    // The setter raises zero and negative values to 1; in-range values such as 5 are kept.
    group.SetColumns(0);
    EXPECT_EQ(group.Columns(), 1);
    group.SetColumns(-3);
    EXPECT_EQ(group.Columns(), 1);
    group.SetColumns(5);
    EXPECT_EQ(group.Columns(), 5);
}

TEST_F(PKRadioGroupTest, ItemIndexStaysInsideTheItems)
{
    TPKRadioGroup &group = load({QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("7")},
                                threeItems, "    ItemIndex = 2\n");
    // An index beyond the three items is ignored, and the index stays 2.
    group.SetItemIndex(7);
    EXPECT_EQ(group.ItemIndex(), 2);
    // A negative index clears the selection to -1.
    group.SetItemIndex(-5);
    EXPECT_EQ(group.ItemIndex(), -1);
    group.SetItemIndex(2);
    // Replacing the items with two lines lowers index 2 to the last item and checks its button.
    group.Items()->setLines({QStringLiteral("Off"), QStringLiteral("Day")});
    EXPECT_EQ(group.ItemIndex(), 1) << "lowered to the last item";
    EXPECT_TRUE(group.buttons().at(1)->isChecked());
}

TEST_F(PKRadioGroupTest, WithoutHintTheAddressIsShown)
{
    TPKRadioGroup &group = load({QStringLiteral("0")}, {QStringLiteral("Off")});
    // With no Hint set, the hint shows the address in decimal and in hex (31 is 0x1F), followed by
    // the mask F000.
    EXPECT_EQ(group.Hint(), QStringLiteral("Address: R 0.1.31 ($ 0.1.1F.F000)"));
}
