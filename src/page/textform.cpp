/*
 * Converts between ObjectRecord trees and the text form in both directions. toText hands the root
 * to a TextWriter, which recursively appends each object, its properties and then its children to
 * one byte array, with two spaces of indent per level. fromText runs a TextParser, a
 * recursive-descent parser with one token of lookahead: next() scans the next token into m_token
 * and its value fields, and every rule consumes tokens through it. The constructor reads the first
 * token, parseObject reads the root, and expectEnd must follow to reject trailing text. Float text
 * is written and read under the C numeric locale.
 */
#include "page/textform.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace TextForm {

namespace {

// Numbers in page texts use "." whatever the process locale says.
class CNumericLocale
{
public:
    // newlocale builds a locale whose numeric part is "C", and uselocale makes it current for this
    // thread only. If newlocale fails, m_c is null, nothing is switched, and the destructor does
    // nothing.
    CNumericLocale()
        : m_c(newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr)))
        , m_previous(m_c ? uselocale(m_c) : static_cast<locale_t>(nullptr))
    {}
    ~CNumericLocale()
    {
        if (m_c) {
            // The previous locale is restored before the C locale is freed, so the thread is never
            // left on a freed locale.
            uselocale(m_previous);
            freelocale(m_c);
        }
    }
    // Copying is deleted because two copies would restore the locale and free m_c twice.
    CNumericLocale(const CNumericLocale &) = delete;
    CNumericLocale &operator=(const CNumericLocale &) = delete;

private:
    locale_t m_c;
    locale_t m_previous;
};

// The most source bytes of a string that writeString puts on one output line.
constexpr int lineLength = 64;
// Names travel in the binary form behind a length byte.
constexpr qsizetype MaxNameLength = 255;
// Each binary line holds 32 bytes, which is 64 hex digits.
constexpr int bytesPerLine = 32;

class TextWriter
{
public:
    QByteArray result;

    // The keyword comes from the flags, and inherited wins over inline; for example "object Edit1:
    // TEdit [2]". Properties are written before child objects, both one level deeper, and "end"
    // closes the object at its own indent.
    void writeObject(const ObjectRecord &r, int level)
    {
        indent(level);
        if (r.flags & ObjectInherited)
            result += "inherited ";
        else if (r.flags & ObjectInline)
            result += "inline ";
        else
            result += "object ";
        // An unnamed object writes only its class name, for example "object TEdit".
        if (!r.name.isEmpty())
            result += r.name + ": ";
        result += r.className;
        if (r.flags & ObjectChildPos)
            result += " [" + QByteArray::number(r.childPos()) + "]";
        newLine();
        for (const PropertyEntry &p : r.properties)
            writeProperty(p, level + 1);
        for (const ObjectRecord &child : r.children)
            writeObject(child, level + 1);
        indent(level);
        result += "end";
        newLine();
    }

private:
    void newLine() { result += "\r\n"; }
    void indent(int level) { result += QByteArray(level * 2, ' '); }

    void writeProperty(const PropertyEntry &p, int level)
    {
        indent(level);
        result += p.name + " = ";
        writeValue(p.value, level);
        newLine();
    }

