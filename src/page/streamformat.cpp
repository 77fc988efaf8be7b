/*
 * Reads and writes the binary page stream (tagged values, nested object records and the resource
 * header in front of them) without knowing any classes. StreamReader walks a byte view with a
 * cursor: need() checks bounds before every read, and readObject and readValueBody recurse through
 * a shared depth counter that NestingGuard raises and lowers. StreamWriter appends the same
 * encodings to a growing buffer, choosing payload bytes from each value's tag. PageFile joins
 * them: parse skips the header, checks the signature and reads the root record, while serialize
 * writes the stream first so its size can go into the header. Extended80 converts between long
 * double and the ten stored bytes.
 */
#include "page/streamformat.h"

#include "core/exception.h"

#include <QtEndian>
#include <cmath>
#include <limits>

namespace {
// Message for any read past the end of the data.
const char *const streamReadError = "Stream read error";
// The exponent of an 80-bit float is stored with this added; 0x7FFF marks infinities and NaNs.
constexpr int ExtendedExponentBias = 16383;
const char *const invalidStreamFormat = "Invalid stream format";
} // namespace

// --- Extended80 -----------------------------------------------------------------------------

Extended80 Extended80::fromLongDouble(long double value)
{
    Extended80 result;
    // signbit rather than a comparison, so -0.0 keeps its sign bit.
    quint16 signExp = std::signbit(value) ? 0x8000 : 0;
    quint64 mantissa = 0;
    // NaN: exponent all ones, with the integer bit and the top fraction bit set in the mantissa.
    if (std::isnan(value)) {
        signExp |= 0x7FFF;
        mantissa = 0xC000000000000000ULL;
    } else if (std::isinf(value)) {
        signExp |= 0x7FFF;
        mantissa = 0x8000000000000000ULL;
    } else if (value != 0) {
        int exp = 0;
        const long double fraction = std::frexp(std::fabs(value), &exp); // [0.5, 1)
        // frexp gives value = fraction * 2^exp with fraction in [0.5, 1), which is (2 * fraction)
        // * 2^(exp - 1), hence exp - 1. Example: 1.0 gives fraction 0.5 and exp 1, so biased is
        // 16383 and scaled is 2^63, the integer bit alone.
        int biased = exp - 1 + ExtendedExponentBias;
        long double scaled = std::ldexp(fraction, 64);
        // Below the smallest normal exponent the field is stored as 0 but read back as 1, so the
        // mantissa shifts right by 1 - biased places; at biased 0 that is one place.
        if (biased <= 0) { // denormal
            scaled = std::ldexp(scaled, biased - 1);
            biased = 0;
        }
        // scaled is below 2^64, so it fits; bits below bit 0 of a denormal are truncated, and a
        // value too small to keep any bit becomes a signed zero.
        mantissa = static_cast<quint64>(scaled);
        signExp |= static_cast<quint16>(biased);
    }
    // Layout: eight mantissa bytes, then two sign-and-exponent bytes, both little-endian.
    qToLittleEndian(mantissa, result.bytes.data());
    qToLittleEndian(signExp, result.bytes.data() + 8);
    return result;
}

long double Extended80::toLongDouble() const
{
    const quint64 mantissa = qFromLittleEndian<quint64>(bytes.data());
    const quint16 signExp = qFromLittleEndian<quint16>(bytes.data() + 8);
    const bool negative = signExp & 0x8000;
    const int exp = signExp & 0x7FFF;
    long double value;
    if (exp == 0x7FFF) {
        // Shifting left by one drops the integer bit: no remaining bits means infinity, anything
        // else NaN; the sign is applied below.
        value = (mantissa << 1) == 0 ? std::numeric_limits<long double>::infinity()
                                     : std::numeric_limits<long double>::quiet_NaN();
    } else {
        // The mantissa carries its integer bit: 63 binary places after it.
        const int e = (exp == 0 ? 1 : exp) - ExtendedExponentBias - 63;
        // Example: mantissa 2^63 with exponent field 16383 gives e = -63 and the value 1.0; an
        // exponent field of 0 counts as 1, matching the denormal shift in fromLongDouble.
        value = std::ldexp(static_cast<long double>(mantissa), e);
    }
    return negative ? -value : value;
}

