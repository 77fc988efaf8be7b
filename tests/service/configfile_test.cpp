/*
 * Checks ConfigFile, which copies a module's parameters between the bus and a text file. A file
 * holds sections: R for RAM or P for EEPROM, a four-digit hex start address and a line end, then
 * hex values followed by spaces, with a line end after every sixteenth. Loading writes the values
 * to another module: parameters 0, 1 and 18 are held back to the end, 17 is not written, and 18 is
 * cleared first and then restored. A section at 0x80 without 17 also writes 0 to 17. The tests
 * also cover the checks on parameter-number and address-range fields.
 */
#include "access/kivosystem.h"
#include "access/recordingbus.h"
#include "access/simulatedbus.h"
#include "service/configfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using ConfigFile::Memory;

QByteArray contents(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives "<missing>", which no expected content equals.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A simulated module at 0.1 whose RAM parameter p holds p * 3 + 1 and an empty one at 0.2, on
// an open port.
class ConfigFileTest : public testing::Test
{
protected:
    // system is built on bus, which is declared before it and so is constructed first.
    ConfigFileTest()
        : system(bus)
    {
        // Module 0.1 holds p * 3 + 1 in parameters 0 to 299; for example, parameter 16 is 49,
        // written as "0031".
        for (quint16 p = 0; p < 300; ++p)
            bus.setRamValue(0, 1, p, quint16(p * 3 + 1));
        // Setting parameter 18 makes module 0.2 exist on the bus as a load target.
        bus.setRamValue(0, 2, 18, 0);
        // handle is obtained after the bus is filled, and every request in this fixture uses it.
        handle = system.InitKivoBusList(QStringLiteral("COM1"), 4800, {}, 0, 0);
    }

    ConfigFile::Outcome save(quint16 start, quint16 stop, bool append = false,
                             Memory memory = Memory::Ram)
    {
        ConfigFile::Request request;
        request.handle = handle;
        request.memory = memory;
        request.group = 0;
        request.station = 1;
        request.start = start;
        request.stop = stop;
        return ConfigFile::save(system, request, path, append);
    }

    QTemporaryDir dir;
    // dir is declared before path and so is constructed first, which filePath needs.
    QString path = dir.filePath(QStringLiteral("module.cfg"));
    SimulatedBus bus{QJsonObject{}};
    TKivoSystemType system;
    qint32 handle = -1;
};

TEST_F(ConfigFileTest, SavesSectionsWithALineEndAfterEvery16thValue)
{
    const struct
    {
        quint16 start;
        quint16 stop;
        QByteArray bytes;
    } cases[] = {
        {0x10, 0x10, "R0010\r\n0031 "},
        {0, 2, "R0000\r\n0001 0004 0007 "},
        {0, 15,
         "R0000\r\n0001 0004 0007 000A 000D 0010 0013 0016 0019 001C 001F 0022 0025 0028 002B "
         "002E \r\n"},
        {0, 16,
         "R0000\r\n0001 0004 0007 000A 000D 0010 0013 0016 0019 001C 001F 0022 0025 0028 002B "
         "002E \r\n0031 "},
    };
    for (const auto &c : cases) {
        const ConfigFile::Outcome outcome = save(c.start, c.stop);
        EXPECT_TRUE(outcome.ok);
        EXPECT_EQ(outcome.values, c.stop - c.start + 1);
        // Each save without append replaces the file, so only the current case's section is
        // compared.
        EXPECT_EQ(contents(path), c.bytes);
    }
    bus.setEEPromValue(0, 1, 0x200, 0xBEEF);
    // EEPROM sections start with P instead of R.
    EXPECT_TRUE(save(0x200, 0x200, false, Memory::EEProm).ok);
    EXPECT_EQ(contents(path), "P0200\r\nBEEF ");
}

TEST_F(ConfigFileTest, AppendedSectionBeginsOnTheLineOfTheLastValue)
{
    ASSERT_TRUE(save(0, 2).ok);
    bus.setEEPromValue(0, 1, 0x20, 0xABCD);
    ASSERT_TRUE(save(0x20, 0x20, true, Memory::EEProm).ok);
    // The appended section starts right after "0007 ", since the first section ended in the middle
    // of a line.
    EXPECT_EQ(contents(path), "R0000\r\n0001 0004 0007 P0020\r\nABCD ");

    // Both sections are loaded into another module.
    const ConfigFile::Outcome outcome = ConfigFile::load(system, handle, 0, 2, path);
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(bus.ramValue(0, 2, 0), 1);
    EXPECT_EQ(bus.ramValue(0, 2, 1), 4);
    EXPECT_EQ(bus.ramValue(0, 2, 2), 7);
    EXPECT_EQ(bus.eepromValue(0, 2, 0x20), 0xABCD);

    // A default Request is enough here, because appending to a file that does not exist fails.
    EXPECT_FALSE(ConfigFile::save(system, {}, dir.filePath(QStringLiteral("none.cfg")), true).ok)
        << "appending needs an existing file";
}

TEST_F(ConfigFileTest, ASilentModuleEndsTheSaveKeepingWhatWasWritten)
{
    ConfigFile::Request request;
    request.handle = handle;
    request.station = 7;
    bus.setRamValue(0, 7, 0, 5);
    EXPECT_TRUE(ConfigFile::save(system, request, path, false).ok);
    // The module falls silent after a first save that worked, so the second save truncates the
    // file and writes the header before its first read fails.
    bus.setSilent(0, 7, true);
    const ConfigFile::Outcome outcome = ConfigFile::save(system, request, path, false);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.message, QStringLiteral("Module is Silent"));
    EXPECT_EQ(contents(path), "R0000\r\n") << "the file was emptied and the section begun";
}