    // Each value is appended right after "Name = ". Multi-line values put every element on its own
    // line one level deeper, and the closing bracket follows the last element directly. For
    // example, the list ('Off' 'On') becomes "(" CRLF "  'Off'" CRLF "  'On')".
    void writeValue(const StreamValue &v, int level)
    {
        switch (v.tag) {
        case ValueTag::List:
            result += '(';
            for (const StreamValue &item : v.list) {
                newLine();
                indent(level + 1);
                writeValue(item, level + 1);
            }
            result += ')';
            break;
        // All three integer widths are written as plain decimals from the same integer field.
        case ValueTag::Int8:
        case ValueTag::Int16:
        case ValueTag::Int32:
            result += QByteArray::number(v.integer);
            break;
        case ValueTag::Extended:
            result += formatFloat(v.real);
            break;
        case ValueTag::String:
        case ValueTag::LString:
            writeString(v.bytes, level);
            break;
        case ValueTag::Ident:
            result += v.bytes;
            break;
        case ValueTag::False:
            result += "False";
            break;
        case ValueTag::True:
            result += "True";
            break;
        case ValueTag::Binary:
            result += '{';
            // An empty binary value gives "{}"; 40 bytes give one line of 64 hex digits and a
            // second line of 16.
            for (qsizetype i = 0; i < v.bytes.size(); i += bytesPerLine) {
                newLine();
                indent(level + 1);
                result += v.bytes.mid(i, bytesPerLine).toHex().toUpper();
            }
            result += '}';
            break;
        case ValueTag::Set:
            // For example "[fsBold, fsItalic]"; an empty set gives "[]".
            result += '[' + v.setNames.join(", ") + ']';
            break;
        case ValueTag::Nil:
            result += "nil";
            break;
        case ValueTag::Collection:
            result += '<';
            for (const CollectionItemValue &item : v.items) {
                newLine();
                indent(level + 1);
                result += "item";
                // The index is written only when the item carries one, as in "item [3]".
                if (item.index)
                    result += " [" + QByteArray::number(*item.index) + "]";
                newLine();
                for (const PropertyEntry &p : item.properties)
                    writeProperty(p, level + 2);
                indent(level + 1);
                result += "end";
            }
            result += '>';
            break;
        // A null value writes nothing, so the line ends right after "= ".
        case ValueTag::Null:
            break;
        }
    }

    // Printable runs in quotes, control characters as #nn; long strings continue on the next
    // line after " +".
    void writeString(const QByteArray &s, int level)
    {
        // An empty string has no runs, so it needs an explicit pair of quotes.
        if (s.isEmpty()) {
            result += "''";
            return;
        }
        // A string longer than one line starts on its own line, one level deeper than the
        // property.
        if (s.size() > lineLength) {
            newLine();
            indent(level + 1);
        }
        qsizetype i = 0;
        qsizetype lineStart = 0;
        while (i < s.size()) {
            const auto c = static_cast<quint8>(s[i]);
            // Bytes 32 and above, including 128..255, are printable here. A run stops at a control
            // byte or when the current line has taken lineLength source bytes. Quotes inside a run
            // are doubled.
            if (c >= 32) {
                result += '\'';
                while (i < s.size() && static_cast<quint8>(s[i]) >= 32 &&
                       i - lineStart < lineLength) {
                    if (s[i] == '\'')
                        result += '\'';
                    result += s[i];
                    ++i;
                }
                result += '\'';
            } else {
                // Control bytes are written as decimal codes, so CR LF becomes #13#10.
                result += '#' + QByteArray::number(c);
                ++i;
            }
            // A line break with " +" is added only when bytes remain. It counts source bytes, not
            // output characters. For example, 100 printable bytes give a 64-byte run, " +", a new
            // line, and the remaining 36 bytes.
            if (i - lineStart >= lineLength && i < s.size()) {
                result += " +";
                newLine();
                indent(level + 1);
                lineStart = i;
            }
        }
    }
};

// --- parser ---------------------------------------------------------------------------------

enum class Token
{
    End,
    // Symbol is any other single character, kept in m_symbol; each of the other kinds keeps its
    // value in its own field.
    Symbol,
    Identifier,
    Integer,
    Float,
    String
};

class TextParser
{
public:
    explicit TextParser(const QByteArray &text)
        : m_text(text)
    {
        // The first token is read here so that parseObject can test it at once.
        next();
    }

