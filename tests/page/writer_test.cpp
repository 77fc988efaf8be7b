/*
 * Checks PageWriter, which turns a live component tree into an object record. The tests cover
 * which properties it stores compared with the declared defaults and which integer tag it picks.
 * They also check that a written page read back through readPage restores parents, links,
 * collection items and exact floats, and writes again to the same bytes. Records are turned into
 * text with TextForm so expectations can be written as notation.
 */
#include "page/writer.h"
#include "pagetestutil.h"

#include <gtest/gtest.h>

namespace {

QByteArray textOf(const TComponent &root)
{
    return TextForm::toText(PageWriter::writeRoot(root));
}

} // namespace

TEST(Writer, StoresOnlyWhatDiffersFromTheDeclaredDefaults)
{
    TTestRoot root;
    root.SetName(QStringLiteral("R"));
    auto *item = new TTestItem;
    item->SetName(QStringLiteral("Item1"));
    root.InsertComponent(item);
    // Ownership and parent are set separately: the root owns every component, and the parent
    // decides where it is nested, as Inner under Panel in the last test.
    item->setParentComponent(&root);

    // Every value at its default: only non-empty strings and what has no declared default
    // (the font's fields) are written.
    EXPECT_EQ(textOf(root), QByteArray("object R: TTestRoot\r\n"
                                       "  object Item1: TTestItem\r\n"
                                       "    Strict = 'good'\r\n"
                                       "    Font.Charset = DEFAULT_CHARSET\r\n"
                                       "    Font.Color = clWindowText\r\n"
                                       "    Font.Height = -11\r\n"
                                       "    Font.Name = 'MS Sans Serif'\r\n"
                                       "    Font.Style = []\r\n"
                                       "    Columns = <>\r\n"
                                       "  end\r\n"
                                       "end\r\n"));

    // Each setter below moves one property off its default, so that property's line must now
    // appear.
    item->SetCount(70000);
    item->SetRatio(1.5L);
    // Kind 2 is written as the enum identifier tkTwo.
    item->SetKind(2);
    // 0b11 sets bits 0 and 1, written as the set [tkNone, tkOne].
    item->SetFlags(0b11);
    item->SetEnabled(false);
    item->SetLabel(QStringLiteral("It's"));
    // 0x123456 is written in decimal as 1193046.
    item->SetColor(0x123456);
    item->Lines()->setLines({QStringLiteral("a")});
    // The event is stored as the name of its handler method.
    item->setEventMethod("OnClick", "FormShow");
    auto *plain = new TTestPlain;
    plain->SetName(QStringLiteral("Plain1"));
    // Left 8 is written, while Top 0 is left out, as checked at the end.
    plain->setDesignPosition(8, 0);
    root.InsertComponent(plain);
    // A link to the item itself is written by the item's own name.
    item->SetLink(item);

    const QByteArray text = textOf(root);
    for (const char *line :
         {"    Count = 70000\r\n", "    Ratio = 1.5\r\n", "    Kind = tkTwo\r\n",
          "    Flags = [tkNone, tkOne]\r\n", "    Enabled = False\r\n", "    Label = 'It''s'\r\n",
          "    Link = Item1\r\n", "    Color = 1193046\r\n",
          "    Lines.Strings = (\r\n      'a')\r\n", "    OnClick = FormShow\r\n",
          "  object Plain1: TTestPlain\r\n    Left = 8\r\n  end\r\n"})
        EXPECT_TRUE(text.contains(line)) << line << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains("Top ="));
}

TEST(Writer, IntegersUseTheSmallestTag)
{
    TTestRoot root;
    auto *item = new TTestItem;
    item->SetName(QStringLiteral("I"));
    root.InsertComponent(item);
    item->setParentComponent(&root);
    const struct
    {
        qint32 value;
        ValueTag tag;
    } cases[] = {{127, ValueTag::Int8},     {-128, ValueTag::Int8},   {128, ValueTag::Int16},
                 {-32768, ValueTag::Int16}, {32768, ValueTag::Int32}, {INT32_MIN, ValueTag::Int32}};
    for (const auto &c : cases) {
        item->SetCount(c.value);
        const ObjectRecord record = PageWriter::writeRoot(root);
        // children[0] is I, the root's only child.
        const auto &props = record.children[0].properties;
        auto it = std::find_if(props.begin(), props.end(),
                               [](const PropertyEntry &p) { return p.name == "Count"; });
        ASSERT_NE(it, props.end());
        EXPECT_EQ(it->value.tag, c.tag) << c.value;
    }
}

TEST(Writer, WrittenPagesReadBackWithTheSameValues)
{
    TTestRoot root;
    root.SetName(QStringLiteral("R"));
    root.SetCaption(QStringLiteral("Plant"));
    auto *panel = new TTestItem;
    panel->SetName(QStringLiteral("Panel"));
    root.InsertComponent(panel);
    panel->setParentComponent(&root);
    auto *inner = new TTestItem;
    inner->SetName(QStringLiteral("Inner"));
    root.InsertComponent(inner);
    inner->setParentComponent(panel);
    inner->SetRatio(0.1L);
    inner->SetLink(panel);
    // Add returns a collection item, cast to TTestCollItem to set its Width.
    static_cast<TTestCollItem *>(inner->Columns()->Add())->SetWidth(12);

    const QByteArray file = PageFile::serialize(PageWriter::writeRoot(root));
    ReadResult r = readPage(file);
    EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join(u'\n').toStdString();
    TTestItem *readInner = r.find<TTestItem>("Inner");
    ASSERT_NE(readInner, nullptr);
    EXPECT_EQ(readInner->parentComponent(), r.find<TTestItem>("Panel"));
    // 0.1L is compared exactly, so the written Ratio must keep all its bits.
    EXPECT_EQ(readInner->Ratio(), 0.1L);
    EXPECT_EQ(readInner->Link(), r.find<TTestItem>("Panel"));
    EXPECT_EQ(static_cast<TTestCollItem *>(readInner->Columns()->Items(0))->Width(), 12);
    // And writing what was read gives the same bytes.
    EXPECT_EQ(PageFile::serialize(PageWriter::writeRoot(*r.root)), file);
}