TEST_F(ConfigFileTest, ProgressRunsToAHundred)
{
    QList<int> steps;
    ConfigFile::Request request;
    request.handle = handle;
    request.stop = 199;
    // The callback receives percentages, which must not go down and must end at 100.
    ConfigFile::save(system, request, path, false, [&](int percent) { steps.append(percent); });
    ASSERT_FALSE(steps.isEmpty());
    EXPECT_EQ(steps.last(), 100);
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));

    steps.clear();
    // This loads the 200 values just saved into module 0.2.
    ConfigFile::load(system, handle, 0, 2, path, [&](int percent) { steps.append(percent); });
    EXPECT_EQ(steps.last(), 100);
}

TEST_F(ConfigFileTest, RefusesAFileThatDoesNotBeginWithASectionLetter)
{
    // A line end first, a space first, an unknown letter and an empty file are each refused
    // without any bus transfer, so the type check comes before the bus is used.
    for (const QByteArray &bytes : {QByteArray("\r\nR0000\r\n0001 "), QByteArray(" R0000"),
                                    QByteArray("X0000\r\n0001 "), QByteArray()}) {
        writeFile(path, bytes);
        bus.resetTransferCount();
        const ConfigFile::Outcome outcome = ConfigFile::load(system, handle, 0, 2, path);
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.message, QStringLiteral("Wrong File Type")) << bytes.constData();
        EXPECT_EQ(bus.transferCount(), 0);
    }
    // Lower case is accepted, and the address needs no line end after it; the single value goes to
    // parameter 5.
    writeFile(path, "r0005 0001");
    EXPECT_TRUE(ConfigFile::load(system, handle, 0, 2, path).ok) << "lower case letters too";
    EXPECT_EQ(bus.ramValue(0, 2, 5), 1);
    // A file that does not exist also fails.
    EXPECT_FALSE(ConfigFile::load(system, handle, 0, 2, dir.filePath(QStringLiteral("x"))).ok);
}

TEST_F(ConfigFileTest, DigitGroupsGoOnAcrossOtherCharacters)
{
    writeFile(path, "P00-20\r\n1a2b ,c3\nD4 ffff");
    // Each value is the next four hex digits, whatever lies between them. "00-20" gives address
    // 0x20, and "c3", a newline and "D4" give 0xC3D4.
    ASSERT_TRUE(ConfigFile::load(system, handle, 0, 2, path).ok);
    EXPECT_EQ(bus.eepromValue(0, 2, 0x20), 0x1A2B);
    EXPECT_EQ(bus.eepromValue(0, 2, 0x21), 0xC3D4);
    EXPECT_EQ(bus.eepromValue(0, 2, 0x22), 0xFFFF);
}

// The bus operations of a loading, as "ramWrite 18 0".
QStringList operations(const RecordingBus &recording)
{
    // Only reads and writes are kept: for a write, words 4 and 5, which are the parameter and
    // value in the expected strings; for a read, word 4.
    QStringList result;
    for (const QString &call : recording.calls) {
        const QStringList words = call.split(u' ');
        if (words[0] == QLatin1String("ramWrite") || words[0] == QLatin1String("memoryWrite"))
            result.append(words[0] + u' ' + words[4] + u' ' + words[5]);
        else if (words[0] == QLatin1String("ramRead") || words[0] == QLatin1String("eepromRead"))
            result.append(words[0] + u' ' + words[4]);
    }
    return result;
}