    // Keywords match in any case. The first identifier is the class name unless a ':' follows, in
    // which case it is the object name. If the text ends before "end", parseProperty fails with
    // "identifier expected".
    ObjectRecord parseObject()
    {
        const NestingGuard level(*this);
        ObjectRecord r;
        if (isIdent("inherited"))
            r.flags |= ObjectInherited;
        else if (isIdent("inline"))
            r.flags |= ObjectInline;
        else if (!isIdent("object"))
            error("'object' expected");
        next();
        QByteArray first = expectIdentifier();
        if (isSymbol(':')) {
            next();
            r.name = first;
            r.className = expectIdentifier();
        } else {
            r.className = first;
        }
        if (isSymbol('[')) {
            next();
            r.flags |= ObjectChildPos;
            r.childPosValue = StreamValue::fromInt(expectInteger());
            expectSymbol(']');
        }
        // hasPrefix is true when inherited, inline or a child position was given.
        r.hasPrefix = r.flags != 0;
        while (!isIdent("end")) {
            // Inside the body, a line is a nested object only when it starts with one of the three
            // keywords; anything else is read as a property.
            if (isIdent("object") || isIdent("inherited") || isIdent("inline"))
                r.children.append(parseObject());
            else
                r.properties.append(parseProperty());
        }
        next();
        return r;
    }

    void expectEnd()
    {
        // Anything after the root's "end" is rejected.
        if (m_token != Token::End)
            error("end of text expected");
    }

private:
    // One level of nesting for as long as it lives; the binary reader takes no more.
    class NestingGuard
    {
    public:
        // The depth is checked before it is raised, so MaxNestingDepth levels are allowed. If the
        // check throws, the guard is never built, no decrement runs, and the count stays balanced.
        // Objects, lists and collections take a guard; sets and binary values cannot nest and take
        // none.
        explicit NestingGuard(TextParser &parser)
            : m_parser(parser)
        {
            if (m_parser.m_depth >= MaxNestingDepth)
                m_parser.error("nesting deeper than " + QByteArray::number(MaxNestingDepth) +
                               " levels");
            ++m_parser.m_depth;
        }
        ~NestingGuard() { --m_parser.m_depth; }
        NestingGuard(const NestingGuard &) = delete;
        NestingGuard &operator=(const NestingGuard &) = delete;

    private:
        TextParser &m_parser;
    };

    // Names may contain dots, because isIdentChar accepts '.', so "Items.Strings" arrives as one
    // identifier.
    PropertyEntry parseProperty()
    {
        PropertyEntry p;
        p.name = expectIdentifier();
        expectSymbol('=');
        p.value = parseValue();
        return p;
    }

    StreamValue parseValue()
    {
        switch (m_token) {
        case Token::Integer: {
            StreamValue v = StreamValue::fromInt(m_integer);
            next();
            return v;
        }
        case Token::Float: {
            StreamValue v = StreamValue::fromFloat(m_float);
            next();
            return v;
        }
        // Quoted runs written with '+' are joined: 'ab' + 'cd' gives "abcd". A '+' must be
        // followed by another string.
        case Token::String: {
            QByteArray s = m_string;
            next();
            while (isSymbol('+')) {
                next();
                if (m_token != Token::String)
                    error("string expected");
                s += m_string;
                next();
            }
            return StreamValue::fromString(s);
        }
        case Token::Identifier: {
            StreamValue v;
            // True, False and nil are matched in any case; any other identifier is kept as
            // written.
            if (m_ident.compare("True", Qt::CaseInsensitive) == 0)
                v = StreamValue::fromBool(true);
            else if (m_ident.compare("False", Qt::CaseInsensitive) == 0)
                v = StreamValue::fromBool(false);
            else if (m_ident.compare("nil", Qt::CaseInsensitive) == 0)
                v = StreamValue::nil();
            else
                v = StreamValue::fromIdent(m_ident);
            next();
            return v;
        }
        case Token::Symbol:
            return parseStructured();
        case Token::End:
            break;
        }
        error("value expected");
        // error throws, so this return is never reached.
        return {};
    }

