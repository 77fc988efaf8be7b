#pragma once

#include <QByteArray>
#include <QList>
#include <array>
#include <optional>

// The raw page stream: value tags, object records and the resource header, with no knowledge
// of classes. The reader builds components from these records; the text form converts them
// to and from text; nothing here loses a byte, so binary -> records -> binary is exact.

enum class ValueTag : quint8
{
    Null = 0,
    List = 1,
    Int8 = 2,
    Int16 = 3,
    Int32 = 4,
    Extended = 5,
    String = 6,
    Ident = 7,
    False = 8,
    True = 9,
    Binary = 10,
    Set = 11,
    LString = 12,
    Nil = 13,
    Collection = 14,
};

struct PropertyEntry;
struct CollectionItemValue;

// How deep objects, lists and collections may nest in a page. Designed pages stay within a few
// levels; the limit keeps a hostile file from exhausting the stack of the recursive readers.
inline constexpr int MaxNestingDepth = 256;

// An 80-bit extended float exactly as stored: ten little-endian bytes.
struct Extended80
{
    std::array<quint8, 10> bytes{};

    static Extended80 fromLongDouble(long double value);
    long double toLongDouble() const;
    bool operator==(const Extended80 &) const = default;
};

// One value of the stream, with its tag.
struct StreamValue
{
    ValueTag tag = ValueTag::Null;
    qint32 integer = 0;               // Int8, Int16, Int32
    Extended80 real;                  // Extended
    QByteArray bytes;                 // String, LString, Ident, Binary
    QList<QByteArray> setNames;       // Set
    QList<StreamValue> list;          // List
    QList<CollectionItemValue> items; // Collection

    static StreamValue fromInt(qint32 v); // smallest integer tag that holds v
    static StreamValue fromFloat(long double v);
    static StreamValue fromString(const QByteArray &s); // String, or LString beyond 255 bytes
    static StreamValue fromIdent(const QByteArray &s);
    static StreamValue fromBool(bool v);
    static StreamValue fromBinary(const QByteArray &data);
    static StreamValue fromSet(const QList<QByteArray> &names);
    static StreamValue nil();

    bool isInteger() const;
    bool isString() const { return tag == ValueTag::String || tag == ValueTag::LString; }
    bool operator==(const StreamValue &) const;
};

struct PropertyEntry
{
    QByteArray name; // may be a dotted path ("Font.Name")
    StreamValue value;
    bool operator==(const PropertyEntry &) const = default;
};

struct CollectionItemValue
{
    std::optional<qint32> index;
    StreamValue indexValue; // the index as stored (its tag), when present
    QList<PropertyEntry> properties;
    bool operator==(const CollectionItemValue &) const = default;
};

enum ObjectFlag : quint8
{
    ObjectInherited = 0x01,
    ObjectChildPos = 0x02,
    ObjectInline = 0x04,
};

struct ObjectRecord
{
    bool hasPrefix = false;
    quint8 flags = 0;          // low four bits of the prefix byte
    StreamValue childPosValue; // with ObjectChildPos: the position as stored
    QByteArray className;
    QByteArray name;
    QList<PropertyEntry> properties;
    QList<ObjectRecord> children;

    qint32 childPos() const { return childPosValue.integer; }
    bool operator==(const ObjectRecord &) const = default;
};

// Reads the stream; every read past the end throws EReadError("Stream read error"), nesting
// deeper than MaxNestingDepth throws EReadError("Invalid stream format").
class StreamReader
{
public:
    explicit StreamReader(QByteArrayView data, qsizetype offset = 0);

    qsizetype position() const { return m_pos; }
    bool atEnd() const { return m_pos >= m_data.size(); }

    quint8 readByte();
    quint8 peekByte() const;
    QByteArray readBytes(qsizetype count);
    qint16 readInt16();
    qint32 readInt32();
    QByteArray readShortString();

    ValueTag readTag();
    ValueTag peekTag() const;
    StreamValue readValue();
    // The value after a tag that has already been read.
    StreamValue readValueBody(ValueTag tag);
    ObjectRecord readObject();
    PropertyEntry readProperty();

    // Checks the signature "TPF0"; throws EReadError("Invalid stream format").
    void readSignature();

private:
    class NestingGuard;

    void need(qsizetype count) const;

    QByteArrayView m_data;
    qsizetype m_pos = 0;
    int m_depth = 0;
};

class StreamWriter
{
public:
    const QByteArray &data() const { return m_data; }

    void writeByte(quint8 b);
    void writeBytes(QByteArrayView bytes);
    void writeInt16(qint16 v);
    void writeInt32(qint32 v);
    void writeShortString(QByteArrayView s);
    void writeValue(const StreamValue &v);
    void writeProperty(const PropertyEntry &p);
    void writeObject(const ObjectRecord &r);
    void writeSignature();

private:
    QByteArray m_data;
};

// Resource header: 0xFF, type 10, upper-case name with a zero byte, flags 0x1030, stream size.
namespace PageFile {

// Offset of the component stream after a valid header; throws EReadError("Invalid stream format").
qsizetype skipResourceHeader(QByteArrayView file);

// Parses a whole page file (header and stream) into its root record.
ObjectRecord parse(QByteArrayView file);
// Parses a bare component stream ("TPF0" and the root record).
ObjectRecord parseStream(QByteArrayView stream);

// The component stream of a root record.
QByteArray serializeStream(const ObjectRecord &root);
// A whole page file: header named after the root's class in upper case, then the stream.
QByteArray serialize(const ObjectRecord &root);

} // namespace PageFile
