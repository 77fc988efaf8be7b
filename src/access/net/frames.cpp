#include "access/net/frames.h"

#include <QVarLengthArray>
#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <limits>
#include <numeric>

namespace NetFrames {

namespace {
// Index of the counted field in a frame's field list, and the field that counts it is the one
// before. Requests: command, sequence, h, group, station, SendLen, SendText, Option. Answers:
// sequence, ReceiveLen, data, error flag, status flag.
constexpr qsizetype CountedRequestField = 6;
constexpr qsizetype CountedAnswerField = 2;

// A field of text longer than this is garbage; the frame it belongs to is given up.
constexpr qsizetype MaxPlainFieldLength = 4096;

// The frame of fields. Sized once and filled in place: a frame is made for every request and
// every answer.
QByteArray encodeFrame(std::span<const QByteArrayView> fields)
{
    qsizetype size = 2 + qsizetype(fields.size());
    for (const QByteArrayView field : fields)
        size += field.size();
    QByteArray frame(size, Qt::Uninitialized);
    char *out = frame.data();
    *out++ = Stx;
    for (const QByteArrayView field : fields) {
        out = std::copy(field.begin(), field.end(), out);
        *out++ = Soh;
    }
    *out = static_cast<char>(checksumOf(QByteArrayView(frame).first(size - 1)));
    return frame;
}

// Requests and answers have at most eight fields.
using FieldViews = QVarLengthArray<QByteArrayView, 8>;

// The frame of the fields of head followed by those of fields.
QByteArray encodeFrame(std::initializer_list<QByteArrayView> head, const QList<QByteArray> &fields)
{
    FieldViews views(head.begin(), head.end());
    for (const QByteArray &field : fields)
        views.append(field);
    return encodeFrame(views);
}

// The decimal texts of numbers, kept while the views of them are in use.
class NumberTexts
{
public:
    explicit NumberTexts(std::span<const qint64> numbers)
    {
        m_texts.resize(qsizetype(numbers.size()));
        auto text = m_texts.begin();
        for (const qint64 number : numbers) {
            text->size =
                std::to_chars(text->digits, text->digits + sizeof text->digits, number).ptr -
                text->digits;
            ++text;
        }
    }
    void appendTo(FieldViews &views) const
    {
        for (const Text &text : m_texts)
            views.append(QByteArrayView(text.digits, text.size));
    }

private:
    struct Text
    {
        char digits[20];
        qsizetype size;
    };
    QVarLengthArray<Text, 8> m_texts;
};

// A sequence number as its decimal text, in buffer.
QByteArrayView sequenceText(quint8 sequence, char (&buffer)[3])
{
    const char *end = std::to_chars(buffer, buffer + sizeof buffer, sequence).ptr;
    return QByteArrayView(buffer, end - buffer);
}
} // namespace

std::optional<Command> commandFromNumber(qint64 number)
{
    switch (number) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 20:
    case 21:
    case 22:
    case 23:
    case 24:
    case 25:
    case 26:
        return static_cast<Command>(number);
    default:
        return std::nullopt;
    }
}

int requestFieldCount(Command command)
{
    switch (command) {
    case Command::OpenBus:
        return 2; // PortName, Baud
    case Command::CloseBus:
    case Command::GetTimeOut:
    case Command::SetBusCommFormat:
        return 1; // h
    case Command::SetTimeOut:
    case Command::SetRepeats:
        return 2; // h, value
    case Command::SetCommFormat:
        return 6; // h, Baud, Bits, Parity, StopCode, FlowCode
    case Command::TextExchange:
        return 6; // h, Group, Station, SendLen, SendText, Option
    case Command::RamRead:
    case Command::EEPromRead:
    case Command::MemTextExchange:
        return 4; // h, Group, Station, Param
    case Command::RamWrite:
    case Command::MemoryWrite:
        return 5; // h, Group, Station, Param, Value
    case Command::Enquiry:
        return 3; // h, Group, Station
    }
    return 0;
}

int answerFieldCount(Command command)
{
    switch (command) {
    case Command::OpenBus:
    case Command::GetTimeOut:
        return 1;
    case Command::CloseBus:
    case Command::SetTimeOut:
    case Command::SetRepeats:
    case Command::SetCommFormat:
    case Command::SetBusCommFormat:
        return 0;
    case Command::TextExchange:
        return 4; // ReceiveLen, data, error flag, status flag
    case Command::RamRead:
    case Command::EEPromRead:
    case Command::Enquiry:
        return 2;
    case Command::RamWrite:
    case Command::MemoryWrite:
        return 1;
    case Command::MemTextExchange:
        return 3;
    }
    return 0;
}

