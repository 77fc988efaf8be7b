/*
 * Runs the pkpage executable as a separate process to render a small page on a simulated bus into
 * a PNG, then samples pixels to check that live values, silent stations and check box states reach
 * the picture. The fixture serialises the text page to page.dff and writes a bus image to bus.json
 * in a temporary directory. Each test starts the program with its own arguments and inspects the
 * exit code, the standard error text and the output file. The failure and usage cases check status
 * 1 for a bad file, status 2 for bad arguments, and that no picture is left behind.
 */
#include "page/streamformat.h"
#include "page/textform.h"
#include "support/testseams.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// pkpage render, run as the program it is: the page on the simulated bus drawn into a PNG.
namespace {

// Three controls: an edit on the answering station, one with StationAddress 2, and a check box on
// bit 2 (mask 0004) of parameter 30.
const char *const RenderPage = R"(object KIVOForm1: TKIVOForm
  Left = 0
  Top = 0
  Width = 300
  Height = 200
  Color = clBtnFace
  object LiveEdit: TPKEdit
    Left = 10
    Top = 10
    Width = 100
    KivoBus = KivoBus1
    ParameterNr = 10
    SilentColor = clRed
    NumericType = ntUnsigned
  end
  object SilentEdit: TPKEdit
    Left = 10
    Top = 50
    Width = 100
    KivoBus = KivoBus1
    StationAddress = 2
    ParameterNr = 10
    SilentColor = clRed
    NumericType = ntUnsigned
  end
  object PumpCheck: TPKCheckbox
    Left = 10
    Top = 90
    Width = 150
    Height = 20
    KivoBus = KivoBus1
    ParameterNr = 30
    ParamMaskStr = '0004'
    SilentColor = clRed
    ActiveColor = clLime
    PassiveColor = clYellow
    Caption = 'Pump'
  end
  object KivoBus1: TKivoBus
    CommPort = COM1
  end
end
)";

// Station 0.2 is silent here, and parameter 30 holds 6, so 6 & 4 sets the checked bit.
const char *const Station2Silent =
    R"({ "modules": [ { "group": 0, "station": 1, "ram": { "10": 1234, "30": 6 } },
                      { "group": 0, "station": 2, "silent": true } ] })";
// Here station 0.2 answers, and parameter 30 holds 2, so 2 & 4 = 0 leaves the bit clear.
const char *const Station2Answers =
    R"({ "modules": [ { "group": 0, "station": 1, "ram": { "10": 1234, "30": 2 } },
                      { "group": 0, "station": 2, "ram": { "10": 5 } } ] })";

struct PkPageRun
{
    int exitCode = -1;
    QString errors;
};

class RenderTest : public testing::Test
{
protected:
    RenderTest()
    {
        // The page is turned from its text form into the stream format before it is written, so
        // pkpage is given the stored file kind.
        const QByteArray file = PageFile::serialize(TextForm::fromText(RenderPage));
        write(QStringLiteral("page.dff"), file);
        write(QStringLiteral("bus.json"), Station2Silent);
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile file(path(name));
        // A failed ASSERT here ends only this helper, not the test that called it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    PkPageRun pkpage(const QStringList &arguments) const
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // KIVO_SIM is removed from the inherited environment so a value in the calling shell does
        // not reach the program. Qt draws offscreen, and messages go to standard error, where the
        // run collects them.
        environment.remove(QStringLiteral("KIVO_SIM"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("PANO_MESSAGES"), QStringLiteral("stderr"));
        process.setProcessEnvironment(environment);
        process.start(binPath(QStringLiteral("pkpage")), arguments);
        PkPageRun run;
        // After 60 s the process is killed and exitCode stays -1, which fails every status check.
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return run;
        }
        // A crash also gives -1, so it can never pass for status 0, 1 or 2.
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.errors = QString::fromLocal8Bit(process.readAllStandardError());
        return run;
    }

