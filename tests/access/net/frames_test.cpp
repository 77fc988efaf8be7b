/*
 * Checks the wire format used between clients and the gateway. Requests and answers are built with
 * encodeRequest and encodeAnswer and read back by a FrameParser. checkAnswer then judges each
 * frame against the command and sequence that were expected. The tests pin down byte-exact
 * encodings, the checksum rule, decimal field ranges, error flags, counted binary fields and how
 * the parser recovers from garbage, split reads and cut-off frames.
 */
#include "access/net/frames.h"

#include <gtest/gtest.h>
#include <limits>

using namespace NetFrames;

namespace {
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Parses data as one answer to command and returns the completed frame.
Frame parseAnswer(Command command, const QByteArray &data)
{
    // The parser is built for the answer shape of this one command. Feeding all of data may still
    // leave the frame incomplete, so callers check frame.complete before relying on its fields.
    FrameParser parser = FrameParser::forAnswers(command);
    parser.feed(data);
    return parser.frame();
}
} // namespace

TEST(Frames, RamReadRequestIsEncodedByteForByte)
{
    // The expected bytes are the whole frame, trailing checksum included, so any change in
    // separators, field order or checksum breaks this test.
    const QByteArray frame = encodeRequest(Command::RamRead, 7, {"0", "1", "2", "300"});
    EXPECT_EQ(frame, hex("02 3231 01 37 01 30 01 31 01 32 01 333030 01 c8"));
}

TEST(Frames, NumberRequestsWriteTheirNumbersAsDecimalTexts)
{
    const qint64 numbers[] = {0, 1, 2, 300};
    // Writing the numbers as decimal text must give exactly the bytes of the text form in the test
    // above.
    EXPECT_EQ(encodeNumberRequest(Command::RamRead, 7, numbers),
              hex("02 3231 01 37 01 30 01 31 01 32 01 333030 01 c8"));

    // Both qint64 extremes and negative numbers must come out as plain signed decimal, with no
    // sign for positive values.
    const qint64 extremes[] = {-1, 65535, std::numeric_limits<qint64>::min(),
                               std::numeric_limits<qint64>::max()};
    EXPECT_EQ(encodeNumberRequest(Command::RamWrite, 255, extremes),
              encodeRequest(Command::RamWrite, 255,
                            {"-1", "65535", "-9223372036854775808", "9223372036854775807"}));
    // An empty number list must encode the same as an empty field list.
    EXPECT_EQ(encodeNumberRequest(Command::CloseBus, 3, {}),
              encodeRequest(Command::CloseBus, 3, {}));
}

TEST(Frames, DecimalFieldsAreWholeNumbersThatFit)
{
    const struct
    {
        const char *text;
        std::optional<qint64> value;
    } cases[] = {
        {"0", 0},
        {"00012", 12},
        {"-7", -7},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1x", std::nullopt},
        {"--1", std::nullopt},
    };
    // Only an optional leading minus followed by digits is accepted, and leading zeros are
    // allowed. The value must fit qint64, so one past either limit gives nullopt. Empty text, a
    // lone minus, a plus sign, spaces and trailing letters all give nullopt.
    for (const auto &c : cases)
        EXPECT_EQ(toDecimal(c.text), c.value) << c.text;
    // The optional bounds are inclusive: 65535 passes with 0..65535, while 65536 and -1 fail.
    EXPECT_EQ(toDecimal("65535", 0, 65535), 65535);
    EXPECT_EQ(toDecimal("65536", 0, 65535), std::nullopt);
    EXPECT_EQ(toDecimal("-1", 0, 65535), std::nullopt);
}

TEST(Frames, RamReadAnswerGivesValueAndError)
{
    const QByteArray answer = hex("02 37 01 31323334 01 46 01 4c");
    // The answer to RamRead carries the sequence, then the value, then the error flag.
    EXPECT_EQ(encodeAnswer(7, {"1234", "F"}), answer);

    const Frame frame = parseAnswer(Command::RamRead, answer);
    ASSERT_TRUE(frame.complete);
    EXPECT_EQ(checkAnswer(frame, Command::RamRead, 7), AnswerCheck::Valid);
    EXPECT_EQ(frame.field(1), "1234");
    // Field 0 is the sequence, so the value is field 1 and the flag is field 2.
    EXPECT_EQ(errorFromFlag(frame.field(2)), 0);
}

