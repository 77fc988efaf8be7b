/*
 * Tests the binary page format. PageFile::serialize wraps a stream in a resource header, and
 * PageFile::parse checks that header and reads the stream into ObjectRecords. StreamWriter crafts
 * streams by hand. rawPage builds a root R holding one TTestItem with whatever properties a test
 * writes, then re-serialises it so readPage gets a full file. The tests cover skipping unknown
 * properties of every value tag, integer width, an integer read as a float, empty sets, an
 * identifier read as a boolean, root prefixes, header and truncation errors, Extended80
 * conversion, and nesting limits.
 */
#include "core/exception.h"
#include "pagetestutil.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// A root "R: TTestRoot" holding one item whose properties are written by fill.
QByteArray rawPage(const std::function<void(StreamWriter &)> &fill, quint8 rootPrefix = 0)
{
    StreamWriter w;
    w.writeSignature();
    // A nonzero prefix byte goes before the root's class name. If it carries the ObjectChildPos
    // bit, a child-position value (3 here) must follow it.
    if (rootPrefix) {
        w.writeByte(rootPrefix);
        if (rootPrefix & ObjectChildPos)
            w.writeValue(StreamValue::fromInt(3));
    }
    w.writeShortString("TTestRoot");
    w.writeShortString("R");
    // This zero ends the root's properties, so Item1 is read as the root's first child.
    w.writeByte(0);
    w.writeShortString("TTestItem");
    w.writeShortString("Item1");
    fill(w);
    w.writeByte(0); // end of properties
    w.writeByte(0); // no children
    w.writeByte(0); // end of the root's children
    // parseStream reads a bare stream without a header; serialize then adds the header that
    // PageFile::parse requires.
    ObjectRecord root = PageFile::parseStream(w.data());
    return PageFile::serialize(root);
}

void writeTag(StreamWriter &w, ValueTag tag)
{
    w.writeByte(static_cast<quint8>(tag));
}

} // namespace

TEST(StreamFormat, EveryTagIsSkippedUnderAnUnknownNameAndTheNextPropertyIsRead)
{
    // Each value sits under an unknown property name. The reader must skip it to its exact end, or
    // the Count = 42 after it would be misread.
    const std::vector<std::pair<const char *, std::function<void(StreamWriter &)>>> values = {
        {"Null", [](StreamWriter &w) { writeTag(w, ValueTag::Null); }},
        {"List",
         [](StreamWriter &w) {
             StreamValue v;
             v.tag = ValueTag::List;
             v.list = {StreamValue::fromInt(1), StreamValue::fromString("x"), StreamValue{}};
             // The list's last entry becomes an empty list, so skipping must handle a nested list
             // too.
             v.list.last().tag = ValueTag::List; // a nested empty list
             w.writeValue(v);
         }},
        {"Int8", [](StreamWriter &w) { w.writeValue(StreamValue::fromInt(-5)); }},
        {"Int16", [](StreamWriter &w) { w.writeValue(StreamValue::fromInt(1000)); }},
        {"Int32", [](StreamWriter &w) { w.writeValue(StreamValue::fromInt(100000)); }},
        {"Extended", [](StreamWriter &w) { w.writeValue(StreamValue::fromFloat(2.5L)); }},
        {"String", [](StreamWriter &w) { w.writeValue(StreamValue::fromString("abc")); }},
        {"Ident", [](StreamWriter &w) { w.writeValue(StreamValue::fromIdent("clRed")); }},
        {"False", [](StreamWriter &w) { writeTag(w, ValueTag::False); }},
        {"True", [](StreamWriter &w) { writeTag(w, ValueTag::True); }},
        {"Binary",
         [](StreamWriter &w) { w.writeValue(StreamValue::fromBinary(QByteArray(300, '\0'))); }},
        {"Set",
         [](StreamWriter &w) {
             w.writeValue(StreamValue::fromSet({"a", "b"}));
         }},
        {"LString",
         [](StreamWriter &w) { w.writeValue(StreamValue::fromString(QByteArray(400, 'L'))); }},
        {"Nil", [](StreamWriter &w) { writeTag(w, ValueTag::Nil); }},
        {"Collection",
         [](StreamWriter &w) {
             StreamValue v;
             v.tag = ValueTag::Collection;
             CollectionItemValue first;
             first.properties = {{"Width", StreamValue::fromInt(1)}};
             CollectionItemValue indexed;
             indexed.index = 4;
             indexed.indexValue = StreamValue::fromInt(4);
             // v has no items yet when it is copied here, so the indexed item holds an empty
             // collection nested in a collection.
             indexed.properties = {{"Inner", v}}; // an empty nested collection
             v.items = {first, indexed};
             w.writeValue(v);
         }},
    };
    for (const auto &value : values) {
        const char *const tagName = value.first;
        const QByteArray file = rawPage([&](StreamWriter &w) {
            w.writeShortString(QByteArray("Unknown") + tagName);
            value.second(w);
            w.writeShortString("Count");
            w.writeValue(StreamValue::fromInt(42));
        });
        ReadResult r = readPage(file);
        ASSERT_EQ(
            r.messages,
            QStringList(QStringLiteral("Error reading Item1.Unknown%1: Property does not exist")
                            .arg(QLatin1String(tagName))))
            << tagName;
        EXPECT_EQ(r.find<TTestItem>("Item1")->Count(), 42) << tagName;
    }
}