TEST(ConfigFileLoad, WritesParameters0_1_And18LastAndNever17)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("all.cfg"));
    QList<quint16> values;
    // 21 values, 0x100 + p for parameters 0 to 20, so the file holds 17 and 18.
    for (quint16 p = 0; p <= 20; ++p)
        values.append(quint16(0x100 + p));
    writeFile(path, ConfigFile::sectionText(Memory::Ram, 0, values));

    RecordingBus recording;
    // Parameter 18 reads 0x2F before the load.
    recording.values.insert(18, 0x2F);
    TKivoSystemType system(recording);
    const qint32 handle = system.InitKivoBusList(QStringLiteral("COM1"), 4800, {}, 0, 0);
    // Clearing calls drops the traffic of InitKivoBusList.
    recording.calls.clear();
    const ConfigFile::Outcome outcome = ConfigFile::load(system, handle, 0, 3, path);
    EXPECT_TRUE(outcome.ok);

    // Trace: 18 is read and cleared, then 2 to 16 are written, 17 is skipped, then 19 and 20. 18
    // is then written with the file's 0x112 instead of the 0x2F read, and 0 and 1 come last.
    QStringList expected{QStringLiteral("ramRead 18"), QStringLiteral("ramWrite 18 0")};
    for (int p = 2; p <= 16; ++p)
        expected.append(QStringLiteral("ramWrite %1 %2").arg(p).arg(0x100 + p));
    expected << QStringLiteral("ramWrite 19 %1").arg(0x113)
             << QStringLiteral("ramWrite 20 %1").arg(0x114)
             << QStringLiteral("ramWrite 18 %1").arg(0x112)
             << QStringLiteral("ramWrite 0 %1").arg(0x100)
             << QStringLiteral("ramWrite 1 %1").arg(0x101);
    EXPECT_EQ(operations(recording), expected);
}

TEST(ConfigFileLoad, ClearsAndRestoresParameter18AroundASectionWithoutIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("part.cfg"));
    // Nine values from parameter 2 cover 2 to 10, so the file has no 18.
    writeFile(path, ConfigFile::sectionText(Memory::Ram, 2, {2, 3, 4, 5, 6, 7, 8, 9, 10}));

    const struct
    {
        quint16 guard;
        quint16 restored;
    } cases[] = {{0x2C, 0x21}, {0x20, 0x20}, {0x01, 0x01}, {0xFFD0, 0x00}, {0x08, 0x01}};
    for (const auto &c : cases) {
        RecordingBus recording;
        recording.values.insert(18, c.guard);
        TKivoSystemType system(recording);
        const qint32 handle = system.InitKivoBusList(QStringLiteral("COM1"), 4800, {}, 0, 0);
        recording.calls.clear();
        EXPECT_TRUE(ConfigFile::load(system, handle, 0, 3, path).ok);
        const QStringList ops = operations(recording);
        // The count is the read and clearing of 18, nine writes and the restore.
        ASSERT_EQ(ops.size(), 2 + 9 + 1);
        EXPECT_EQ(ops[1], QStringLiteral("ramWrite 18 0"));
        EXPECT_EQ(ops[2], QStringLiteral("ramWrite 2 2"));
        EXPECT_EQ(ops.last(), QStringLiteral("ramWrite 18 %1").arg(c.restored));
        EXPECT_FALSE(ops.join(u',').contains(QLatin1String("ramWrite 17")));
    }
}

TEST(ConfigFileLoad, AProgramSectionClearsParameter17UnlessTheFileHasIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plc.cfg"));
    const auto lastOperations = [&](const QByteArray &file) {
        writeFile(path, file);
        RecordingBus recording;
        TKivoSystemType system(recording);
        const qint32 handle = system.InitKivoBusList(QStringLiteral("COM1"), 4800, {}, 0, 0);
        recording.calls.clear();
        EXPECT_TRUE(ConfigFile::load(system, handle, 0, 3, path).ok);
        // mid(2) drops the read and the clearing of 18, so each list starts with the file's
        // values.
        return operations(recording).mid(2);
    };
    EXPECT_EQ(lastOperations("R0080\r\n0005 0006 "),
              QStringList({"ramWrite 128 5", "ramWrite 129 6", "ramWrite 17 0", "ramWrite 18 0"}));
    // With a value for 17 in the file, neither that value nor a 0 is written to 17.
    EXPECT_EQ(lastOperations("R0011\r\n0009 R0080\r\n0005 "),
              QStringList({"ramWrite 128 5", "ramWrite 18 0"}));
    EXPECT_EQ(
        lastOperations("P0000\r\n0001 0002 0003 "),
        QStringList({"memoryWrite 2 3", "ramWrite 18 0", "memoryWrite 0 1", "memoryWrite 1 2"}))
        << "held-back values go to the memory of their section";
}