TEST(Frames, ChecksumSumsOfOneAndTwoBecomeThree)
{
    // These numbers imply a byte sum modulo 256 in which results of 1 and 2 become 3. For example,
    // 0x02 + 0xff = 0x101 leaves 1, giving 3, and 0x02 + 0xff + 0x01 leaves 2, also giving 3. 0x02
    // + 0xfe leaves 0, 0x02 + 0x01 is already 3, and 0x02 + 0x02 stays 4.
    EXPECT_EQ(checksumOf(hex("02 ff")), 3);
    EXPECT_EQ(checksumOf(hex("02 ff 01")), 3);
    EXPECT_EQ(checksumOf(hex("02 fe")), 0);
    EXPECT_EQ(checksumOf(hex("02 01")), 3);
    EXPECT_EQ(checksumOf(hex("02 02")), 4);

    // STX "0" SOH x SOH sums to 0x34 + x: 0xcd and 0xce make 1 and 2.
    for (const char byte : {'\xcd', '\xce'}) {
        const QByteArray frame = encodeAnswer(0, {QByteArray(1, byte)});
        // The checksum byte is last, and it must read 3 for both sums.
        EXPECT_EQ(frame.back(), '\x03');
        FrameParser parser = FrameParser::forAnswers(Command::RamWrite);
        parser.feed(frame);
        // The parser must accept the replaced checksum, not only the raw sum.
        EXPECT_TRUE(parser.frame().checksumMatches());
    }
}

TEST(Frames, OnlyFMeansSuccess)
{
    const struct
    {
        const char *flag;
        quint16 error;
    } cases[] = {{"F", 0}, {"T", 1}, {"", 1}, {"f", 1}, {"FF", 1}, {"0", 1}};
    // Only the exact text "F" means no error. Lowercase, empty, doubled or other text all count as
    // error 1.
    for (const auto &c : cases)
        EXPECT_EQ(errorFromFlag(c.flag), c.error) << c.flag;
    // Encoding maps 0 to "F" and any other error, such as 7, to "T".
    EXPECT_EQ(errorFlag(0), "F");
    EXPECT_EQ(errorFlag(7), "T");
}

TEST(Frames, MeterExchangeRequestCountsItsSendText)
{
    // Type 840: SendText is the single byte 0x01, which is also SOH.
    const QByteArray request =
        encodeRequest(Command::TextExchange, 9, {"0", "1", "2", "1", QByteArray(1, '\x01'), "F"});
    EXPECT_EQ(request, hex("02 3230 01 39 01 30 01 31 01 32 01 31 01 01 01 46 01 b0"));

    FrameParser parser = FrameParser::forRequests();
    // The whole request is consumed even though its text byte equals SOH. The preceding field "1"
    // gives the text's length, so the parser takes that byte as data rather than as a separator.
    EXPECT_EQ(parser.feed(request), request.size());
    ASSERT_TRUE(parser.hasFrame());
    const Frame frame = parser.frame();
    EXPECT_TRUE(frame.checksumMatches());
    EXPECT_EQ(frame.command(), Command::TextExchange);
    EXPECT_EQ(frame.sequence(), 9);
    // fields() also returns the command and sequence fields in front of the request's own fields.
    EXPECT_EQ(frame.fields(),
              (QList<QByteArray>{"20", "9", "0", "1", "2", "1", QByteArray(1, '\x01'), "F"}));
}