    StreamValue parseStructured()
    {
        // Sets are identifiers separated by commas. "[]" is empty, and a trailing comma such as
        // "[a,]" is accepted, because the loop ends on ']' right after the comma.
        if (isSymbol('[')) {
            next();
            QList<QByteArray> names;
            while (!isSymbol(']')) {
                names.append(expectIdentifier());
                if (isSymbol(','))
                    next();
                else if (!isSymbol(']'))
                    error("',' or ']' expected");
            }
            next();
            return StreamValue::fromSet(names);
        }
        if (isSymbol('(')) {
            const NestingGuard level(*this);
            next();
            StreamValue v;
            v.tag = ValueTag::List;
            // Text that ends inside a list fails in parseValue with "value expected".
            while (!isSymbol(')'))
                v.list.append(parseValue());
            next();
            return v;
        }
        if (isSymbol('{'))
            return StreamValue::fromBinary(readBinary());
        if (isSymbol('<')) {
            const NestingGuard level(*this);
            next();
            StreamValue v;
            v.tag = ValueTag::Collection;
            // Text that ends before '>' fails with "'item' expected". The item index is optional
            // and is kept both as a number and as a StreamValue.
            while (!isSymbol('>')) {
                if (!isIdent("item"))
                    error("'item' expected");
                next();
                CollectionItemValue item;
                if (isSymbol('[')) {
                    next();
                    item.index = expectInteger();
                    item.indexValue = StreamValue::fromInt(*item.index);
                    expectSymbol(']');
                }
                while (!isIdent("end"))
                    item.properties.append(parseProperty());
                next();
                v.items.append(item);
            }
            next();
            return v;
        }
        error("value expected");
        return {};
    }

    // Hexadecimal digits up to '}', whitespace ignored. Called with '{' as the current token.
    QByteArray readBinary()
    {
        QByteArray hex;
        while (m_pos < m_text.size() && m_text[m_pos] != '}') {
            const char c = m_text[m_pos++];
            if (c == '\n')
                ++m_line;
            if (std::isxdigit(static_cast<unsigned char>(c)))
                hex += c;
            else if (!std::isspace(static_cast<unsigned char>(c)))
                error("invalid binary value");
        }
        if (m_pos >= m_text.size())
            error("'}' expected");
        ++m_pos;
        // An odd number of digits cannot form whole bytes, so it is rejected.
        if (hex.size() % 2 != 0)
            error("invalid binary value");
        next();
        return QByteArray::fromHex(hex);
    }

    // --- tokens ---

    bool isSymbol(char c) const { return m_token == Token::Symbol && m_symbol == c; }
    // Keywords match in any case, so "END" closes an object just as "end" does.
    bool isIdent(const char *word) const
    {
        return m_token == Token::Identifier && m_ident.compare(word, Qt::CaseInsensitive) == 0;
    }

    QByteArray expectIdentifier()
    {
        if (m_token != Token::Identifier)
            error("identifier expected");
        QByteArray id = m_ident;
        next();
        return id;
    }

    qint32 expectInteger()
    {
        if (m_token != Token::Integer)
            error("integer expected");
        const qint32 v = m_integer;
        next();
        return v;
    }

    void expectSymbol(char c)
    {
        if (!isSymbol(c))
            error(QByteArray("'") + c + "' expected");
        next();
    }

    [[noreturn]] void error(const QByteArray &what) const
    {
        throw EParserError(
            QStringLiteral("Line %1: %2").arg(m_line).arg(QString::fromLatin1(what)));
    }

    char peek(qsizetype offset = 0) const
    {
        // Past the end, '\0' is returned, which none of the character tests accept, so every
        // scanning loop stops there.
        return m_pos + offset < m_text.size() ? m_text[m_pos + offset] : '\0';
    }

    static bool isIdentStart(char c)
    {
        return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
    }
    // Digits and '.' may follow the first character, so dotted paths such as "Font.Style" form a
    // single identifier.
    static bool isIdentChar(char c)
    {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
    }