// --- StreamValue ----------------------------------------------------------------------------

StreamValue StreamValue::fromInt(qint32 v)
{
    StreamValue r;
    r.integer = v;
    // The smallest tag that holds v: 100 gives Int8, 200 gives Int16, 40000 gives Int32, so the
    // writer's narrowing casts never lose bits.
    if (v >= -128 && v <= 127)
        r.tag = ValueTag::Int8;
    else if (v >= -32768 && v <= 32767)
        r.tag = ValueTag::Int16;
    else
        r.tag = ValueTag::Int32;
    return r;
}

StreamValue StreamValue::fromFloat(long double v)
{
    StreamValue r;
    r.tag = ValueTag::Extended;
    r.real = Extended80::fromLongDouble(v);
    return r;
}

StreamValue StreamValue::fromString(const QByteArray &s)
{
    StreamValue r;
    // A short string's length is one byte, so exactly 255 bytes stays String and 256 becomes
    // LString.
    r.tag = s.size() > 255 ? ValueTag::LString : ValueTag::String;
    r.bytes = s;
    return r;
}

StreamValue StreamValue::fromIdent(const QByteArray &s)
{
    StreamValue r;
    r.tag = ValueTag::Ident;
    r.bytes = s;
    return r;
}

StreamValue StreamValue::fromBool(bool v)
{
    StreamValue r;
    r.tag = v ? ValueTag::True : ValueTag::False;
    return r;
}

StreamValue StreamValue::fromBinary(const QByteArray &data)
{
    StreamValue r;
    r.tag = ValueTag::Binary;
    r.bytes = data;
    return r;
}

StreamValue StreamValue::fromSet(const QList<QByteArray> &names)
{
    StreamValue r;
    r.tag = ValueTag::Set;
    r.setNames = names;
    return r;
}

StreamValue StreamValue::nil()
{
    StreamValue r;
    r.tag = ValueTag::Nil;
    return r;
}

bool StreamValue::isInteger() const
{
    return tag == ValueTag::Int8 || tag == ValueTag::Int16 || tag == ValueTag::Int32;
}

bool StreamValue::operator==(const StreamValue &o) const
{
    // Only the field that belongs to the tag is compared, so leftover data in unused fields never
    // makes two values differ.
    if (tag != o.tag)
        return false;
    switch (tag) {
    case ValueTag::Int8:
    case ValueTag::Int16:
    case ValueTag::Int32:
        return integer == o.integer;
    case ValueTag::Extended:
        return real == o.real;
    case ValueTag::String:
    case ValueTag::LString:
    case ValueTag::Ident:
    case ValueTag::Binary:
        return bytes == o.bytes;
    case ValueTag::Set:
        return setNames == o.setNames;
    case ValueTag::List:
        return list == o.list;
    case ValueTag::Collection:
        return items == o.items;
    default:
        // Null, False, True, Nil and unlisted tags have no payload; matching tags are enough.
        return true;
    }
}

// --- StreamReader ---------------------------------------------------------------------------

// One level of nesting for as long as it lives.
class StreamReader::NestingGuard
{
public:
    explicit NestingGuard(int &depth)
        : m_depth(depth)
    {
        // Throws before incrementing, so the destructor, which never runs for a throwing
        // constructor, has nothing to undo; on later exceptions the destructor restores the depth
        // while unwinding.
        if (m_depth >= MaxNestingDepth)
            throw EReadError(QString::fromLatin1(invalidStreamFormat));
        ++m_depth;
    }
    ~NestingGuard() { --m_depth; }
    NestingGuard(const NestingGuard &) = delete;
    NestingGuard &operator=(const NestingGuard &) = delete;

private:
    int &m_depth;
};