TEST(Frames, TextExchangeAnswerCountsItsData)
{
    const QByteArray data = hex("01 02 41 01 02");
    // The count field "5" matches the five data bytes. Those bytes include SOH and STX values that
    // must stay inside field 2.
    const QByteArray answer = hex("02 39 01 35 01 0102410102 01 46 01 46 01 48");
    EXPECT_EQ(encodeAnswer(9, {"5", data, "F", "F"}), answer);

    const Frame frame = parseAnswer(Command::TextExchange, answer);
    ASSERT_TRUE(frame.complete);
    EXPECT_EQ(checkAnswer(frame, Command::TextExchange, 9), AnswerCheck::Valid);
    EXPECT_EQ(frame.field(2), data);
    EXPECT_EQ(frame.field(3), "F");
    EXPECT_EQ(frame.field(4), "F");
}

TEST(Frames, AnswersSurviveSplitReadsAndLeadingGarbage)
{
    const QByteArray answer = encodeAnswer(9, {"3", hex("02 01 02"), "T", "F"});
    FrameParser parser = FrameParser::forAnswers(Command::TextExchange);
    // Bytes before a frame start are discarded, but they are still reported as used so the caller
    // can drop them.
    EXPECT_EQ(parser.feed("noise\x01"), 6);
    for (const char byte : answer) {
        EXPECT_FALSE(parser.hasFrame());
        // Each byte fed alone is consumed, and no frame appears before the last one.
        EXPECT_EQ(parser.feed(QByteArrayView(&byte, 1)), 1);
    }
    ASSERT_TRUE(parser.hasFrame());
    EXPECT_EQ(checkAnswer(parser.frame(), Command::TextExchange, 9), AnswerCheck::Valid);
    EXPECT_EQ(parser.frame().field(2), hex("02 01 02"));
    EXPECT_EQ(errorFromFlag(parser.frame().field(3)), 1);
}

TEST(Frames, ParsingStopsAfterAFrameSoTheNextOneCanFollow)
{
    const QByteArray late = encodeAnswer(6, {"0", "T"});
    const QByteArray current = encodeAnswer(7, {"55", "F"});
    const QByteArray data = late + current;

    FrameParser parser = FrameParser::forAnswers(Command::RamRead);
    // feed stops right after the first complete frame, so the second frame's bytes remain with the
    // caller. A sequence of 6 where 7 is expected is judged Late, not Failed.
    EXPECT_EQ(parser.feed(data), late.size());
    EXPECT_EQ(checkAnswer(parser.frame(), Command::RamRead, 7), AnswerCheck::Late);
    // next() must be called before feeding again. Only then does the parser start on the following
    // frame.
    parser.next();
    EXPECT_EQ(parser.feed(QByteArrayView(data).sliced(late.size())), current.size());
    EXPECT_EQ(checkAnswer(parser.frame(), Command::RamRead, 7), AnswerCheck::Valid);
    EXPECT_EQ(parser.frame().field(1), "55");
}

TEST(Frames, AFrameCutOffByTheNextStxIsForgotten)
{
    const QByteArray whole = encodeAnswer(7, {"12", "F"});
    FrameParser parser = FrameParser::forAnswers(Command::RamRead);
    // The four bytes of an unfinished frame are abandoned when the next STX arrives, and the
    // complete frame behind them is parsed.
    parser.feed(whole.first(4) + whole);
    ASSERT_TRUE(parser.hasFrame());
    EXPECT_EQ(checkAnswer(parser.frame(), Command::RamRead, 7), AnswerCheck::Valid);
}