    void next()
    {
        // Newlines are counted only here and inside binary values; strings cannot contain one.
        while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos]))) {
            if (m_text[m_pos] == '\n')
                ++m_line;
            ++m_pos;
        }
        if (m_pos >= m_text.size()) {
            m_token = Token::End;
            return;
        }
        const char c = m_text[m_pos];
        if (isIdentStart(c)) {
            const qsizetype start = m_pos;
            while (isIdentChar(peek()))
                ++m_pos;
            m_ident = m_text.mid(start, m_pos - start);
            // Names are stored with a length byte; a longer one would be cut short.
            if (m_ident.size() > MaxNameLength)
                error("name longer than " + QByteArray::number(MaxNameLength) + " characters");
            m_token = Token::Identifier;
            // INF and NAN, in any case, become Float tokens. strtold reads them under the C locale
            // that fromText holds.
            if (m_ident.compare("INF", Qt::CaseInsensitive) == 0 ||
                m_ident.compare("NAN", Qt::CaseInsensitive) == 0) {
                m_float = std::strtold(m_ident.constData(), nullptr);
                m_token = Token::Float;
            }
            return;
        }
        if (c == '\'' || c == '#') {
            readString();
            return;
        }
        // A '-' starts a number only when a digit, '$' or 'I' follows it (the 'I' is for -INF); a
        // lone '-' becomes a Symbol.
        if (c == '$' || std::isdigit(static_cast<unsigned char>(c)) ||
            (c == '-' && (std::isdigit(static_cast<unsigned char>(peek(1))) || peek(1) == '$' ||
                          std::toupper(peek(1)) == 'I'))) {
            readNumber();
            return;
        }
        m_symbol = c;
        m_token = Token::Symbol;
        ++m_pos;
    }

    // Adjacent quoted runs and #nn codes join with nothing between them: 'a'#13#10'b' gives
    // "a\r\nb". A doubled quote gives one quote. A string may not cross a line end. A '#' with no
    // digits fails toInt and is rejected.
    void readString()
    {
        m_string.clear();
        while (peek() == '\'' || peek() == '#') {
            if (peek() == '\'') {
                ++m_pos;
                while (true) {
                    if (m_pos >= m_text.size() || m_text[m_pos] == '\n' || m_text[m_pos] == '\r')
                        error("unterminated string");
                    if (m_text[m_pos] == '\'') {
                        if (peek(1) == '\'') {
                            m_string += '\'';
                            m_pos += 2;
                            continue;
                        }
                        ++m_pos;
                        break;
                    }
                    m_string += m_text[m_pos++];
                }
            } else {
                ++m_pos;
                const qsizetype start = m_pos;
                while (std::isdigit(static_cast<unsigned char>(peek())))
                    ++m_pos;
                bool ok = false;
                const int code = m_text.mid(start, m_pos - start).toInt(&ok);
                if (!ok || code < 0 || code > 255)
                    error("invalid character code");
                m_string += static_cast<char>(code);
            }
        }
        m_token = Token::String;
    }

    void readNumber()
    {
        const qsizetype start = m_pos;
        const bool negative = peek() == '-';
        if (negative)
            ++m_pos;
        if (peek() == '$') {
            ++m_pos;
            const qsizetype digits = m_pos;
            while (std::isxdigit(static_cast<unsigned char>(peek())))
                ++m_pos;
            bool ok = false;
            // Worked values: $FFFFFFFF is 4294967295, which is cast through quint32 to -1.
            // -$80000000 is negated to INT32_MIN, while -$80000001 is rejected. A bare "$" has no
            // digits, so toLongLong fails.
            const qint64 v = m_text.mid(digits, m_pos - digits).toLongLong(&ok, 16);
            // Eight digits give the whole 32-bit pattern ($FFFFFFFF is -1); a negated one must
            // fit as it is ($80000000 at most).
            if (!ok || v > 0xFFFFFFFFLL || (negative && v > 0x80000000LL))
                error("invalid integer");
            m_integer =
                negative ? static_cast<qint32>(-v) : static_cast<qint32>(static_cast<quint32>(v));
            m_token = Token::Integer;
            return;
        }
        if (std::toupper(peek()) == 'I') { // -INF and nothing else
            // All letters, digits and underscores are taken first, so "-Infinity" is read whole
            // and then rejected.
            while (std::isalnum(static_cast<unsigned char>(peek())) || peek() == '_')
                ++m_pos;
            if (m_text.mid(start + 1, m_pos - start - 1).compare("INF", Qt::CaseInsensitive) != 0)
                error("invalid number");
            m_float = -std::numeric_limits<long double>::infinity();
            m_token = Token::Float;
            return;
        }
        bool isFloat = false;
        while (std::isdigit(static_cast<unsigned char>(peek())))
            ++m_pos;
        // A point counts only when a digit follows it, so "1." is read as the integer 1 followed
        // by a '.' symbol.
        if (peek() == '.' && std::isdigit(static_cast<unsigned char>(peek(1)))) {
            isFloat = true;
            ++m_pos;
            while (std::isdigit(static_cast<unsigned char>(peek())))
                ++m_pos;
        }
        // An exponent needs a digit after E, or a sign and then a digit; "1E" is read as the
        // integer 1 followed by the identifier E.
        if (std::toupper(peek()) == 'E' && (std::isdigit(static_cast<unsigned char>(peek(1))) ||
                                            ((peek(1) == '-' || peek(1) == '+') &&
                                             std::isdigit(static_cast<unsigned char>(peek(2)))))) {
            isFloat = true;
            // This skips the E and then either the sign or the first digit.
            m_pos += 2;
            while (std::isdigit(static_cast<unsigned char>(peek())))
                ++m_pos;
        }
        const QByteArray number = m_text.mid(start, m_pos - start);
        if (isFloat) {
            m_float = std::strtold(number.constData(), nullptr);
            // Beyond the largest extended float: it would be stored as infinity.
            if (std::isinf(m_float))
                error("invalid number");
            m_token = Token::Float;
            return;
        }
        bool ok = false;
        // Integers must fit in 32 bits: 2147483648 is rejected, while -2147483648 is accepted.
        const qint64 v = number.toLongLong(&ok);
        if (!ok || v < INT32_MIN || v > INT32_MAX)
            error("invalid integer");
        m_integer = static_cast<qint32>(v);
        m_token = Token::Integer;
    }

    QByteArray m_text;
    qsizetype m_pos = 0;
    int m_line = 1;
    Token m_token = Token::End;
    char m_symbol = 0;
    QByteArray m_ident;
    QByteArray m_string;
    qint32 m_integer = 0;
    long double m_float = 0;
    // The number of NestingGuards currently alive.
    int m_depth = 0;
};

} // namespace

