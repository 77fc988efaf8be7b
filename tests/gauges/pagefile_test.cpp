// A page with every instrument class: it loads without read errors, is stored as it was read,
// survives pkpage dump/build byte for byte, and renders on the simulated bus in the normal,
// limit, silent and overflow states.

#include "gaugepage.h"
#include "gauges/gaflash.h"
#include "gauges/pkbar.h"
#include "gauges/pkclock.h"
#include "gauges/pkline.h"
#include "gauges/pktank.h"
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

QByteArray fixture(const QString &name)
{
    QFile file(testDataPath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray pageText()
{
    return fixture(QStringLiteral("pages/instruments.txt"));
}

// The records without the sizes, which the self-sizing instruments take from the fonts of the
// machine.
void dropSizes(ObjectRecord &record)
{
    record.properties.removeIf(
        [](const PropertyEntry &p) { return p.name == "Width" || p.name == "Height"; });
    for (ObjectRecord &child : record.children)
        dropSizes(child);
}

struct ToolRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

ToolRun pkpage(const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("KIVO_SIM"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("PANO_MESSAGES"), QStringLiteral("stderr"));
    process.setProcessEnvironment(environment);
    process.start(binPath(QStringLiteral("pkpage")), arguments);
    ToolRun run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(InstrumentsPage, LoadsWithEveryClassAndIsStoredAsItWasRead)
{
    LivePage page(R"({ "modules": [] })");
    ASSERT_TRUE(page.load(pageText())) << page.readErrors.join(u'\n').toStdString();
    EXPECT_TRUE(page.find<TPKValue>("SupplyValue"));
    EXPECT_TRUE(page.find<TPKBar>("SupplyBar"));
    EXPECT_TRUE(page.find<TPKHBar>("LevelBar"));
    EXPECT_TRUE(page.find<TPKVBar>("FlowBar"));
    EXPECT_TRUE(page.find<TPKTank>("BufferTank"));
    EXPECT_TRUE(page.find<TPKClock>("Clock"));
    EXPECT_TRUE(page.find<TLine>("Pipe"));
    EXPECT_TRUE(page.find<TGaFlash>("Flash"));

    ObjectRecord stored = TextForm::fromText(pageText());
    ObjectRecord written = PageWriter::writeRoot(*page.root);
    dropSizes(stored);
    dropSizes(written);
    EXPECT_EQ(TextForm::toText(written).toStdString(), TextForm::toText(stored).toStdString());
}

TEST(InstrumentsPage, DumpAndBuildGiveTheSameBytes)
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.dff"));
    const QString text = dir.filePath(QStringLiteral("page.txt"));
    const QString second = dir.filePath(QStringLiteral("second.dff"));
    ASSERT_EQ(
        pkpage({QStringLiteral("build"), testDataPath(QStringLiteral("pages/instruments.txt")),
                QStringLiteral("-o"), first})
            .exitCode,
        0);
    const ToolRun check = pkpage({QStringLiteral("check"), first});
    EXPECT_EQ(check.exitCode, 0);
    EXPECT_TRUE(check.out.isEmpty()) << "no read errors: " << check.out.toStdString();
    const ToolRun dump = pkpage({QStringLiteral("dump"), first});
    ASSERT_EQ(dump.exitCode, 0);
    EXPECT_EQ(dump.out, pageText());
    QFile textFile(text);
    ASSERT_TRUE(textFile.open(QIODevice::WriteOnly));
    textFile.write(dump.out);
    textFile.close();
    ASSERT_EQ(pkpage({QStringLiteral("build"), text, QStringLiteral("-o"), second}).exitCode, 0);
    EXPECT_EQ(readAll(first), readAll(second));
}

class InstrumentsRender : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(layout.load(pageText()));
        page = dir.filePath(QStringLiteral("instruments.dff"));
        ASSERT_EQ(
            pkpage({QStringLiteral("build"), testDataPath(QStringLiteral("pages/instruments.txt")),
                    QStringLiteral("-o"), page})
                .exitCode,
            0);
    }

    QImage render(const char *state)
    {
        const QString png = dir.filePath(QString::fromLatin1(state) + QStringLiteral(".png"));
        const ToolRun run =
            pkpage({QStringLiteral("render"), page, QStringLiteral("--bus"),
                    testDataPath(
                        QStringLiteral("bus/instruments/%1.json").arg(QString::fromLatin1(state))),
                    QStringLiteral("-o"), png});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return QImage(png);
    }

    // Where things are, from the same page laid out in this process.
    template<class T> QPoint at(const char *name, QPoint local) const
    {
        return layout.find<T>(name)->BoundsRect().topLeft() + local;
    }
    QPoint valueBox() const
    {
        return at<TPKValue>("SupplyValue",
                            layout.find<TPKValue>("SupplyValue")->geometry().textArea.topLeft());
    }
    QPoint levelBar() const
    {
        const QRect bar = layout.find<TPKHBar>("LevelBar")->BarSettings()->barRect;
        return at<TPKHBar>("LevelBar", QPoint(bar.left() + 1, bar.center().y()));
    }
    QPoint levelHighMark() const
    {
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
    QPoint tankBottom() const { return at<TPKTank>("BufferTank", QPoint(80, 80)); }

    static qint32 colour(const QImage &image, QPoint p) { return pageColorAt(image, p.x(), p.y()); }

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