TEST(Frames, AnswerChecks)
{
    QByteArray badChecksum = encodeAnswer(7, {"12", "F"});
    // Raising the final byte by one spoils the checksum without changing any field.
    badChecksum.back() = static_cast<char>(badChecksum.back() + 1);
    const struct
    {
        const char *name;
        Command command;
        QByteArray data;
        AnswerCheck check;
    } cases[] = {
        {"valid", Command::RamRead, encodeAnswer(7, {"12", "F"}), AnswerCheck::Valid},
        {"negative value", Command::RamRead, encodeAnswer(7, {"-3", "F"}), AnswerCheck::Valid},
        {"other sequence", Command::RamRead, encodeAnswer(6, {"12", "F"}), AnswerCheck::Late},
        {"bad checksum", Command::RamRead, badChecksum, AnswerCheck::Failed},
        {"value not a number", Command::RamRead, encodeAnswer(7, {"1x", "F"}), AnswerCheck::Failed},
        {"empty value", Command::EEPromRead, encodeAnswer(7, {"", "F"}), AnswerCheck::Failed},
        {"handle 99", Command::OpenBus, encodeAnswer(7, {"99"}), AnswerCheck::Valid},
        {"handle 100", Command::OpenBus, encodeAnswer(7, {"100"}), AnswerCheck::Failed},
        {"handle -1", Command::OpenBus, encodeAnswer(7, {"-1"}), AnswerCheck::Failed},
        {"time-out not a number", Command::GetTimeOut, encodeAnswer(7, {""}), AnswerCheck::Failed},
        {"texts are not numbers", Command::Enquiry, encodeAnswer(7, {"KIVO 1.2", "F"}),
         AnswerCheck::Valid},
        {"count not a number", Command::TextExchange, encodeAnswer(7, {"x", "", "F", "F"}),
         AnswerCheck::Failed},
        // Numbers that do not fit their fields.
        {"handle of 20 digits", Command::OpenBus, encodeAnswer(7, {"12345678901234567890"}),
         AnswerCheck::Failed},
        {"value of 20 digits", Command::RamRead, encodeAnswer(7, {"12345678901234567890", "F"}),
         AnswerCheck::Failed},
        {"value 65536", Command::RamRead, encodeAnswer(7, {"65536", "F"}), AnswerCheck::Failed},
        {"value -32769", Command::EEPromRead, encodeAnswer(7, {"-32769", "F"}),
         AnswerCheck::Failed},
        {"value 65535", Command::EEPromRead, encodeAnswer(7, {"65535", "F"}), AnswerCheck::Valid},
        {"time-out beyond 32 bits", Command::GetTimeOut, encodeAnswer(7, {"2147483648"}),
         AnswerCheck::Failed},
    };
    // Every case parses to a complete frame, so each Failed comes from checkAnswer's field checks
    // or checksum, not from the parser. Handles pass at 99 and fail at 100 and -1. RamRead and
    // EEPromRead values pass at -3 and 65535 and fail at 65536 and -32769. A time-out of
    // 2147483648, one past the 32-bit signed limit, fails.
    for (const auto &c : cases) {
        const Frame frame = parseAnswer(c.command, c.data);
        EXPECT_TRUE(frame.complete) << c.name;
        EXPECT_EQ(checkAnswer(frame, c.command, 7), c.check) << c.name;
    }
}

TEST(Frames, SequenceIsComparedAsEightBits)
{
    // The answer is built by hand so that the sequence can be 263, which does not fit in one byte.
    // 263 modulo 256 is 7, so it matches 7 and is Late against 8.
    QByteArray answer = QByteArray("\x02") + "263\x01" + "F\x01";
    answer += static_cast<char>(checksumOf(answer));
    const Frame frame = parseAnswer(Command::RamWrite, answer);
    EXPECT_EQ(checkAnswer(frame, Command::RamWrite, 7), AnswerCheck::Valid);
    EXPECT_EQ(checkAnswer(frame, Command::RamWrite, 8), AnswerCheck::Late);
}

TEST(Frames, RequestsOfUnknownCommandsEndAfterTheirSequenceNumber)
{
    FrameParser parser = FrameParser::forRequests();
    const QByteArray unknown = QByteArray("\x02") + "99\x01" + "12\x01" + "rest\x01";
    const QByteArray known = encodeRequest(Command::Enquiry, 13, {"0", "1", "2"});
    const QByteArray data = unknown + "\x7f" + known;

    // The unknown command "99" ends its frame after the sequence "12". Its checksum therefore
    // cannot match, and command() gives nothing. The remaining "rest" bytes and 0x7f are skipped
    // as garbage until the next STX.
    qsizetype used = parser.feed(data);
    ASSERT_TRUE(parser.hasFrame());
    EXPECT_TRUE(parser.frame().unknownCommand);
    EXPECT_FALSE(parser.frame().checksumMatches());
    EXPECT_EQ(parser.frame().sequence(), 12);
    EXPECT_FALSE(parser.frame().command());

    parser.next();
    // used adds up what both feeds consumed, and it must cover all of data.
    used += parser.feed(QByteArrayView(data).sliced(used));
    EXPECT_EQ(used, data.size());
    ASSERT_TRUE(parser.hasFrame());
    EXPECT_TRUE(parser.frame().checksumMatches());
    EXPECT_EQ(parser.frame().command(), Command::Enquiry);
    EXPECT_EQ(parser.frame().fields(), (QList<QByteArray>{"26", "13", "0", "1", "2"}));
}