QByteArray formatFloat(const Extended80 &value)
{
    // v != v is true only for NaN; the infinities also get fixed words, because printf would spell
    // them differently.
    const long double v = value.toLongDouble();
    if (v != v)
        return "NAN";
    if (v == std::numeric_limits<long double>::infinity())
        return "INF";
    if (v == -std::numeric_limits<long double>::infinity())
        return "-INF";
    // The shortest text that reads back to the same bytes.
    CNumericLocale cLocale;
    char buffer[64];
    // Precisions from 15 to 21 are tried, and the loop stops at the first one whose text reads
    // back to the same 80-bit value. If none does, the 21-digit text is kept.
    for (int precision = 15; precision <= 21; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*Lg", precision, v);
        if (Extended80::fromLongDouble(std::strtold(buffer, nullptr)) == value)
            break;
    }
    QByteArray text(buffer);
    // A float always shows a point or an exponent, so that it reads back as a float.
    text.replace('e', 'E').replace("E+", "E");
    if (!text.contains('.') && !text.contains('E'))
        text += ".0";
    else if (!text.contains('.')) // "1E20" -> "1.0E20"
        text.insert(text.indexOf('E'), ".0");
    return text;
}

QByteArray toText(const ObjectRecord &root)
{
    TextWriter writer;
    // The root is written at indent level 0.
    writer.writeObject(root, 0);
    return writer.result;
}

ObjectRecord fromText(const QByteArray &text)
{
    // The C numeric locale stays in force for the whole parse, so strtold reads "." as the decimal
    // point; syntax errors throw EParserError.
    CNumericLocale cLocale;
    TextParser parser(text);
    ObjectRecord root = parser.parseObject();
    parser.expectEnd();
    return root;
}

} // namespace TextForm
