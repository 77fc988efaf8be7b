// Answers as the client reads them: the same outcome whether the bytes come whole or in
// pieces; the wait ends at a frame with the request's sequence number, and a valid answer
// has every field of its command and the number the client takes from it.

#include "access/net/frames.h"
#include "fuzzcheck.h"

#include <algorithm>
#include <array>
#include <cstdint>

using NetFrames::AnswerCheck;
using NetFrames::Command;
using NetFrames::Frame;
using NetFrames::FrameParser;

namespace {
constexpr std::array<Command, 14> commands = {
    Command::OpenBus,          Command::CloseBus,     Command::SetTimeOut,
    Command::GetTimeOut,       Command::SetRepeats,   Command::SetCommFormat,
    Command::SetBusCommFormat, Command::TextExchange, Command::RamRead,
    Command::RamWrite,         Command::EEPromRead,   Command::MemoryWrite,
    Command::MemTextExchange,  Command::Enquiry};

struct Outcome
{
    bool ended = false; // a frame with the request's sequence number came
    AnswerCheck check = AnswerCheck::Late;
    QList<QByteArray> fields;
    int lateFrames = 0;
};

// What the client's wait for the answer makes of data arriving in pieces of at most piece bytes.
Outcome readAnswer(QByteArrayView data, qsizetype piece, Command command, quint8 sequence)
{
    Outcome outcome;
    FrameParser parser = FrameParser::forAnswers(command);
    for (qsizetype start = 0; start < data.size() && !outcome.ended; start += piece) {
        QByteArrayView rest = data.sliced(start, std::min(piece, data.size() - start));
        while (!rest.isEmpty() && !outcome.ended) {
            rest = rest.sliced(parser.feed(rest));
            if (!parser.hasFrame())
                continue;
            const AnswerCheck check = NetFrames::checkAnswer(parser.frame(), command, sequence);
            if (check == AnswerCheck::Late) {
                ++outcome.lateFrames;
                parser.next();
                continue;
            }
            outcome.ended = true;
            outcome.check = check;
            outcome.fields = parser.frame().fields();
            FUZZ_CHECK(parser.frame().sequence() == sequence,
                       "the wait ends at a frame of this request");
        }
    }
    return outcome;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    const Command command = commands[data[0] % commands.size()];
    const quint8 sequence = data[1];
    const qsizetype piece = 1 + data[2] % 16;
    const QByteArrayView stream(reinterpret_cast<const char *>(data + 3),
                                static_cast<qsizetype>(size - 3));

    const Outcome whole = readAnswer(stream, stream.size() + 1, command, sequence);
    const Outcome pieces = readAnswer(stream, piece, command, sequence);
    FUZZ_CHECK(whole.ended == pieces.ended && whole.check == pieces.check &&
                   whole.fields == pieces.fields && whole.lateFrames == pieces.lateFrames,
               "whole and in pieces the same answer");
    if (!whole.ended || whole.check != AnswerCheck::Valid)
        return 0;
    FUZZ_CHECK(whole.fields.size() == 1 + NetFrames::answerFieldCount(command),
               "a valid answer has every field of its command");
    Frame frame;
    frame.setFields(whole.fields);
    const bool carriesNumber = command == Command::OpenBus || command == Command::GetTimeOut ||
                               command == Command::TextExchange || command == Command::RamRead ||
                               command == Command::EEPromRead;
    FUZZ_CHECK(NetFrames::answerNumber(frame, command).has_value() == carriesNumber,
               "a valid answer carries the number the client takes");
    if (command == Command::TextExchange)
        FUZZ_CHECK(*NetFrames::answerNumber(frame, command) == whole.fields.value(2).size(),
                   "an exchange's data is as long as its count");
    return 0;
}