StreamReader::StreamReader(QByteArrayView data, qsizetype offset)
    : m_data(data)
    , m_pos(offset)
{}

void StreamReader::need(qsizetype count) const
{
    // A negative count comes from a corrupt 32-bit length in Binary or LString and is refused like
    // a read past the end.
    if (count < 0 || m_pos + count > m_data.size())
        throw EReadError(QString::fromLatin1(streamReadError));
}

quint8 StreamReader::readByte()
{
    need(1);
    return static_cast<quint8>(m_data[m_pos++]);
}

quint8 StreamReader::peekByte() const
{
    need(1);
    return static_cast<quint8>(m_data[m_pos]);
}

QByteArray StreamReader::readBytes(qsizetype count)
{
    need(count);
    // Copies the bytes, so the result outlives the viewed data.
    QByteArray result = m_data.sliced(m_pos, count).toByteArray();
    m_pos += count;
    return result;
}

qint16 StreamReader::readInt16()
{
    need(2);
    const qint16 v = qFromLittleEndian<qint16>(m_data.data() + m_pos);
    m_pos += 2;
    return v;
}

qint32 StreamReader::readInt32()
{
    need(4);
    const qint32 v = qFromLittleEndian<qint32>(m_data.data() + m_pos);
    m_pos += 4;
    return v;
}

QByteArray StreamReader::readShortString()
{
    // A length byte (0 to 255) followed by that many bytes.
    return readBytes(readByte());
}

ValueTag StreamReader::readTag()
{
    // Any byte is accepted here; tags outside the enum are refused by readValueBody's default
    // case.
    return static_cast<ValueTag>(readByte());
}

ValueTag StreamReader::peekTag() const
{
    return static_cast<ValueTag>(peekByte());
}

StreamValue StreamReader::readValue()
{
    return readValueBody(readTag());
}

StreamValue StreamReader::readValueBody(ValueTag tag)
{
    StreamValue v;
    v.tag = tag;
    switch (tag) {
    case ValueTag::Null:
    case ValueTag::False:
    case ValueTag::True:
    case ValueTag::Nil:
        break;
    case ValueTag::List: {
        // Each element is a complete tagged value; a Null tag ends the list and is consumed below.
        const NestingGuard level(m_depth);
        while (peekTag() != ValueTag::Null)
            v.list.append(readValue());
        readByte();
        break;
    }
    case ValueTag::Int8:
        // Casting through qint8 sign-extends, so the byte 0xFF reads as -1.
        v.integer = static_cast<qint8>(readByte());
        break;
    case ValueTag::Int16:
        v.integer = readInt16();
        break;
    case ValueTag::Int32:
        v.integer = readInt32();
        break;
    case ValueTag::Extended: {
        // Kept as raw bytes with no conversion, so writing them back is exact.
        const QByteArray raw = readBytes(10);
        std::copy(raw.begin(), raw.end(), v.real.bytes.begin());
        break;
    }
    case ValueTag::String:
    case ValueTag::Ident:
        v.bytes = readShortString();
        break;
    case ValueTag::Binary:
    case ValueTag::LString:
        // The length is a signed 32-bit value; need() refuses a negative one.
        v.bytes = readBytes(readInt32());
        break;
    case ValueTag::Set:
        // Names run until an empty one, so a set can never hold an empty name.
        for (QByteArray name = readShortString(); !name.isEmpty(); name = readShortString())
            v.setNames.append(name);
        break;
    case ValueTag::Collection: {
        const NestingGuard level(m_depth);
        while (peekTag() != ValueTag::Null) {
            CollectionItemValue item;
            const ValueTag next = peekTag();
            // An item may begin with an integer index; indexValue keeps its tag so the writer can
            // repeat it.
            if (next == ValueTag::Int8 || next == ValueTag::Int16 || next == ValueTag::Int32) {
                item.indexValue = readValue();
                item.index = item.indexValue.integer;
            }
            if (readTag() != ValueTag::List)
                throw EReadError(QString::fromLatin1(invalidStreamFormat));
            // A zero byte here is the empty name that ends the item's properties.
            while (peekByte() != 0)
                item.properties.append(readProperty());
            readByte();
            v.items.append(item);
        }
        // Consumes the Null that ends the collection.
        readByte();
        break;
    }
    default:
        throw EReadError(QString::fromLatin1(invalidStreamFormat));
    }
    return v;
}

