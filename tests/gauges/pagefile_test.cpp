// A page with every instrument class: it loads without read errors, is stored as it was read,
// survives pkpage dump/build byte for byte, and renders on the simulated bus in the normal,
// limit, silent and overflow states.

#include "gaugepage.h"
#include "gauges/flashservice.h"
#include "gauges/gaflash.h"
#include "gauges/pkbar.h"
#include "gauges/pkclock.h"
#include "gauges/pkdial.h"
#include "gauges/pkline.h"
#include "gauges/pkmeter.h"
#include "gauges/pkrmeter.h"
#include "gauges/pkslider.h"
#include "gauges/pktank.h"
#include "gauges/pktrend.h"
#include "gauges/pkvalue.h"
#include "page/streamformat.h"
#include "page/textform.h"
#include "page/writer.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Reads a test data file whole. A missing or unreadable file gives an empty array instead of an
// error, so a missing fixture shows up as a failed load or comparison in the test that uses it.
QByteArray fixture(const QString &name)
{
    QFile file(testDataPath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// This is the single source of the first page's text. The in-process load, the pkpage build and
// the dump comparison all read this same file, so the positions computed here match the objects in
// the rendered image.
QByteArray pageText()
{
    return fixture(QStringLiteral("pages/instruments.txt"));
}

// The records without the sizes, which the self-sizing instruments take from the fonts of the
// machine.
void dropSizes(ObjectRecord &record)
{
    // Only entries named exactly Width or Height are removed. Every other property keeps its value
    // and its order, so the text comparison still checks them.
    record.properties.removeIf(
        [](const PropertyEntry &p) { return p.name == "Width" || p.name == "Height"; });
    // Recursion clears the sizes from nested objects at every depth, not just from the root.
    for (ObjectRecord &child : record.children)
        dropSizes(child);
}

// The result of one pkpage run. exitCode keeps its -1 when the run timed out or crashed, so every
// check against 0 fails in those cases.
struct ToolRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the pkpage binary synchronously with the given arguments, then returns its exit code and
// both output streams.
ToolRun pkpage(const QStringList &arguments)
{
    QProcess process;
    // The child inherits this process's environment except KIVO_SIM. The offscreen platform lets a
    // Qt program create images and fonts without a display server.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("KIVO_SIM"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("PANO_MESSAGES"), QStringLiteral("stderr"));
    process.setProcessEnvironment(environment);
    process.start(binPath(QStringLiteral("pkpage")), arguments);
    ToolRun run;
    // A run that takes longer than 60 seconds is killed and reaped, then returned with exit code
    // -1 and empty output.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // A crash is also reported as -1, because exitCode() only has meaning after a normal exit.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Both channels are read only after the process has ended; QProcess buffers them until then.
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Reads any path, such as a file pkpage wrote into the temporary directory. An unopenable file
// gives an empty array.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Loads the page in-process, checks that an object of each listed class is found under its name,
// then writes the tree back and compares the result with the fixture as text.
TEST(InstrumentsPage, LoadsWithEveryClassAndIsStoredAsItWasRead)
{
    // The page is built over a bus description with an empty modules list, which is enough to load
    // and lay out its objects.
    LivePage page(R"({ "modules": [] })");
    // On failure, the read errors are joined one per line into the assertion message.
    ASSERT_TRUE(page.load(pageText())) << page.readErrors.join(u'\n').toStdString();
    EXPECT_TRUE(page.find<TPKValue>("SupplyValue"));
    EXPECT_TRUE(page.find<TPKBar>("SupplyBar"));
    EXPECT_TRUE(page.find<TPKHBar>("LevelBar"));
    EXPECT_TRUE(page.find<TPKVBar>("FlowBar"));
    EXPECT_TRUE(page.find<TPKTank>("BufferTank"));
    EXPECT_TRUE(page.find<TPKClock>("Clock"));
    EXPECT_TRUE(page.find<TLine>("Pipe"));
    EXPECT_TRUE(page.find<TGaFlash>("Flash"));

    // The fixture parsed straight into records is the reference. The loaded page must give the
    // same records when written back through PageWriter.
    ObjectRecord stored = TextForm::fromText(pageText());
    ObjectRecord written = PageWriter::writeRoot(*page.root);
    // Both sides are turned back into text for the comparison, so a mismatch prints the two texts
    // in full and property order counts.
    dropSizes(stored);
    dropSizes(written);
    EXPECT_EQ(TextForm::toText(written).toStdString(), TextForm::toText(stored).toStdString());
}

// Builds a binary from the text, checks that it reads back without errors, dumps it and rebuilds
// from the dump. The dump must equal the source text, and the second binary must equal the first
// byte for byte.
TEST(InstrumentsPage, DumpAndBuildGiveTheSameBytes)
{
    // Every file goes into a temporary directory that is removed when the test ends.
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.dff"));
    const QString text = dir.filePath(QStringLiteral("page.txt"));
    const QString second = dir.filePath(QStringLiteral("second.dff"));
    ASSERT_EQ(
        pkpage({QStringLiteral("build"), testDataPath(QStringLiteral("pages/instruments.txt")),
                QStringLiteral("-o"), first})
            .exitCode,
        0);
    // An empty stdout from check is the evidence of no read errors; exit code 0 alone is not taken
    // as enough.
    const ToolRun check = pkpage({QStringLiteral("check"), first});
    EXPECT_EQ(check.exitCode, 0);
    EXPECT_TRUE(check.out.isEmpty()) << "no read errors: " << check.out.toStdString();
    const ToolRun dump = pkpage({QStringLiteral("dump"), first});
    ASSERT_EQ(dump.exitCode, 0);
    // The dump reproduces the fixture exactly, so the rebuild below starts from the same text as
    // the first build.
    EXPECT_EQ(dump.out, pageText());
    // The dump goes through a file, so build reads it the same way it read the fixture.
    QFile textFile(text);
    ASSERT_TRUE(textFile.open(QIODevice::WriteOnly));
    textFile.write(dump.out);
    textFile.close();
    ASSERT_EQ(pkpage({QStringLiteral("build"), text, QStringLiteral("-o"), second}).exitCode, 0);
    // Equal bytes show that build produces the same output for the same text.
    EXPECT_EQ(readAll(first), readAll(second));
}

// layout holds the page loaded in this process and is used only to locate objects. page is the
// path of the binary that pkpage builds once and then renders for each state.
class InstrumentsRender : public testing::Test
{
protected:
    void SetUp() override
    {
        // If this assertion fails, SetUp returns and gtest skips the test body, so no tool is run
        // on an unreadable page.
        ASSERT_TRUE(layout.load(pageText()));
        page = dir.filePath(QStringLiteral("instruments.dff"));
        ASSERT_EQ(
            pkpage({QStringLiteral("build"), testDataPath(QStringLiteral("pages/instruments.txt")),
                    QStringLiteral("-o"), page})
                .exitCode,
            0);
    }

    // Renders the built page against the bus file named after the state and returns the PNG. If no
    // file was written, the image is null, and each test's isNull assertion stops there.
    QImage render(const char *state)
    {
        const QString png = dir.filePath(QString::fromLatin1(state) + QStringLiteral(".png"));
        const ToolRun run =
            pkpage({QStringLiteral("render"), page, QStringLiteral("--bus"),
                    testDataPath(
                        QStringLiteral("bus/instruments/%1.json").arg(QString::fromLatin1(state))),
                    QStringLiteral("-o"), png});
        // EXPECT is used here rather than ASSERT, because gtest's fatal assertions only work in
        // functions returning void. The tool's stderr explains a failed run.
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return QImage(png);
    }

    // Where things are, from the same page laid out in this process.
    template<class T> QPoint at(const char *name, QPoint local) const
    {
        // Adds a point in the object's own coordinates to the top-left of its bounds, giving page
        // coordinates. The name must exist on the page, because the found pointer is used without
        // a check.
        return layout.find<T>(name)->BoundsRect().topLeft() + local;
    }
    QPoint valueBox() const
    {
        // The top-left pixel of the value's text area, converted to page coordinates.
        return at<TPKValue>("SupplyValue",
                            layout.find<TPKValue>("SupplyValue")->geometry().textArea.topLeft());
    }
    QPoint levelBar() const
    {
        // One pixel in from the bar rectangle's left edge, at its vertical centre; the tests
        // expect the bar's fill colour there.
        const QRect bar = layout.find<TPKHBar>("LevelBar")->BarSettings()->barRect;
        return at<TPKHBar>("LevelBar", QPoint(bar.left() + 1, bar.center().y()));
    }
    QPoint levelHighMark() const
    {
        // The centre of the high mark's bounding rectangle. This point is checked both in the
        // normal state and while the mark flashes.
        return at<TPKHBar>(
            "LevelBar",
            layout.find<TPKHBar>("LevelBar")->geometry().marks.high.boundingRect().center());
    }
    QPoint flowLowMark() const
    {
        return at<TPKVBar>(
            "FlowBar",
            layout.find<TPKVBar>("FlowBar")->geometry().marks.low.boundingRect().center());
    }
    // A fixed offset inside the tank rather than one taken from its geometry, so it depends on the
    // tank's size in the fixture.
    QPoint tankBottom() const { return at<TPKTank>("BufferTank", QPoint(80, 80)); }

    // Each check compares an exact page colour constant, not a near match.
    static qint32 colour(const QImage &image, QPoint p) { return pageColorAt(image, p.x(), p.y()); }

    // One layout over an empty bus serves every state in this fixture, so the sampled positions
    // are taken to be the same whatever the bus holds.
    LivePage layout{R"({ "modules": [] })"};
    QTemporaryDir dir;
    QString page;
};

TEST_F(InstrumentsRender, Normal)
{
    const QImage image = render("normal");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(colour(image, valueBox()), clBlack);
    EXPECT_EQ(colour(image, levelBar()), clLime);
    EXPECT_EQ(colour(image, levelHighMark()), clSilver);
    EXPECT_EQ(colour(image, tankBottom()), clLime);
}

TEST_F(InstrumentsRender, Limit)
{
    const QImage image = render("limit");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(colour(image, valueBox()), clYellow) << "80.0 above MaxVal 75";
    EXPECT_EQ(colour(image, levelBar()), clYellow) << "95 above MaxVal 90";
    EXPECT_EQ(colour(image, tankBottom()), clYellow);
}

TEST_F(InstrumentsRender, Silent)
{
    const QImage image = render("silent");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(colour(image, valueBox()), clRed);
}

TEST_F(InstrumentsRender, Overflow)
{
    const QImage image = render("overflow");
    ASSERT_FALSE(image.isNull());
    // Four flash ticks: the marks show their second colour.
    EXPECT_EQ(colour(image, levelHighMark()), clRed) << "140 above the range";
    EXPECT_EQ(colour(image, flowLowMark()), clRed) << "5 below the range from 20";
    EXPECT_EQ(colour(image, levelBar()), clYellow) << "full, and above MaxVal";
}

// --- the meters, dial, sliders and trend -----------------------------------------------------

namespace {

QByteArray page2Text()
{
    return fixture(QStringLiteral("pages/instruments2.txt"));
}

} // namespace

// The same check as for the first page, over the second page's classes.
TEST(InstrumentsPage2, LoadsWithEveryClassAndIsStoredAsItWasRead)
{
    LivePage page(R"({ "modules": [] })");
    ASSERT_TRUE(page.load(page2Text())) << page.readErrors.join(u'\n').toStdString();
    EXPECT_TRUE(page.find<TPKHMeter>("LevelMeter"));
    EXPECT_TRUE(page.find<TPKVMeter>("FlowMeter"));
    EXPECT_TRUE(page.find<TPK120Meter>("Pressure120"));
    EXPECT_TRUE(page.find<TPK180Meter>("Pressure180"));
    EXPECT_TRUE(page.find<TPK270Meter>("Supply270"));
    EXPECT_TRUE(page.find<TPKDial>("SetpointDial"));
    EXPECT_TRUE(page.find<TPKVSlider>("SetpointVSlider"));
    EXPECT_TRUE(page.find<TPKHSlider>("ValveHSlider"));
    EXPECT_TRUE(page.find<TPKTrend>("Recorder"));

    ObjectRecord stored = TextForm::fromText(page2Text());
    ObjectRecord written = PageWriter::writeRoot(*page.root);
    dropSizes(stored);
    dropSizes(written);
    EXPECT_EQ(TextForm::toText(written).toStdString(), TextForm::toText(stored).toStdString());
}

// The same build, check, dump and rebuild cycle as for the first page, on the second page's text.
TEST(InstrumentsPage2, DumpAndBuildGiveTheSameBytes)
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.dff"));
    const QString text = dir.filePath(QStringLiteral("page.txt"));
    const QString second = dir.filePath(QStringLiteral("second.dff"));
    ASSERT_EQ(
        pkpage({QStringLiteral("build"), testDataPath(QStringLiteral("pages/instruments2.txt")),
                QStringLiteral("-o"), first})
            .exitCode,
        0);
    const ToolRun check = pkpage({QStringLiteral("check"), first});
    EXPECT_EQ(check.exitCode, 0);
    EXPECT_TRUE(check.out.isEmpty()) << "no read errors: " << check.out.toStdString();
    const ToolRun dump = pkpage({QStringLiteral("dump"), first});
    ASSERT_EQ(dump.exitCode, 0);
    EXPECT_EQ(dump.out, page2Text());
    QFile textFile(text);
    ASSERT_TRUE(textFile.open(QIODevice::WriteOnly));
    textFile.write(dump.out);
    textFile.close();
    ASSERT_EQ(pkpage({QStringLiteral("build"), text, QStringLiteral("-o"), second}).exitCode, 0);
    EXPECT_EQ(readAll(first), readAll(second));
}

// Renders the page with pkpage on a bus image and lays out the same page on the same image in
// this process, to know where the moving parts are.
class Instruments2Render : public testing::Test
{
protected:
    // No layout is loaded here: render builds a fresh one for each state, over that state's bus.
    void SetUp() override
    {
        page = dir.filePath(QStringLiteral("instruments2.dff"));
        ASSERT_EQ(
            pkpage({QStringLiteral("build"), testDataPath(QStringLiteral("pages/instruments2.txt")),
                    QStringLiteral("-o"), page})
                .exitCode,
            0);
    }

    // Renders through pkpage, then rebuilds the in-process layout from the same bus file, so the
    // sampling points follow that state's values as pointers and needles move.
    QImage render(const char *state)
    {
        const QString image = testDataPath(
            QStringLiteral("bus/instruments2/%1.json").arg(QString::fromLatin1(state)));
        const QString png = dir.filePath(QString::fromLatin1(state) + QStringLiteral(".png"));
        const ToolRun run = pkpage({QStringLiteral("render"), page, QStringLiteral("--bus"), image,
                                    QStringLiteral("-o"), png});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        layoutBus =
            fixture(QStringLiteral("bus/instruments2/%1.json").arg(QString::fromLatin1(state)));
        // This replaces any layout from an earlier render call, so every find afterwards sees this
        // state.
        layout = std::make_unique<LivePage>(layoutBus.constData());
        EXPECT_TRUE(layout->load(page2Text()));
        // The layout is settled, then the flash table is ticked four times, before any position is
        // read from it.
        layout->settle();
        for (int tick = 0; tick < 4; ++tick)
            flashTable().tick(0);
        // When PANO_KEEP_RENDERS names a directory, each PNG is copied there under its state's
        // name, because the temporary directory goes with the fixture. QFile::copy does not
        // overwrite an existing file.
        if (qEnvironmentVariableIsSet("PANO_KEEP_RENDERS"))
            QFile::copy(png, qEnvironmentVariable("PANO_KEEP_RENDERS") + QLatin1Char('/') +
                                 QString::fromLatin1(state) + QStringLiteral(".png"));
        return QImage(png);
    }

    // Looks objects up in the per-state layout, so it may only be called after render.
    template<class T> T *find(const char *name) const { return layout->find<T>(name); }
    template<class T> QPoint at(const char *name, QPoint local) const
    {
        return find<T>(name)->BoundsRect().topLeft() + local;
    }
    QPoint pointer() const
    {
        // The picture() result is discarded; the call is made before the pointer polygon is read.
        auto *m = find<TPKHMeter>("LevelMeter");
        (void)m->picture();
        return at<TPKHMeter>("LevelMeter", m->pointer().boundingRect().center() + QPoint(0, 1));
    }
    QPoint needle(const char *name) const
    {
        auto *m = find<TPKRMeter>(name);
        (void)m->picture();
        // Half way along the needle from its pivot.
        const QPolygon n = m->needle();
        // The needle polygon must have at least three points. QPoint division rounds each
        // coordinate: a pivot of (100,100) and n[2] of (131,60) give (231,160) / 2 = (116,80).
        return at<TPKRMeter>(name, (m->pivot() + n[2]) / 2);
    }
    QPoint trench() const
    {
        auto *s = find<TPKVSlider>("SetpointVSlider");
        const QRect t = s->geometry().trench;
        // Near the top: the knob stands at the bottom while the slider has no value.
        return at<TPKVSlider>("SetpointVSlider", QPoint(t.center().x(), t.top() + 2));
    }
    QPoint dialFace() const
    {
        auto *d = find<TPKDial>("SetpointDial");
        const QRect r = d->dialRect();
        // A quarter of the way down the dial rectangle, at its horizontal centre. For a rectangle
        // with top 10 and height 40, that is y = 10 + 40 / 4 = 20.
        return at<TPKDial>("SetpointDial", QPoint(r.center().x(), r.top() + r.height() / 4));
    }

    static qint32 colour(const QImage &image, QPoint p) { return pageColorAt(image, p.x(), p.y()); }

    QTemporaryDir dir;
    QString page;
    QByteArray layoutBus;
    std::unique_ptr<LivePage> layout;
};

TEST_F(Instruments2Render, Normal)
{
    const QImage image = render("normal");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(colour(image, pointer()), clLime);
    EXPECT_EQ(colour(image, needle("Supply270")), clLime);
    EXPECT_EQ(colour(image, needle("Pressure180")), clBlue);
    EXPECT_EQ(colour(image, trench()), clGreen);
    EXPECT_EQ(colour(image, dialFace()), clSilver);
}

TEST_F(Instruments2Render, Silent)
{
    const QImage image = render("silent");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(colour(image, pointer()), clRed);
    EXPECT_EQ(colour(image, needle("Supply270")), clRed);
    EXPECT_EQ(colour(image, trench()), clRed);
    EXPECT_EQ(colour(image, dialFace()), clRed);
}

TEST_F(Instruments2Render, Overflow)
{
    const QImage image = render("overflow");
    ASSERT_FALSE(image.isNull());
    // Four flash ticks: the marks show their second colour.
    EXPECT_EQ(colour(image, pointer()), clRed) << "140 above the range";
    EXPECT_EQ(colour(image, needle("Pressure120")), clRed) << "150 above the range";
    EXPECT_EQ(colour(image, needle("Supply270")), clRed) << "120.0 above the range";
}
