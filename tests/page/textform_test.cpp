#include "pagetestutil.h"

#include <gtest/gtest.h>

namespace {

const char *const samplePage = R"(object KIVOForm1: TTestRoot [2]
  Caption = 'Boiler '#13#10'house'
  object Item1: TTestItem
    Ratio = 0.100000001490116
    Count = -70000
    Label = 'a very long label that is written over more than one line of the text form because it is long'
    Letter = #9
    Flags = []
    Lines.Strings = (
      'first'
      ''
      'It''s')
    Columns = <
      item
        Width = 1
      end
      item [5]
        Width = 2
      end>
    Data = {
      0001020304050607080910111213141516171819202122232425262728293031
      FF}
    Link = nil
    Enabled = True
    Kind = tkOne
  end
  inherited Item2: TTestItem [1]
  end
  inline Item3: TTestItem
  end
end
)";

} // namespace

TEST(TextForm, TextToBinaryToTextToBinaryKeepsEveryByte)
{
    const QByteArray binary = PageFile::serialize(TextForm::fromText(samplePage));
    const QByteArray text = TextForm::toText(PageFile::parse(binary));
    EXPECT_EQ(PageFile::serialize(TextForm::fromText(text)), binary);
    // The text form is stable too.
    EXPECT_EQ(TextForm::toText(TextForm::fromText(text)), text);
}

TEST(TextForm, WritesTheClassicNotation)
{
    const QByteArray text = TextForm::toText(TextForm::fromText(samplePage));
    for (const char *part :
         {"object KIVOForm1: TTestRoot [2]\r\n", "  Caption = 'Boiler '#13#10'house'\r\n",
          "    Letter = #9\r\n", "    Flags = []\r\n",
          "    Lines.Strings = (\r\n      'first'\r\n      ''\r\n      'It''s')\r\n",
          "    Columns = <\r\n      item\r\n        Width = 1\r\n      end\r\n      item [5]\r\n",
          "    Data = {\r\n      000102", "\r\n      FF}\r\n", "    Link = nil\r\n",
          "  inherited Item2: TTestItem [1]\r\n", "  inline Item3: TTestItem\r\n", "' +\r\n"})
        EXPECT_TRUE(text.contains(part)) << part << "\n" << text.toStdString();
}

TEST(TextForm, FloatsKeepAllEightyBits)
{
    const long double values[] = {
        0.1L, 1.0L / 3.0L, 1.0L, -2.5e-300L, 3.4028234663852886e38L, 123456789012345678.0L};
    for (long double v : values) {
        ObjectRecord r;
        r.className = "TTestRoot";
        r.properties.append({"Ratio", StreamValue::fromFloat(v)});
        const QByteArray text = TextForm::toText(r);
        const ObjectRecord back = TextForm::fromText(text);
        ASSERT_EQ(back.properties.size(), 1);
        EXPECT_EQ(back.properties[0].value.tag, ValueTag::Extended) << text.toStdString();
        EXPECT_EQ(back.properties[0].value.real.toLongDouble(), v) << text.toStdString();
    }
    EXPECT_EQ(TextForm::formatFloat(Extended80::fromLongDouble(1.0L)), QByteArray("1.0"));
    EXPECT_EQ(TextForm::formatFloat(Extended80::fromLongDouble(0.25L)), QByteArray("0.25"));
}

TEST(TextForm, SyntaxErrorsNameTheLine)
{
    const char *broken[] = {
        "object R: TTestRoot\n  Caption = \nend\n", "object R: TTestRoot\n  Caption 'x'\nend\n",
        "object R: TTestRoot\n  Caption = 'open\nend\n", "object R TTestRoot\n"};
    for (const char *text : broken) {
        try {
            TextForm::fromText(text);
            FAIL() << text;
        } catch (const TextForm::EParserError &e) {
            EXPECT_TRUE(e.message().startsWith(QLatin1String("Line ")))
                << e.message().toStdString();
        }
    }
}