PropertyEntry StreamReader::readProperty()
{
    PropertyEntry p;
    p.name = readShortString();
    p.value = readValue();
    return p;
}

ObjectRecord StreamReader::readObject()
{
    // Children recurse through readObject, so each object counts as one nesting level.
    const NestingGuard level(m_depth);
    ObjectRecord r;
    const quint8 first = peekByte();
    // A first byte with the high four bits set is a prefix carrying flags in its low four bits;
    // anything else is already the class name's length byte.
    if ((first & 0xF0) == 0xF0) {
        readByte();
        r.hasPrefix = true;
        r.flags = first & 0x0F;
        if (r.flags & ObjectChildPos) {
            r.childPosValue = readValue();
            // The child position must be stored as one of the integer tags.
            if (!r.childPosValue.isInteger())
                throw EReadError(QString::fromLatin1(invalidStreamFormat));
        }
    }
    r.className = readShortString();
    r.name = readShortString();
    // Properties come first, ended by a zero byte, then child records, ended by another.
    while (peekByte() != 0)
        r.properties.append(readProperty());
    readByte();
    while (peekByte() != 0)
        r.children.append(readObject());
    readByte();
    return r;
}

void StreamReader::readSignature()
{
    // The remaining size is checked first, so a short stream gets the format message and not a
    // read error.
    if (m_data.size() - m_pos < 4 || m_data.sliced(m_pos, 4) != QByteArrayView("TPF0"))
        throw EReadError(QString::fromLatin1(invalidStreamFormat));
    m_pos += 4;
}

// --- StreamWriter ---------------------------------------------------------------------------

void StreamWriter::writeByte(quint8 b)
{
    m_data.append(static_cast<char>(b));
}

void StreamWriter::writeBytes(QByteArrayView bytes)
{
    m_data.append(bytes);
}

void StreamWriter::writeInt16(qint16 v)
{
    char buf[2];
    qToLittleEndian(v, buf);
    m_data.append(buf, 2);
}

void StreamWriter::writeInt32(qint32 v)
{
    char buf[4];
    qToLittleEndian(v, buf);
    m_data.append(buf, 4);
}

void StreamWriter::writeShortString(QByteArrayView s)
{
    // Longer names are cut to 255 bytes because the length fits in one byte.
    const qsizetype n = std::min<qsizetype>(s.size(), 255);
    writeByte(static_cast<quint8>(n));
    writeBytes(s.first(n));
}

void StreamWriter::writeValue(const StreamValue &v)
{
    writeByte(static_cast<quint8>(v.tag));
    switch (v.tag) {
    case ValueTag::List:
        for (const StreamValue &item : v.list)
            writeValue(item);
        writeByte(0);
        break;
    case ValueTag::Int8:
        // Writes only as many bytes as the tag calls for, so the integer must fit it, as fromInt
        // ensures.
        writeByte(static_cast<quint8>(static_cast<qint8>(v.integer)));
        break;
    case ValueTag::Int16:
        writeInt16(static_cast<qint16>(v.integer));
        break;
    case ValueTag::Int32:
        writeInt32(v.integer);
        break;
    case ValueTag::Extended:
        writeBytes(QByteArrayView(reinterpret_cast<const char *>(v.real.bytes.data()), 10));
        break;
    case ValueTag::String:
    case ValueTag::Ident:
        writeShortString(v.bytes);
        break;
    case ValueTag::Binary:
    case ValueTag::LString:
        writeInt32(static_cast<qint32>(v.bytes.size()));
        writeBytes(v.bytes);
        break;
    case ValueTag::Set:
        for (const QByteArray &name : v.setNames)
            writeShortString(name);
        writeByte(0);
        break;
    case ValueTag::Collection:
        for (const CollectionItemValue &item : v.items) {
            // The index is written only when present, with its stored tag when that is an integer
            // and otherwise the smallest tag that fits.
            if (item.index)
                writeValue(item.indexValue.isInteger() ? item.indexValue
                                                       : StreamValue::fromInt(*item.index));
            writeByte(static_cast<quint8>(ValueTag::List));
            for (const PropertyEntry &p : item.properties)
                writeProperty(p);
            writeByte(0);
        }
        writeByte(0);
        break;
    // Tags without payload write just the tag byte.
    default:
        break;
    }
}