// The value 5 fits the smallest tag; each wider tag must still read as the same integer.
TEST(StreamFormat, IntegerTagsLargerThanNeededReadLikeTheSmallestOne)
{
    for (ValueTag tag : {ValueTag::Int8, ValueTag::Int16, ValueTag::Int32}) {
        ReadResult r = readPage(rawPage([&](StreamWriter &w) {
            w.writeShortString("Count");
            StreamValue v;
            v.tag = tag;
            v.integer = 5;
            w.writeValue(v);
        }));
        EXPECT_TRUE(r.messages.isEmpty());
        EXPECT_EQ(r.find<TTestItem>("Item1")->Count(), 5);
    }
}

TEST(StreamFormat, AFloatMayBeStoredWithAnIntegerTag)
{
    ReadResult r = readPage(rawPage([](StreamWriter &w) {
        w.writeShortString("Ratio");
        // Ratio is a floating property, yet an integer value is accepted and converted to -300.0.
        w.writeValue(StreamValue::fromInt(-300));
    }));
    EXPECT_TRUE(r.messages.isEmpty());
    EXPECT_EQ(r.find<TTestItem>("Item1")->Ratio(), -300.0L);
}

TEST(StreamFormat, AnEmptySetIsTheTagAndAZeroLengthByte)
{
    ReadResult r = readPage(rawPage([](StreamWriter &w) {
        w.writeShortString("Flags");
        w.writeByte(static_cast<quint8>(ValueTag::Set));
        // A zero-length name right after the Set tag ends the set at once, leaving Flags at 0.
        w.writeByte(0);
    }));
    EXPECT_TRUE(r.messages.isEmpty());
    EXPECT_EQ(r.find<TTestItem>("Item1")->Flags(), 0);
}

TEST(StreamFormat, ABooleanStoredAsTheIdentifierTrueReadsLikeTheTrueTag)
{
    ReadResult r = readPage(rawPage([](StreamWriter &w) {
        w.writeShortString("Enabled");
        w.writeValue(StreamValue::fromBool(false));
        // The later value wins, and the identifier True sets Enabled just as the True tag would.
        w.writeShortString("Enabled");
        w.writeValue(StreamValue::fromIdent("True"));
    }));
    EXPECT_TRUE(r.messages.isEmpty());
    EXPECT_TRUE(r.find<TTestItem>("Item1")->Enabled());
}

TEST(StreamFormat, ARootWithPrefixAndChildPositionReadsLikeOneWithout)
{
    // rawPage writes this prefix byte, and a child position if the prefix asks for one. The root's
    // name and its item must read exactly as without the prefix.
    ReadResult r = readPage(rawPage(
        [](StreamWriter &w) {
            w.writeShortString("Count");
            w.writeValue(StreamValue::fromInt(9));
        },
        0xF2));
    EXPECT_TRUE(r.messages.isEmpty());
    EXPECT_EQ(r.root->Name(), QStringLiteral("R"));
    EXPECT_EQ(r.find<TTestItem>("Item1")->Count(), 9);
}