    // The colour inside a control, left of any text it shows.
    static QRgb inside(const QImage &image, int left, int top)
    {
        // The offset (6, 5) falls inside the frame but left of any text; masking drops the alpha
        // so plain RGB values compare.
        return image.pixel(left + 6, top + 5) & 0xFFFFFF;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(RenderTest, ThePictureShowsLiveValuesSilentColoursAndCheckedStates)
{
    const PkPageRun run = pkpage({QStringLiteral("render"), path(QStringLiteral("page.dff")),
                                  QStringLiteral("-o"), path(QStringLiteral("page.png"))});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QImage image(path(QStringLiteral("page.png")));
    ASSERT_FALSE(image.isNull());
    // No --bus is given, and the picture matches the bus.json written by the fixture: the silent
    // edit is red, and 6 & 4 makes the check box active and lime.
    EXPECT_EQ(inside(image, 10, 10), 0xFFFFFFu) << "the live edit in its normal colour";
    EXPECT_EQ(inside(image, 10, 50), 0xFF0000u) << "the silent edit in its silent colour";
    EXPECT_EQ(inside(image, 140, 90), 0x00FF00u) << "the check box in its active colour";
}

TEST_F(RenderTest, TheBusImageCanBeNamed)
{
    write(QStringLiteral("other.json"), Station2Answers);
    const PkPageRun run =
        pkpage({QStringLiteral("render"), path(QStringLiteral("page.dff")), QStringLiteral("--bus"),
                path(QStringLiteral("other.json")), QStringLiteral("--cycles"),
                QStringLiteral("20"), QStringLiteral("-o"), path(QStringLiteral("page.png"))});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QImage image(path(QStringLiteral("page.png")));
    // On the named bus station 2 answers, so the edit is white, and 2 & 4 = 0 makes the box
    // passive and yellow.
    EXPECT_EQ(inside(image, 10, 50), 0xFFFFFFu) << "station 2 answers on this bus";
    EXPECT_EQ(inside(image, 140, 90), 0xFFFF00u) << "bit 2 is off: passive colour";
}

TEST_F(RenderTest, FailuresEndWithStatusOneAndAMessage)
{
    const QString png = path(QStringLiteral("page.png"));
    struct Case
    {
        QStringList arguments;
        const char *message;
    };
    // Each case fails on a different file: a missing page, an output folder that does not exist
    // and a missing bus file. The message must name that file.
    const Case cases[] = {
        {{QStringLiteral("render"), path(QStringLiteral("missing.dff")), QStringLiteral("-o"), png},
         "missing.dff"},
        {{QStringLiteral("render"), path(QStringLiteral("page.dff")), QStringLiteral("-o"),
          path(QStringLiteral("no/such/dir/page.png"))},
         "page.png"},
        {{QStringLiteral("render"), path(QStringLiteral("page.dff")), QStringLiteral("--bus"),
          path(QStringLiteral("missing.json")), QStringLiteral("-o"), png},
         "missing.json"},
    };
    for (const Case &c : cases) {
        const PkPageRun run = pkpage(c.arguments);
        EXPECT_EQ(run.exitCode, 1) << c.message;
        EXPECT_TRUE(run.errors.contains(QLatin1String(c.message))) << run.errors.toStdString();
    }
    // None of the failing runs may leave a picture behind.
    EXPECT_FALSE(QFile::exists(png));
}

TEST_F(RenderTest, WrongArgumentsShowTheUsage)
{
    // A missing -o, a missing page and a non-numeric --cycles count each end with status 2 and the
    // usage line.
    for (const QStringList &arguments :
         {QStringList{QStringLiteral("render"), path(QStringLiteral("page.dff"))},
          QStringList{QStringLiteral("render"), QStringLiteral("-o"), QStringLiteral("x.png")},
          QStringList{QStringLiteral("render"), path(QStringLiteral("page.dff")),
                      QStringLiteral("-o"), QStringLiteral("x.png"), QStringLiteral("--cycles"),
                      QStringLiteral("many")}}) {
        const PkPageRun run = pkpage(arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.errors.contains(QLatin1String("pkpage render FILE -o PNG")));
    }
}