quint8 checksumOfSum(quint8 sum)
{
    return sum == 1 || sum == 2 ? 3 : sum;
}

quint8 checksumOf(QByteArrayView frameBytes)
{
    const quint8 sum = std::accumulate(
        frameBytes.begin(), frameBytes.end(), quint8(0), [](quint8 total, char byte) {
            return static_cast<quint8>(total + static_cast<quint8>(byte));
        });
    return checksumOfSum(sum);
}

QByteArray encodeRequest(Command command, quint8 sequence, const QList<QByteArray> &fields)
{
    const int value = static_cast<int>(command);
    const char digits[2] = {static_cast<char>('0' + value / 10),
                            static_cast<char>('0' + value % 10)};
    char text[3];
    return encodeFrame({QByteArrayView(digits, 2), sequenceText(sequence, text)}, fields);
}

QByteArray encodeRequest(Command command, quint8 sequence, QByteArrayView first,
                         const QList<QByteArray> &rest)
{
    const int value = static_cast<int>(command);
    const char digits[2] = {static_cast<char>('0' + value / 10),
                            static_cast<char>('0' + value % 10)};
    char text[3];
    return encodeFrame({QByteArrayView(digits, 2), sequenceText(sequence, text), first}, rest);
}

QByteArray encodeNumberRequest(Command command, quint8 sequence, std::span<const qint64> numbers)
{
    const int value = static_cast<int>(command);
    const char digits[2] = {static_cast<char>('0' + value / 10),
                            static_cast<char>('0' + value % 10)};
    char text[3];
    FieldViews views{QByteArrayView(digits, 2), sequenceText(sequence, text)};
    const NumberTexts texts(numbers);
    texts.appendTo(views);
    return encodeFrame(views);
}

QByteArray encodeAnswer(quint8 sequence, const QList<QByteArray> &fields)
{
    char text[3];
    return encodeFrame({sequenceText(sequence, text)}, fields);
}

QByteArray number(qint64 value)
{
    char digits[20];
    const char *end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return QByteArray(digits, end - digits);
}