void StreamWriter::writeProperty(const PropertyEntry &p)
{
    writeShortString(p.name);
    writeValue(p.value);
}

void StreamWriter::writeObject(const ObjectRecord &r)
{
    // A prefix that was read with no flags set is written again, which keeps the round trip
    // byte-exact.
    if (r.hasPrefix || r.flags != 0) {
        writeByte(0xF0 | (r.flags & 0x0F));
        if (r.flags & ObjectChildPos)
            writeValue(r.childPosValue.isInteger() ? r.childPosValue
                                                   : StreamValue::fromInt(r.childPosValue.integer));
    }
    writeShortString(r.className);
    writeShortString(r.name);
    for (const PropertyEntry &p : r.properties)
        writeProperty(p);
    writeByte(0);
    for (const ObjectRecord &child : r.children)
        writeObject(child);
    writeByte(0);
}

void StreamWriter::writeSignature()
{
    writeBytes("TPF0");
}

// --- PageFile -------------------------------------------------------------------------------

namespace PageFile {

qsizetype skipResourceHeader(QByteArrayView file)
{
    StreamReader in(file);
    try {
        // Any read error inside the header is rethrown as a format error, so a truncated header
        // reports the same message as a malformed one.
        if (in.readByte() != 0xFF || in.readInt16() != 10)
            throw EReadError(QString::fromLatin1(invalidStreamFormat));
        // The name ends with a zero byte within the first 79 bytes of the header.
        qsizetype nameLength = 0;
        while (in.readByte() != 0) {
            // Up to 78 name bytes pass; the 79th nonzero byte throws.
            if (++nameLength >= 79)
                throw EReadError(QString::fromLatin1(invalidStreamFormat));
        }
        in.readInt16(); // flags
        in.readInt32(); // size
    } catch (const EReadError &) {
        throw EReadError(QString::fromLatin1(invalidStreamFormat));
    }
    // The cursor now sits on the first byte of the component stream.
    return in.position();
}

ObjectRecord parseStream(QByteArrayView stream)
{
    StreamReader in(stream);
    in.readSignature();
    return in.readObject();
}

ObjectRecord parse(QByteArrayView file)
{
    return parseStream(file.sliced(skipResourceHeader(file)));
}

QByteArray serializeStream(const ObjectRecord &root)
{
    StreamWriter out;
    out.writeSignature();
    out.writeObject(root);
    return out.data();
}

QByteArray serialize(const ObjectRecord &root)
{
    // The stream is built first because the header carries its size.
    const QByteArray stream = serializeStream(root);
    StreamWriter out;
    out.writeByte(0xFF);
    out.writeInt16(10);
    // The name ends at its zero byte, so a class name that holds one is cut there.
    QByteArray name = root.className.toUpper().left(63);
    if (const qsizetype nul = name.indexOf('\0'); nul >= 0)
        name.truncate(nul);
    out.writeBytes(name);
    out.writeByte(0);
    out.writeInt16(0x1030);
    // The size covers the stream alone, not the header.
    out.writeInt32(static_cast<qint32>(stream.size()));
    out.writeBytes(stream);
    return out.data();
}

} // namespace PageFile