// A module that stops answering writes after a number of them.
struct FailingModule : RecordingBus
{
    int writesLeft = 0;
    void ramWrite(qint32 h, quint16 g, quint16 s, quint16 p, quint16 v, quint16 &e) override
    {
        // The post-decrement lets exactly writesLeft writes through, then every later write
        // returns error 1.
        if (writesLeft-- > 0) {
            RecordingBus::ramWrite(h, g, s, p, v, e);
            return;
        }
        e = 1;
    }
};

TEST(ConfigFileLoad, ASilentModuleEndsTheLoadingSayingHowFarItGot)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("module.cfg"));
    writeFile(path, ConfigFile::sectionText(Memory::Ram, 2, {2, 3, 4}));

    // Parameter 18 is cleared and parameter 2 written; then the module falls silent.
    FailingModule module;
    // Two writes pass, the clearing of 18 and parameter 2, so parameter 3 fails; values is 1 and
    // 18 is not restored.
    module.writesLeft = 2;
    module.values.insert(18, 0x21);
    TKivoSystemType system(module);
    const qint32 handle = system.InitKivoBusList(QStringLiteral("COM1"), 4800, {}, 0, 0);
    const ConfigFile::Outcome outcome = ConfigFile::load(system, handle, 0, 3, path);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.message, QStringLiteral("Module is Silent"));
    EXPECT_EQ(outcome.values, 1);
    EXPECT_TRUE(outcome.detail.contains(QLatin1String("RAM parameter 3")))
        << outcome.detail.toStdString();
    EXPECT_EQ(module.values.value(18), 0) << "parameter 18 stays cleared";
}

TEST(ConfigFileLoad, AModuleWhoseParameter18CannotBeReadIsNotWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("module.cfg"));
    writeFile(path, ConfigFile::sectionText(Memory::Ram, 2, {2, 3, 4}));
    RecordingBus module;
    // The first read, of parameter 18, fails, so loading ends before any write.
    module.readError = 1;
    TKivoSystemType system(module);
    const qint32 handle = system.InitKivoBusList(QStringLiteral("COM1"), 4800, {}, 0, 0);
    const ConfigFile::Outcome outcome = ConfigFile::load(system, handle, 0, 3, path);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.message, QStringLiteral("Module is Silent"));
    EXPECT_TRUE(module.callsOf(QStringLiteral("ramWrite")).isEmpty());
}

TEST(ConfigFileFields, ParameterNumbersAreDecimalOrDollarHexadecimalUpTo0xFFF)
{
    const struct
    {
        const char *text;
        const char *error;
    } cases[] = {
        {"0", ""},
        {"4095", ""},
        {"$0FFF", ""},
        {"$100", ""},
        {"4096", "Value out of range (0-$FFF)"},
        {"$1000", "Value out of range (0-$FFF)"},
        {"65536", "Value out of range (0-$FFF)"},
        {"-1", "Value out of range (0-$FFF)"},
        {"", "Illegal input"},
        {"12a", "Illegal input"},
        {"$", "Illegal input"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ConfigFile::parameterFieldError(QLatin1String(c.text)), QLatin1String(c.error))
            << c.text;

    // $10 and 16 are both 16, so a stop equal to the start passes; only $1F below $20 is refused.
    EXPECT_EQ(ConfigFile::rangeError(QStringLiteral("$10"), QStringLiteral("16")), QString());
    EXPECT_EQ(ConfigFile::rangeError(QStringLiteral("x"), QStringLiteral("1")),
              QStringLiteral("Illegal Start Module Address"));
    EXPECT_EQ(ConfigFile::rangeError(QStringLiteral("1"), QStringLiteral("")),
              QStringLiteral("Illegal Stop Module Address"));
    EXPECT_EQ(ConfigFile::rangeError(QStringLiteral("$20"), QStringLiteral("$1F")),
              QStringLiteral("Stop Module Address must be greater than Start ModuleAddress"));
}

} // namespace
