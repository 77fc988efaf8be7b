/*
 * Runs the pkpage tool as its own process and checks three commands: build compiles a text page
 * into a page file, dump writes a page file back as text, and check lists a page's read errors.
 * Each test judges only the exit status, standard output and standard error, and looks at any file
 * the tool leaves behind. Status 0 means success, 1 a failure reported with a message, and 2 wrong
 * arguments reported with the usage text. Input files are written into a QTemporaryDir, some built
 * through TextForm and PageFile and one assembled byte by byte with StreamWriter.
 */
#include "page/streamformat.h"
#include "page/textform.h"
#include "support/testseams.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// exitCode stays -1 when the process does not finish in time or does not exit normally.
struct ToolRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Waits up to 30 seconds. If the process does not finish by then, the returned run has status -1
// and empty output.
ToolRun pkpage(const QStringList &arguments)
{
    QProcess process;
    process.start(binPath(QStringLiteral("pkpage")), arguments);
    ToolRun run;
    if (!process.waitForFinished(30000))
        return run;
    // A crash counts as -1, so it can never pass for a successful exit 0.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Gives an empty array when the file cannot be opened.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// build, then dump, then build again must reproduce the first page file byte for byte, so dump has
// to write out everything build stored.
TEST(PkPage, BuildDumpAndBuildAgainGiveTheSameBytes)
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.dff"));
    const QString text = dir.filePath(QStringLiteral("page.txt"));
    const QString second = dir.filePath(QStringLiteral("second.dff"));

    ASSERT_EQ(pkpage({QStringLiteral("build"), testDataPath(QStringLiteral("pages/twofaults.txt")),
                      QStringLiteral("-o"), first})
                  .exitCode,
              0);
    const ToolRun dump = pkpage({QStringLiteral("dump"), first});
    ASSERT_EQ(dump.exitCode, 0) << dump.err.toStdString();
    // Dump output starts with the root object line and uses CR LF line endings.
    EXPECT_TRUE(dump.out.startsWith("object KIVOForm1: TKIVOForm\r\n"));
    QFile textFile(text);
    ASSERT_TRUE(textFile.open(QIODevice::WriteOnly));
    textFile.write(dump.out);
    textFile.close();
    ASSERT_EQ(pkpage({QStringLiteral("build"), text, QStringLiteral("-o"), second}).exitCode, 0);
    EXPECT_EQ(readAll(first), readAll(second));
    // The header names the root class in upper case.
    EXPECT_EQ(readAll(first).mid(3, 10), QByteArray("TKIVOFORM\0", 10));
}

TEST(PkPage, CheckPrintsEveryReadErrorInStreamOrder)
{
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("page.dff"));
    ASSERT_EQ(pkpage({QStringLiteral("build"), testDataPath(QStringLiteral("pages/twofaults.txt")),
                      QStringLiteral("-o"), page})
                  .exitCode,
              0);
    // check exits 0 even though it found read errors. It prints each error on standard output in
    // the order the stream holds them, so reading carries on past an unknown property and past an
    // unknown class.
    const ToolRun check = pkpage({QStringLiteral("check"), page});
    EXPECT_EQ(check.exitCode, 0);
    EXPECT_EQ(check.out, QByteArray("Error reading Container1.Bevel: Property does not exist\n"
                                    "Class TSomethingNew not found\n"
                                    "Error reading Item1.Colour: Property does not exist\n"));
}

TEST(PkPage, CheckOfAnUnreadableFileFailsWithTheMessage)
{
    QTemporaryDir dir;
    const QString bare = dir.filePath(QStringLiteral("bare.dff"));
    QFile file(bare);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The form is written through serializeStream rather than serialize, unlike the file at 333.
    // check rejects it with status 1, prints nothing on standard output and names the stream
    // format on standard error.
    file.write(PageFile::serializeStream(TextForm::fromText("object KIVOForm1: TKIVOForm\nend\n")));
    file.close();

    const ToolRun bareRun = pkpage({QStringLiteral("check"), bare});
    EXPECT_EQ(bareRun.exitCode, 1);
    EXPECT_TRUE(bareRun.out.isEmpty());
    EXPECT_TRUE(bareRun.err.contains("Invalid stream format")) << bareRun.err.toStdString();

    // A file that does not exist also fails with status 1, and some message is required but its
    // text is not checked.
    const ToolRun missing =
        pkpage({QStringLiteral("check"), dir.filePath(QStringLiteral("none.dff"))});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_FALSE(missing.err.isEmpty());

    QFile truncated(dir.filePath(QStringLiteral("cut.dff")));
    ASSERT_TRUE(truncated.open(QIODevice::WriteOnly));
    // chopped(3) drops the last three bytes of a complete page file, so reading runs out before
    // the end of the stream.
    truncated.write(PageFile::serialize(
                        TextForm::fromText("object KIVOForm1: TKIVOForm\n Caption = 'x'\nend\n"))
                        .chopped(3));
    truncated.close();
    const ToolRun cut = pkpage({QStringLiteral("check"), truncated.fileName()});
    EXPECT_EQ(cut.exitCode, 1);
    EXPECT_TRUE(cut.err.contains("Stream read error")) << cut.err.toStdString();
}

