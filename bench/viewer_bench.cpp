// The viewer's start on a page of 2,000 numeric edits against Qt's form loader with as many line
// edits: from reading the file to the first frame (the page read, its bus port opened, the
// window shown and drawn), and the peak memory of a process that has done so.
//
// Start: in this process, the page read into its form with the simulated bus running, shown and
// grabbed; against QUiLoader loading the Designer form, showing and grabbing it. Freeing the
// windows is not timed.
//
// Memory: a child process of this program per side (--memory-child page|ui FILE) does the same
// once and prints its resident-set high-water mark; the ratio of the medians of five children
// each is printed.

#include "access/kivosystem.h"
#include "access/simulatedbus.h"
#include "access/systeminstance.h"
#include "app/kivoform.h"
#include "app/pageclasses.h"
#include "app/pageloader.h"
#include "benchpages.h"
#include "benchratio.h"
#include "core/qtenv.h"
#include "core/runstate.h"
#include "toolkit/qtconvert.h"

#include <QApplication>
#include <QFile>
#include <QPixmap>
#include <QProcess>
#include <QTemporaryDir>
#include <QUiLoader>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int Controls = 2000;

QTemporaryDir &directory()
{
    static QTemporaryDir dir;
    return dir;
}

QString pagePath()
{
    return directory().filePath(QStringLiteral("edits.dff"));
}

QString uiPath()
{
    return directory().filePath(QStringLiteral("edits.ui"));
}

// The page running on a simulated bus, as the viewer runs it.
class Plant
{
public:
    Plant()
        : m_driver(BenchPages::liveBusImage(Controls))
        , m_system(m_driver)
    {
        setKivoSystem(&m_system);
        runState().pageRunning = true;
    }
    ~Plant() { setKivoSystem(nullptr); }

private:
    SimulatedBus m_driver;
    TKivoSystemType m_system;
};

std::unique_ptr<TKIVOForm> startPage(const QString &path, int &errors)
{
    std::unique_ptr<TKIVOForm> form = readPageForm(path, [&errors](const QString &, bool &handled) {
        ++errors;
        handled = true;
    });
    form->show();
    QCoreApplication::processEvents();
    const QPixmap frame = form->grab();
    if (frame.isNull())
        ++errors;
    return form;
}

std::unique_ptr<QWidget> startUi(const QString &path, int &errors)
{
    QUiLoader loader;
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    std::unique_ptr<QWidget> form(loader.load(&file));
    if (!form) {
        ++errors;
        return form;
    }
    form->show();
    QCoreApplication::processEvents();
    const QPixmap frame = form->grab();
    if (frame.isNull())
        ++errors;
    return form;
}

void BM_ViewerStart(benchmark::State &state)
{
    const Plant plant;
    int errors = 0;
    for (auto _ : state) {
        std::unique_ptr<TKIVOForm> form = startPage(pagePath(), errors);
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
    if (errors)
        state.SkipWithError("the page was not read or drawn");
}
BENCHMARK(BM_ViewerStart)->Unit(benchmark::kMillisecond);

void BM_QUiLoaderStart(benchmark::State &state)
{
    int errors = 0;
    for (auto _ : state) {
        std::unique_ptr<QWidget> form = startUi(uiPath(), errors);
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
    if (errors)
        state.SkipWithError("the form was not loaded or drawn");
}
BENCHMARK(BM_QUiLoaderStart)->Unit(benchmark::kMillisecond);

// The resident-set high-water mark of this process. Not getrusage: its maximum carries the
// parent's over the start of the child.
long peakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

// The child's part: start one side once, print the peak.
int memoryChild(const char *side, const QString &path)
{
    int errors = 0;
    if (std::strcmp(side, "page") == 0) {
        const Plant plant;
        std::unique_ptr<TKIVOForm> form = startPage(path, errors);
        std::printf("%ld\n", peakKilobytes());
    } else {
        std::unique_ptr<QWidget> form = startUi(path, errors);
        std::printf("%ld\n", peakKilobytes());
    }
    return errors ? 1 : 0;
}

// The median peak of a few children of one side, in kilobytes; 0 when a child failed.
double childPeak(const QString &side, const QString &path)
{
    std::vector<double> peaks;
    for (int i = 0; i < 5; ++i) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--memory-child"), side, path});
        if (!child.waitForFinished(120000) || child.exitCode() != 0)
            return 0;
        peaks.push_back(QString::fromLatin1(child.readAllStandardOutput()).trimmed().toDouble());
    }
    std::sort(peaks.begin(), peaks.end());
    return peaks[peaks.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    prepareQtEnvironment(true);
    QApplication app(argc, argv);
    installFontSubstitutes();
    registerPageClasses();
    if (argc == 4 && std::strcmp(argv[1], "--memory-child") == 0)
        return memoryChild(argv[2], QString::fromLocal8Bit(argv[3]));

    BenchRatio::initialize(argc, argv, 11);
    if (!BenchPages::writeFile(pagePath(), BenchPages::editPageFile(Controls)) ||
        !BenchPages::writeFile(uiPath(), BenchPages::lineEditUi(Controls))) {
        std::fprintf(stderr, "cannot write the pages\n");
        return 1;
    }
    BenchRatio::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    BenchRatio::print("Viewer start to first frame, 2,000 edits / QUiLoader load + show + grab",
                      reporter.median("BM_ViewerStart"), reporter.median("BM_QUiLoaderStart"),
                      "<= 1.0");
    const double page = childPeak(QStringLiteral("page"), pagePath());
    const double ui = childPeak(QStringLiteral("ui"), uiPath());
    std::printf("Peak memory: viewer with 2,000 edits %.1f MB, QUiLoader with 2,000 widgets shown "
                "%.1f MB\n",
                page / 1024, ui / 1024);
    BenchRatio::print("Peak memory of the viewer with 2,000 edits / QUiLoader with widgets shown",
                      page, ui, "<= 1.0");
    benchmark::Shutdown();
    return 0;
}
