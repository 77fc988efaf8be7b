/*
 * Checks the conversion between a page's text notation and its binary stream form. A sample page
 * is read from text, serialized, parsed back and written as text again, and every step must give
 * the same bytes. Other tests look at the notation the writer produces, at extended floats
 * surviving text with every bit, and at broken or out-of-range input. Such input must raise
 * EParserError with a message that starts with its line number.
 */
#include "pagetestutil.h"

#include <gtest/gtest.h>

namespace {

// The sample includes a child-order index after a class name, a string split into quoted parts
// around control characters, an integer below the 16-bit range, a label long enough to be wrapped,
// an empty set, and a string list with an empty entry and a doubled quote. It also has a
// collection whose second item carries an index, a binary block over two lines, nil, a boolean, an
// enum identifier, and the inherited and inline prefixes.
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
    // The chain runs text, record, bytes, record, text, bytes; equal bytes at both ends show that
    // the written text keeps everything the binary form holds.
    const QByteArray binary = PageFile::serialize(TextForm::fromText(samplePage));
    const QByteArray text = TextForm::toText(PageFile::parse(binary));
    EXPECT_EQ(PageFile::serialize(TextForm::fromText(text)), binary);
    // The text form is stable too.
    EXPECT_EQ(TextForm::toText(TextForm::fromText(text)), text);
}

TEST(TextForm, WritesTheClassicNotation)
{
    const QByteArray text = TextForm::toText(TextForm::fromText(samplePage));
    // Every fragment uses CR LF line ends; the last one, "' +", shows the long label broken into
    // quoted pieces joined by a plus at the line end.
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
    // Fractions that binary cannot hold exactly, a tiny negative value and 123456789012345678
    // (more than 53 bits) would change if the text passed through a double, so they show that all
    // 80 bits are kept.
    const long double values[] = {
        0.1L, 1.0L / 3.0L, 1.0L, -2.5e-300L, 3.4028234663852886e38L, 123456789012345678.0L};
    for (long double v : values) {
        ObjectRecord r;
        r.className = "TTestRoot";
        r.properties.append({"Ratio", StreamValue::fromFloat(v)});
        const QByteArray text = TextForm::toText(r);
        const ObjectRecord back = TextForm::fromText(text);
        ASSERT_EQ(back.properties.size(), 1);
        // The value must come back tagged Extended and not as some other numeric tag.
        EXPECT_EQ(back.properties[0].value.tag, ValueTag::Extended) << text.toStdString();
        EXPECT_EQ(back.properties[0].value.real.toLongDouble(), v) << text.toStdString();
    }
    // A whole number is written with a trailing ".0", and 0.25 is written without extra digits.
    EXPECT_EQ(TextForm::formatFloat(Extended80::fromLongDouble(1.0L)), QByteArray("1.0"));
    EXPECT_EQ(TextForm::formatFloat(Extended80::fromLongDouble(0.25L)), QByteArray("0.25"));
}

TEST(TextForm, SyntaxErrorsNameTheLine)
{
    // Each text lacks one thing: a value after "=", the "=" itself, a closing quote, or the colon
    // between object name and class.
    const char *broken[] = {
        "object R: TTestRoot\n  Caption = \nend\n", "object R: TTestRoot\n  Caption 'x'\nend\n",
        "object R: TTestRoot\n  Caption = 'open\nend\n", "object R TTestRoot\n"};
    for (const char *text : broken) {
        try {
            TextForm::fromText(text);
            // Reaching this line means the text was accepted, which fails the test.
            FAIL() << text;
        } catch (const TextForm::EParserError &e) {
            EXPECT_TRUE(e.message().startsWith(QLatin1String("Line ")))
                << e.message().toStdString();
        }
    }
}

namespace {
// The message of the syntax error text gives, or nothing when it reads.
QString syntaxError(const QByteArray &text)
{
    // Only EParserError is caught; any other exception goes on to the test, and an empty string
    // means the text parsed.
    try {
        TextForm::fromText(text);
    } catch (const TextForm::EParserError &e) {
        return e.message();
    }
    return {};
}
} // namespace

TEST(TextForm, InputThatWouldBeStoredOtherwiseIsASyntaxErrorOnItsLine)
{
    // 256 characters is one more than the 255-character limit that the cases test.
    const QByteArray longName(256, 'N');
    const struct
    {
        const char *name;
        QByteArray text;
        const char *message;
    } cases[] = {
        {"long property name", "object R: TTestRoot\n  " + longName + " = 1\nend\n",
         "Line 2: name longer than 255 characters"},
        {"long class name", "object R: T" + longName + "\nend\n",
         "Line 1: name longer than 255 characters"},
        {"long identifier value", "object R: TTestRoot\n\n  Kind = " + longName + "\nend\n",
         "Line 3: name longer than 255 characters"},
        {"not minus infinity", "object R: TTestRoot\n  Left = -Ixyz\nend\n",
         "Line 2: invalid number"},
        {"float beyond extended", "object R: TTestRoot\n  Ratio = 1.0E5000\nend\n",
         "Line 2: invalid number"},
        {"negated hex beyond 32 bits", "object R: TTestRoot\n  Tag = -$80000001\nend\n",
         "Line 2: invalid integer"},
        {"nested lists", "object R: TTestRoot\n  Deep = " + QByteArray(30000, '(') + "\nend\n",
         "Line 2: nesting deeper than 256 levels"},
        {"nested objects", QByteArray("object R: TTestRoot\n").repeated(30000),
         "Line 257: nesting deeper than 256 levels"},
        {"nested collections",
         "object R: TTestRoot\n  Deep = " + QByteArray("<item C = ").repeated(30000),
         "Line 2: nesting deeper than 256 levels"},
    };
    // In the nested-objects case each repeated line opens one more object, so the 257th line is
    // the first one beyond 256 levels and is the line named.
    for (const auto &c : cases)
        EXPECT_EQ(syntaxError(c.text).toStdString(), c.message) << c.name;

    // At the limits: the longest name, the most negative integer and minus infinity.
    const ObjectRecord r = TextForm::fromText("object R: TTestRoot\n  " + longName.left(255) +
                                              " = -$80000000\n  Ratio = -INF\nend\n");
    // -$80000000 parses because it equals INT32_MIN, while -$80000001 above is refused; -INF is
    // accepted where "-Ixyz" is not.
    ASSERT_EQ(r.properties.size(), 2);
    EXPECT_EQ(r.properties[0].name.size(), 255);
    EXPECT_EQ(r.properties[0].value.integer, INT32_MIN);
    EXPECT_EQ(r.properties[1].value.real.toLongDouble(),
              -std::numeric_limits<long double>::infinity());
}