bool isDecimal(QByteArrayView text)
{
    const QByteArrayView digits = text.startsWith('-') ? text.sliced(1) : text;
    return !digits.isEmpty() &&
           std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<qint64> toDecimal(QByteArrayView text)
{
    if (!isDecimal(text))
        return std::nullopt;
    // Every field of every frame is read through here: no locale, no copy.
    qint64 value = 0;
    const char *end = text.data() + text.size();
    const std::from_chars_result read = std::from_chars(text.data(), end, value);
    return read.ec == std::errc() && read.ptr == end ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<qint64> toDecimal(QByteArrayView text, qint64 low, qint64 high)
{
    const std::optional<qint64> value = toDecimal(text);
    return value && *value >= low && *value <= high ? value : std::nullopt;
}

QByteArray errorFlag(quint16 error)
{
    // Literals: no allocation for the flag of every answer.
    return error == 0 ? QByteArrayLiteral("F") : QByteArrayLiteral("T");
}

quint16 errorFromFlag(QByteArrayView flag)
{
    return flag == "F" ? 0 : 1;
}

QByteArray optionFlag(bool option)
{
    return option ? QByteArrayLiteral("T") : QByteArrayLiteral("F");
}

bool optionFromFlag(QByteArrayView flag)
{
    return flag == "T";
}

QByteArray plainText(QByteArrayView text)
{
    const qsizetype nul = text.indexOf('\0');
    QByteArray result = (nul < 0 ? text : text.first(nul)).toByteArray();
    result.removeIf([](char c) { return c == Soh || c == Stx; });
    return result;
}

bool Frame::checksumMatches() const
{
    return complete && !unknownCommand && checksumOfSum(sum) == receivedChecksum;
}

std::optional<Command> Frame::command() const
{
    if (!isRequest)
        return std::nullopt;
    const std::optional<qint64> value = toDecimal(fieldView(0));
    return value ? commandFromNumber(*value) : std::nullopt;
}

std::optional<quint8> Frame::sequence() const
{
    const std::optional<qint64> value = toDecimal(fieldView(isRequest ? 1 : 0));
    return value ? std::optional<quint8>(static_cast<quint8>(*value & 0xFF)) : std::nullopt;
}

QByteArrayView Frame::fieldView(qsizetype index) const
{
    if (index < 0 || index >= fieldCount())
        return {};
    const qsizetype start = index == 0 ? 0 : m_ends[index - 1];
    const qsizetype end = index < m_ends.size() ? m_ends[index] : m_text.size();
    return QByteArrayView(m_text).sliced(start, end - start);
}

QList<QByteArray> Frame::fields() const
{
    QList<QByteArray> all;
    all.reserve(fieldCount());
    for (qsizetype index = 0; index < fieldCount(); ++index)
        all.append(field(index));
    return all;
}

void Frame::setFields(const QList<QByteArray> &fields)
{
    m_text.clear();
    m_ends.clear();
    for (const QByteArray &field : fields) {
        m_text += field;
        m_ends.append(m_text.size());
    }
    m_fieldOpen = false;
}

namespace {
struct NumberRange
{
    qint64 low;
    qint64 high;
};

// The range of the number in field 1 of an answer of command, if it carries one.
std::optional<NumberRange> answerNumberRange(Command command)
{
    switch (command) {
    case Command::OpenBus:
        return NumberRange{0, MaxGatewayHandle};
    case Command::GetTimeOut:
        return NumberRange{std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};
    case Command::TextExchange:
        return NumberRange{0, MaxCountedLength};
    case Command::RamRead:
    case Command::EEPromRead:
        // A 16-bit word, whether its sender reads it with a sign or without.
        return NumberRange{-32768, 65535};
    default:
        return std::nullopt;
    }
}
} // namespace

std::optional<qint64> answerNumber(const Frame &answer, Command command)
{
    const std::optional<NumberRange> range = answerNumberRange(command);
    return range ? toDecimal(answer.fieldView(1), range->low, range->high) : std::nullopt;
}

AnswerCheck checkAnswer(const Frame &answer, Command command, quint8 sequence)
{
    const std::optional<quint8> echoed = answer.sequence();
    const bool ours = echoed && *echoed == sequence;
    const bool numbersOk = !answerNumberRange(command) || answerNumber(answer, command);
    const bool valid = ours && numbersOk && !answer.badCount && answer.checksumMatches();
    if (valid)
        return AnswerCheck::Valid;
    return ours ? AnswerCheck::Failed : AnswerCheck::Late;
}

QList<QByteArray> failureAnswerFields(std::optional<Command> command)
{
    if (!command)
        return {errorFlag(1)};
    switch (*command) {
    case Command::OpenBus:
        return {number(-1)};
    case Command::GetTimeOut:
        return {QByteArray()};
    case Command::CloseBus:
    case Command::SetTimeOut:
    case Command::SetRepeats:
    case Command::SetCommFormat:
    case Command::SetBusCommFormat:
        return {};
    case Command::TextExchange:
        return {number(0), QByteArray(), errorFlag(1), errorFlag(1)};
    case Command::RamRead:
    case Command::EEPromRead:
        return {number(0), errorFlag(1)};
    case Command::RamWrite:
    case Command::MemoryWrite:
        return {errorFlag(1)};
    case Command::MemTextExchange:
        return {QByteArray(), QByteArray(), errorFlag(1)};
    case Command::Enquiry:
        return {QByteArray(), errorFlag(1)};
    }
    return {errorFlag(1)};
}

FrameParser::FrameParser(Side side)
    : m_side(side)
{}

FrameParser FrameParser::forAnswers(Command command)
{
    FrameParser parser(Side::Answer);
    parser.m_fieldCount = 1 + answerFieldCount(command);
    parser.m_countedField = command == Command::TextExchange ? CountedAnswerField : -1;
    return parser;
}

FrameParser FrameParser::forRequests()
{
    return FrameParser(Side::Request);
}

qsizetype FrameParser::feed(QByteArrayView data)
{
    qsizetype consumed = 0;
    while (consumed < data.size() && !m_frame.complete) {
        // The bytes of a plain field up to its end are taken at once rather than one by one.
        if (m_inFrame && m_countRemaining < 0 && m_frame.m_ends.size() != m_fieldCount) {
            qsizetype end = consumed;
            while (end < data.size() && data[end] != Soh && data[end] != Stx)
                ++end;
            if (end > consumed) {
                appendRun(data.sliced(consumed, end - consumed));
                consumed = end;
                continue;
            }
        }
        feedByte(data[consumed++]);
    }
    return consumed;
}

qsizetype FrameParser::openFieldSize() const
{
    return m_frame.m_text.size() - (m_frame.m_ends.isEmpty() ? 0 : m_frame.m_ends.last());
}

void FrameParser::appendRun(QByteArrayView run)
{
    if (openFieldSize() + run.size() > MaxPlainFieldLength) {
        // As byte by byte: the frame is given up, and what follows waits for the next STX.
        next();
        return;
    }
    for (const char byte : run)
        m_frame.sum += static_cast<quint8>(byte);
    // Copied into the room the frame has mostly kept from the last one.
    QByteArray &text = m_frame.m_text;
    const qsizetype before = text.size();
    text.resize(before + run.size());
    std::copy(run.begin(), run.end(), text.data() + before);
}

void FrameParser::next()
{
    clearFrame();
    m_inFrame = false;
}

void FrameParser::clearFrame()
{
    // A gateway parses a frame for every request of a connection: the buffer of the last one
    // serves the next unless the last frame was kept.
    QByteArray text = std::move(m_frame.m_text);
    m_frame = Frame();
    if (text.isDetached()) {
        text.resize(0);
        m_frame.m_text = std::move(text);
    }
}

void FrameParser::feedByte(char byte)
{
    if (m_countRemaining >= 0) {
        // Inside the counted field every byte is data; the one after the data ends the field
        // whatever its value.
        m_frame.sum += static_cast<quint8>(byte);
        if (m_countRemaining > 0) {
            m_frame.m_text.append(byte);
            --m_countRemaining;
        } else {
            m_countRemaining = -1;
            endField();
        }
        return;
    }
    if (byte == Stx) {
        startFrame();
        return;
    }
    if (!m_inFrame)
        return;
    if (m_frame.m_ends.size() == m_fieldCount) {
        m_frame.receivedChecksum = static_cast<quint8>(byte);
        m_frame.m_fieldOpen = false;
        m_frame.complete = true;
        m_inFrame = false;
        return;
    }
    m_frame.sum += static_cast<quint8>(byte);
    if (byte == Soh)
        endField();
    else
        appendToField(byte);
}

void FrameParser::startFrame()
{
    clearFrame();
    // Room for a whole small frame at once.
    m_frame.m_text.reserve(32);
    m_frame.m_fieldOpen = true;
    m_frame.sum = static_cast<quint8>(Stx);
    m_frame.isRequest = m_side == Side::Request;
    m_inFrame = true;
    m_countRemaining = -1;
    if (m_side == Side::Request) {
        m_fieldCount = -1;
        m_countedField = -1;
    }
}

void FrameParser::appendToField(char byte)
{
    if (openFieldSize() >= MaxPlainFieldLength) {
        next();
        return;
    }
    m_frame.m_text.append(byte);
}

void FrameParser::endField()
{
    const qsizetype ended = m_frame.m_ends.size();
    m_frame.m_ends.append(m_frame.m_text.size());
    if (m_side == Side::Request && ended == 0)
        layOutRequest();
    if (m_frame.unknownCommand && ended == 1) {
        // Without the command's layout the end of the frame cannot be found; what is known
        // is enough to refuse it.
        m_frame.m_fieldOpen = false;
        m_frame.complete = true;
        m_inFrame = false;
        return;
    }
    if (m_frame.m_ends.size() == m_countedField) {
        const std::optional<qint64> count = toDecimal(m_frame.fieldView(m_countedField - 1));
        if (count && *count >= 0 && *count <= MaxCountedLength)
            m_countRemaining = *count;
        else
            m_frame.badCount = true;
    }
}

void FrameParser::layOutRequest()
{
    const std::optional<qint64> number = toDecimal(m_frame.fieldView(0));
    const std::optional<Command> command = number ? commandFromNumber(*number) : std::nullopt;
    if (!command) {
        m_frame.unknownCommand = true;
        return;
    }
    m_fieldCount = 2 + requestFieldCount(*command);
    m_countedField = *command == Command::TextExchange ? CountedRequestField : -1;
}

} // namespace NetFrames