TEST(Frames, EveryCommandRoundTripsThroughTheRequestParser)
{
    const Command commands[] = {
        Command::OpenBus,          Command::CloseBus,     Command::SetTimeOut,
        Command::GetTimeOut,       Command::SetRepeats,   Command::SetCommFormat,
        Command::SetBusCommFormat, Command::TextExchange, Command::RamRead,
        Command::RamWrite,         Command::EEPromRead,   Command::MemoryWrite,
        Command::MemTextExchange,  Command::Enquiry,
    };
    for (const Command command : commands) {
        // Each command gets exactly requestFieldCount fields, all set to "1". For TextExchange,
        // the counted text at index 4 is set to an STX byte, which the count "1" keeps inside the
        // field.
        QList<QByteArray> fields(requestFieldCount(command), "1");
        if (command == Command::TextExchange)
            fields[4] = QByteArray(1, '\x02');
        const QByteArray request = encodeRequest(command, 200, fields);
        FrameParser parser = FrameParser::forRequests();
        // Two copies are fed, but only the first is consumed, because parsing stops after one
        // frame.
        EXPECT_EQ(parser.feed(request + request), request.size());
        ASSERT_TRUE(parser.hasFrame());
        EXPECT_TRUE(parser.frame().checksumMatches());
        EXPECT_EQ(parser.frame().command(), command);
        EXPECT_EQ(parser.frame().fields().mid(2), fields);
    }
}

TEST(Frames, OversizedCountsMakeTheFrameInvalid)
{
    // A count of 70000 with only two data bytes sets badCount, and checkAnswer then reports
    // Failed.
    const Frame frame =
        parseAnswer(Command::TextExchange, encodeAnswer(7, {"70000", "ab", "F", "F"}));
    EXPECT_TRUE(frame.badCount);
    EXPECT_EQ(checkAnswer(frame, Command::TextExchange, 7), AnswerCheck::Failed);
}

TEST(Frames, FailureAnswersReadAsFailures)
{
    // OpenBus and GetTimeOut answers carry no error flag, so their failure fields must themselves
    // be judged Failed.
    for (const Command command : {Command::OpenBus, Command::GetTimeOut}) {
        const Frame frame = parseAnswer(command, encodeAnswer(4, failureAnswerFields(command)));
        EXPECT_EQ(checkAnswer(frame, command, 4), AnswerCheck::Failed) << static_cast<int>(command);
    }
    for (const Command command :
         {Command::TextExchange, Command::RamRead, Command::EEPromRead, Command::RamWrite,
          Command::MemoryWrite, Command::Enquiry, Command::MemTextExchange}) {
        // For the other commands, the failure answer ends with a flag that reads as error 1.
        const Frame frame = parseAnswer(command, encodeAnswer(4, failureAnswerFields(command)));
        EXPECT_EQ(errorFromFlag(frame.fields().last()), 1) << static_cast<int>(command);
    }
}

TEST(Frames, PlainTextsEndAtNulAndLoseFrameBytes)
{
    // plainText drops the SOH and STX bytes and stops at the first NUL.
    EXPECT_EQ(plainText(QByteArrayView("CO\x01M1\x02", 6)), "COM1");
    EXPECT_EQ(plainText(QByteArrayView("AB\0CD", 5)), "AB");
}
