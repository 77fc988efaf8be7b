// Requests as the gateway reads them: the same frames whether the bytes come whole or in
// pieces; every request that can be answered gets one whole answer frame that the client's
// parser reads as the answer to that request, with the fields the gateway gave.

#include "access/net/frames.h"
#include "access/simulatedbus.h"
#include "fuzzcheck.h"
#include "gatewaybus.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdint>

using NetFrames::Command;
using NetFrames::Frame;
using NetFrames::FrameParser;

namespace {
// A module of every kind of answer, and a silent one.
const char image[] = R"({ "modules": [
    { "group": 0, "station": 1, "enquiry": "ABC 1.0\u0001", "text": "text\u0002",
      "ram": { "10": 1234, "11": { "wave": "sine", "min": -5, "max": 500 } },
      "eeprom": { "300": 16706 }, "memtext": { "300": ["first", "second\u0001"] } },
    { "group": 0, "station": 2, "heatmeter": { "840hex": "0102030405" } },
    { "group": 1, "station": 2, "silent": true } ] })";

bool sameFrame(const Frame &a, const Frame &b)
{
    return a.fields() == b.fields() && a.sum == b.sum && a.receivedChecksum == b.receivedChecksum &&
           a.complete == b.complete && a.badCount == b.badCount && a.isRequest == b.isRequest &&
           a.unknownCommand == b.unknownCommand;
}

// The complete frames of data, fed to the parser in pieces of at most piece bytes.
QList<Frame> framesOf(QByteArrayView data, qsizetype piece, FrameParser parser)
{
    QList<Frame> frames;
    for (qsizetype start = 0; start < data.size(); start += piece) {
        QByteArrayView rest = data.sliced(start, std::min(piece, data.size() - start));
        while (!rest.isEmpty()) {
            rest = rest.sliced(parser.feed(rest));
            if (parser.hasFrame()) {
                frames.append(parser.frame());
                parser.next();
            }
        }
    }
    return frames;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const qsizetype piece = 1 + data[0] % 16;
    const QByteArrayView stream(reinterpret_cast<const char *>(data + 1),
                                static_cast<qsizetype>(size - 1));
    const QList<Frame> whole = framesOf(stream, stream.size() + 1, FrameParser::forRequests());
    const QList<Frame> pieces = framesOf(stream, piece, FrameParser::forRequests());
    FUZZ_CHECK(whole.size() == pieces.size(), "whole and in pieces the same number of frames");
    for (qsizetype i = 0; i < whole.size(); ++i)
        FUZZ_CHECK(sameFrame(whole[i], pieces[i]), "whole and in pieces the same frames");

    SimulatedBus bus(QJsonDocument::fromJson(QByteArray(image)).object());
    GatewayBus gateway(bus);
    const int owner = 0;
    for (const Frame &request : whole) {
        // What the gateway's server does with a frame.
        const std::optional<quint8> sequence = request.sequence();
        if (!sequence)
            continue;
        const std::optional<Command> command = request.command();
        const QList<QByteArray> fields = request.checksumMatches() && !request.badCount
                                             ? gateway.execute(request, &owner)
                                             : NetFrames::failureAnswerFields(command);
        if (!command)
            continue;
        const QByteArray answer = NetFrames::encodeAnswer(*sequence, fields);
        FrameParser parser = FrameParser::forAnswers(*command);
        FUZZ_CHECK(parser.feed(answer) == answer.size() && parser.hasFrame(),
                   "an answer is one whole frame");
        FUZZ_CHECK(parser.frame().fields().mid(1) == fields,
                   "the client reads the gateway's fields");
        FUZZ_CHECK(NetFrames::checkAnswer(parser.frame(), *command, *sequence) !=
                       NetFrames::AnswerCheck::Late,
                   "an answer belongs to its request");
    }
    gateway.release(&owner);
    FUZZ_CHECK(gateway.openPortCount() == 0, "a connection that ends leaves no port open");
    return 0;
}
