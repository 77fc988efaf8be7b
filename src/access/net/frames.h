#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QVarLengthArray>
#include <optional>
#include <span>

// The frames of the gateway protocol, as pure functions, shared by the network client and the
// gateway.
//
// A request is STX, the command as two digits, SOH, the sequence number, SOH, each request
// field followed by SOH, and a checksum byte. An answer is the same without the command. The
// checksum is the byte sum of everything before it, with 1 and 2 replaced by 3 so that it can
// never be mistaken for SOH or STX. Numbers travel as decimal text. One field in each
// direction of the text exchange carries raw bytes and is counted by the field before it.
namespace NetFrames {

inline constexpr char Stx = '\x02';
inline constexpr char Soh = '\x01';

enum class Command : int
{
    OpenBus = 1,
    CloseBus = 2,
    SetTimeOut = 3,
    GetTimeOut = 4,
    SetRepeats = 5,
    SetCommFormat = 6,
    SetBusCommFormat = 7,
    TextExchange = 20,
    RamRead = 21,
    RamWrite = 22,
    EEPromRead = 23,
    MemoryWrite = 24,
    MemTextExchange = 25,
    Enquiry = 26,
};

// The command of a frame's command number, if it is one of the protocol's.
std::optional<Command> commandFromNumber(qint64 number);
// Fields after the sequence number in a request or an answer of command.
int requestFieldCount(Command command);
int answerFieldCount(Command command);

// The longest counted field a frame may announce; a larger count makes the frame invalid.
inline constexpr qint64 MaxCountedLength = 65535;
// Bus handles of a gateway run from 0 to this.
inline constexpr qint64 MaxGatewayHandle = 99;

// The checksum byte of a frame whose bytes before the checksum are frameBytes.
quint8 checksumOf(QByteArrayView frameBytes);
quint8 checksumOfSum(quint8 sum);

QByteArray encodeRequest(Command command, quint8 sequence, const QList<QByteArray> &fields);
// The same with the fields first and then rest.
QByteArray encodeRequest(Command command, quint8 sequence, QByteArrayView first,
                         const QList<QByteArray> &rest);
// A request whose fields are all numbers, written as decimal texts.
QByteArray encodeNumberRequest(Command command, quint8 sequence, std::span<const qint64> numbers);
QByteArray encodeAnswer(quint8 sequence, const QList<QByteArray> &fields);

// Field texts.
QByteArray number(qint64 value);
// True when text is a decimal number: an optional minus sign and at least one digit.
bool isDecimal(QByteArrayView text);
// The value of a decimal number that fits in 64 bits.
std::optional<qint64> toDecimal(QByteArrayView text);
// The value of a decimal number from low to high.
std::optional<qint64> toDecimal(QByteArrayView text, qint64 low, qint64 high);
// "F" for error word 0 (success), "T" otherwise.
QByteArray errorFlag(quint16 error);
// Error word of a flag field: 0 for "F", 1 for anything else (the empty field included).
quint16 errorFromFlag(QByteArrayView flag);
QByteArray optionFlag(bool option);
bool optionFromFlag(QByteArrayView flag);
// A text for a field that is not counted: it ends at a NUL, and SOH and STX are left out
// because they would end the field or the frame.
QByteArray plainText(QByteArrayView text);

// A frame as parsed. Field 0 is the command number of a request and the sequence number of an
// answer; the sequence number of a request is field 1.
class Frame
{
public:
    // The byte sum of everything before the checksum byte, modulo 256.
    quint8 sum = 0;
    quint8 receivedChecksum = 0;
    bool complete = false;
    // A counted field announced a length that is not a usable count.
    bool badCount = false;
    bool isRequest = false;
    // A request with a command number the protocol does not know; it ends after its sequence
    // number and carries no checksum.
    bool unknownCommand = false;

    bool checksumMatches() const;
    // The command of a request whose command number is known.
    std::optional<Command> command() const;
    // The sequence number, when its field is a decimal number (taken modulo 256).
    std::optional<quint8> sequence() const;

    // The fields received, the one still being received counted.
    qsizetype fieldCount() const { return m_ends.size() + (m_fieldOpen ? 1 : 0); }
    // The field at index, or an empty one when the frame ended before it.
    QByteArray field(qsizetype index) const { return fieldView(index).toByteArray(); }
    // The same without a copy, valid while the frame is neither changed nor gone.
    QByteArrayView fieldView(qsizetype index) const;
    QList<QByteArray> fields() const;
    // Makes the frame hold exactly these fields, all of them ended.
    void setFields(const QList<QByteArray> &fields);

private:
    friend class FrameParser;

    // The bytes of the fields one after the other (one buffer for a whole frame), where each
    // field ended, and whether a field after the last end is being received.
    QByteArray m_text;
    QVarLengthArray<qsizetype, 8> m_ends;
    bool m_fieldOpen = false;
};

enum class AnswerCheck
{
    Valid,
    Failed,
    Late
};

// Judges a complete answer to the request of command that carried sequence. Valid: the numeric
// field is a decimal number that fits it (see answerNumber; an opening's bus handle is 0 to 99),
// and the sequence number and the checksum match. Failed: not valid, but the sequence number is
// this request's. Late: not valid and with another sequence number, an answer to an earlier
// request.
AnswerCheck checkAnswer(const Frame &answer, Command command, quint8 sequence);

// The number an answer of command carries after its sequence number (an opening's bus handle,
// the time-out, the count of an exchange's data, a read word), when it is a decimal number that
// fits its field; nothing for commands whose answers carry none.
std::optional<qint64> answerNumber(const Frame &answer, Command command);

// The answer fields a gateway sends when it cannot carry out a request of command (unknown
// commands get a single error flag): zero values, empty texts, error flags set, an opening's
// handle -1 and an empty time-out, which the client reads as a failure.
QList<QByteArray> failureAnswerFields(std::optional<Command> command);

// Incremental parser for one direction of the protocol. Bytes before a frame's STX are
// dropped; an STX outside a counted field always starts a new frame, so a frame cut off by a
// broken sender is forgotten when the next one begins.
class FrameParser
{
public:
    // Parses answers to command.
    static FrameParser forAnswers(Command command);
    // Parses requests of any command.
    static FrameParser forRequests();

    // Consumes bytes of data up to and including the one that completes a frame (then
    // hasFrame() is true) or all of them. Returns the number consumed.
    qsizetype feed(QByteArrayView data);
    bool hasFrame() const { return m_frame.complete; }
    // The completed frame, or the frame parsed so far.
    const Frame &frame() const { return m_frame; }
    // Forgets the completed frame and waits for the next STX.
    void next();

private:
    enum class Side
    {
        Request,
        Answer
    };
    explicit FrameParser(Side side);

    void feedByte(char byte);
    void startFrame();
    // Empties the frame, keeping its buffer when nobody else holds it.
    void clearFrame();
    qsizetype openFieldSize() const;
    void endField();
    void appendToField(char byte);
    // Ordinary bytes of a plain field (neither SOH nor STX).
    void appendRun(QByteArrayView run);
    void layOutRequest();

    Side m_side;
    Frame m_frame;
    bool m_inFrame = false;
    // Number of fields before the checksum; -1 while a request's command is not yet known.
    qsizetype m_fieldCount = -1;
    qsizetype m_countedField = -1;
    qint64 m_countRemaining = -1;
};

} // namespace NetFrames