TEST(StreamFormat, AnUnknownLongStringOrCollectionIsSkippedAndTheNextPropertyRead)
{
    ReadResult r = readText(R"(object R: TTestRoot
  object Item1: TTestItem
    Unknown1 = 'a long string that needs a 32-bit length because it goes well beyond the 255 characters of a short string; a long string that needs a 32-bit length because it goes well beyond the 255 characters of a short string; and some more characters so that it really is long'
    Count = 1
    Unknown2 = <
      item
        Width = 3
        Deep = <
          item
          end>
      end>
    Label = 'after'
  end
end
)");
    EXPECT_EQ(
        r.messages,
        QStringList({QStringLiteral("Error reading Item1.Unknown1: Property does not exist"),
                     QStringLiteral("Error reading Item1.Unknown2: Property does not exist")}));
    EXPECT_EQ(r.find<TTestItem>("Item1")->Count(), 1);
    EXPECT_EQ(r.find<TTestItem>("Item1")->Label(), QStringLiteral("after"));
}

TEST(StreamFormat, AStreamWithoutResourceHeaderIsAnInvalidFormat)
{
    // A correctly signed stream with no resource header in front is still rejected.
    StreamWriter w;
    w.writeSignature();
    w.writeShortString("TTestRoot");
    w.writeShortString("R");
    w.writeByte(0);
    w.writeByte(0);
    try {
        PageFile::parse(w.data());
        FAIL() << "no exception";
    } catch (const EReadError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Invalid stream format"));
    }
}

TEST(StreamFormat, WrongHeaderOrSignatureIsAnInvalidFormat)
{
    QByteArray good = pageFromText("object R: TTestRoot\nend\n");
    QByteArray wrongType = good;
    // Byte 1 is the low byte of the header's type word, which is 10 in every file serialize
    // writes; 11 must be refused.
    wrongType[1] = 11;
    QByteArray wrongSignature = good;
    wrongSignature.replace("TPF0", "TPF1");
    // A lone header byte is also refused as a format error rather than as a read past the end.
    for (const QByteArray &file : {wrongType, wrongSignature, QByteArray("\xFF")}) {
        try {
            PageFile::parse(file);
            FAIL() << "no exception";
        } catch (const EReadError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Invalid stream format"));
        }
    }
}

TEST(StreamFormat, AFileThatEndsEarlyIsAStreamReadError)
{
    const QByteArray file = pageFromText(R"(object R: TTestRoot
  object Item1: TTestItem
    Label = 'text'
  end
end
)");
    // The cuts drop the last byte, drop the last eight bytes, and break off inside the name Label.
    // Each is a read past the end, not a format error.
    for (qsizetype cut : {file.size() - 1, file.size() - 8, file.indexOf("Label") + 3}) {
        try {
            PageFile::parse(file.left(cut));
            FAIL() << "no exception at " << cut;
        } catch (const EReadError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Stream read error"));
        }
    }
}

TEST(StreamFormat, ResourceHeaderNamesTheRootClassInUpperCase)
{
    const QByteArray file = pageFromText("object R: TTestRoot\nend\n");
    const QByteArray stream = file.mid(file.indexOf("TPF0"));
    // The header is 0xFF, the type word 10, the root class name in upper case with a zero
    // terminator, and the word 0x1030, all little-endian. A 32-bit stream size follows it.
    const QByteArray expectedHeader =
        QByteArray("\xFF\x0A\x00", 3) + "TTESTROOT" + QByteArray("\x00\x30\x10", 3);
    EXPECT_EQ(file.left(expectedHeader.size()), expectedHeader);
    const qint32 size = qFromLittleEndian<qint32>(file.constData() + expectedHeader.size());
    // The size counts every byte from the signature to the end of the file.
    EXPECT_EQ(size, stream.size());
}