TEST(PkPage, WrongArgumentsPrintTheUsage)
{
    // No arguments, dump without a file, an unknown command, and build with its output not given
    // after -o all exit with status 2 and print the usage.
    for (const QStringList &arguments :
         {QStringList(), QStringList{QStringLiteral("dump")},
          QStringList{QStringLiteral("fly"), QStringLiteral("x")},
          QStringList{QStringLiteral("build"), QStringLiteral("a.txt"), QStringLiteral("b.dff")}}) {
        const ToolRun run = pkpage(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.err.contains("usage: pkpage"));
    }
}

TEST(PkPage, BuildReportsASyntaxErrorWithItsLine)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("bad.txt"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("object KIVOForm1: TKIVOForm\n  Left = 1\n  Caption 'x'\nend\n");
    file.close();
    const ToolRun run = pkpage({QStringLiteral("build"), text, QStringLiteral("-o"),
                                dir.filePath(QStringLiteral("x.dff"))});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("Line 3")) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.dff"))));
}

TEST(PkPage, BuildRefusesWhatItCouldNotStoreAsWritten)
{
    QTemporaryDir dir;
    const QByteArray head = "object KIVOForm1: TKIVOForm\n";
    const struct
    {
        QByteArray text;
        const char *error;
    } cases[] = {
        {head + "  Left = -Ixyz\nend\n", "Line 2: invalid number\n"},
        {head + "  Tag = 1\n  " + QByteArray(300, 'N') + " = 1\nend\n",
         "Line 3: name longer than 255 characters\n"},
        {head + "  Tag = -$80000001\nend\n", "Line 2: invalid integer\n"},
        {head + "  Deep = " + QByteArray(30000, '(') + "\nend\n",
         "Line 2: nesting deeper than 256 levels\n"},
        {head.repeated(30000), "Line 257: nesting deeper than 256 levels\n"},
    };
    // Every case reuses the same two paths, so the exists check also shows that no earlier case
    // left a page file behind.
    for (const auto &c : cases) {
        const QString text = dir.filePath(QStringLiteral("bad.txt"));
        const QString page = dir.filePath(QStringLiteral("bad.dff"));
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.text);
        file.close();
        const ToolRun run = pkpage({QStringLiteral("build"), text, QStringLiteral("-o"), page});
        EXPECT_EQ(run.exitCode, 1) << c.error;
        // Standard error must be exactly the one message line, not merely contain it.
        EXPECT_EQ(run.err.toStdString(), c.error);
        EXPECT_FALSE(QFile::exists(page)) << c.error;
    }
}

TEST(PkPage, CheckRefusesAPageNestedDeeperThanAnyDesignedOne)
{
    // A property holding 30,000 lists inside each other.
    StreamWriter stream;
    stream.writeSignature();
    stream.writeShortString("TKIVOForm");
    stream.writeShortString("KIVOForm1");
    stream.writeShortString("Deep");
    stream.writeBytes(QByteArray(30000, '\x01') + QByteArray(30000, '\x00'));
    stream.writeBytes(QByteArray(2, '\x00'));
    // The page file wraps the stream in a header written field by field: a 0xFF byte, a 16-bit
    // value, the upper-case root class name with its terminating zero in ten bytes, another 16-bit
    // value, and the stream's length as a 32-bit integer.
    StreamWriter file;
    file.writeByte(0xFF);
    file.writeInt16(10);
    file.writeBytes(QByteArray("TKIVOFORM", 10));
    file.writeInt16(0x1030);
    // The length is taken from the finished stream so that the header matches the bytes that
    // follow it.
    file.writeInt32(static_cast<qint32>(stream.data().size()));
    file.writeBytes(stream.data());

    QTemporaryDir dir;
    QFile page(dir.filePath(QStringLiteral("deep.dff")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write(file.data());
    page.close();
    // dump reads the file the same way check does, so both must refuse the page with the same
    // single error line.
    for (const char *command : {"check", "dump"}) {
        const ToolRun run = pkpage({QLatin1String(command), page.fileName()});
        EXPECT_EQ(run.exitCode, 1) << command;
        EXPECT_EQ(run.err, QByteArray("Invalid stream format\n")) << command;
    }
}