TEST(Extended80, ConvertsExactly)
{
    // Each value must come back unchanged after a trip through the ten-byte form.
    for (long double v : {0.0L, 1.0L, -2.5L, 0.1L, 1e300L, 1e-4000L, 123456789.123456789L}) {
        const Extended80 e = Extended80::fromLongDouble(v);
        EXPECT_EQ(e.toLongDouble(), v);
    }
    // 1.0 is 3FFF 8000000000000000.
    const Extended80 one = Extended80::fromLongDouble(1.0L);
    // The bytes are little-endian: the eight mantissa bytes come first, the top one being 0x80,
    // and then the exponent 0x3FFF in two bytes.
    const std::array<quint8, 10> expected{0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F};
    EXPECT_EQ(one.bytes, expected);
}

namespace {

// A page file around a hand-made stream, for streams the writer would never produce.
QByteArray withHeader(const QByteArray &stream)
{
    // Builds the same header layout that serialize writes. The name is nine letters plus a zero
    // byte, and the size field is taken from the stream passed in.
    StreamWriter w;
    w.writeByte(0xFF);
    w.writeInt16(10);
    w.writeBytes(QByteArray("TTESTROOT", 10));
    w.writeInt16(0x1030);
    w.writeInt32(static_cast<qint32>(stream.size()));
    w.writeBytes(stream);
    return w.data();
}

// A root whose unknown property "Deep" holds open, then the root's end and its children's end.
QByteArray rootWithValue(const QByteArray &value)
{
    // The first trailing zero ends the root's properties and the second ends its children.
    StreamWriter w;
    w.writeSignature();
    w.writeShortString("TTestRoot");
    w.writeShortString("R");
    w.writeShortString("Deep");
    w.writeBytes(value);
    w.writeByte(0);
    w.writeByte(0);
    return withHeader(w.data());
}

// Nested lists, collections or objects, depth levels below the root.
QByteArray nestedPage(const char *kind, int depth)
{
    const QByteArray what(kind);
    if (what == "lists")
        return rootWithValue(QByteArray(depth, '\x01') + QByteArray(depth, '\x00'));
    if (what == "collections") {
        // Each item of a collection holds the next collection under the name "C".
        const QByteArray open = QByteArray("\x0E\x01\x01", 3) + 'C';
        // Each opened level needs two zero bytes to close: one ends the item's properties, the
        // other ends the collection. Depth 3 gives two openers, one empty collection and four
        // zeros.
        return rootWithValue(open.repeated(depth - 1) + QByteArray("\x0E\x00", 2) +
                             QByteArray(2 * (depth - 1), '\x00'));
    }
    StreamWriter w;
    w.writeSignature();
    w.writeShortString("TTestRoot");
    w.writeShortString("R");
    w.writeByte(0);
    // Each unnamed TTestItem ends its properties and then starts the next as its child, giving a
    // chain depth deep.
    for (int i = 0; i < depth; ++i) {
        w.writeShortString("TTestItem");
        w.writeShortString("");
        w.writeByte(0);
    }
    // One zero closes the child list at each level, plus one for the root's own children.
    w.writeBytes(QByteArray(depth + 1, '\x00'));
    return withHeader(w.data());
}

} // namespace

TEST(StreamFormat, NestingBeyondAnyDesignedPageIsAnInvalidFormat)
{
    for (const char *kind : {"lists", "collections", "objects"}) {
        EXPECT_NO_THROW(PageFile::parse(nestedPage(kind, 100))) << kind;
        try {
            // A depth of 100 parses, while 30000 must be refused as a format error for all three
            // kinds of nesting.
            PageFile::parse(nestedPage(kind, 30000));
            ADD_FAILURE() << "no exception for " << kind;
        } catch (const EReadError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Invalid stream format")) << kind;
        }
    }
}

TEST(StreamFormat, AClassNameHoldingAZeroByteStillGivesAReadableHeader)
{
    ObjectRecord root;
    root.className = QByteArray("TTest\0Root", 10);
    root.name = "R";
    const QByteArray file = PageFile::serialize(root);
    // The header keeps the upper-cased name only up to its zero byte, so the header stays
    // readable. The stream keeps the full name, and the parse compares equal to the record.
    EXPECT_EQ(file.mid(3, 6), QByteArray("TTEST\0", 6));
    EXPECT_EQ(PageFile::parse(file), root);
}
