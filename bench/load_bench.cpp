// Loading a page of numeric edits, the way "pkpage check" reads it (file read, parsed, every
// control created, its properties set, references resolved, Loaded, then freed), against Qt's
// form loader reading a Designer form of as many line edits at the same places and freeing them.
// 500 and 2,000 controls: the ratio at 2,000 and how each side grows from 500 to 2,000.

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
#include <QTemporaryDir>
#include <QUiLoader>
#include <QWidget>
#include <memory>

namespace {

// One temporary directory for the whole run, shared by both benchmarks; the files in it stay until
// the process exits.
QTemporaryDir &directory()
{
    static QTemporaryDir dir;
    return dir;
}

QString pagePath(int controls)
{
    // pagePath(500) gives "edits500.dff" in that directory.
    return directory().filePath(QStringLiteral("edits%1.dff").arg(controls));
}

QString uiPath(int controls)
{
    return directory().filePath(QStringLiteral("edits%1.ui").arg(controls));
}

bool prepareFiles()
{
    // Both sizes are written before any benchmark runs; the first failed write ends with false.
    for (int controls : {500, 2000}) {
        if (!BenchPages::writeFile(pagePath(controls), BenchPages::editPageFile(controls)) ||
            !BenchPages::writeFile(uiPath(controls), BenchPages::lineEditUi(controls)))
            return false;
    }
    return true;
}

void BM_LoadPage(benchmark::State &state)
{
    // state.range(0) is the Arg given below, 500 or 2000.
    const QString path = pagePath(int(state.range(0)));
    int errors = 0;
    for (auto _ : state) {
        std::unique_ptr<TKIVOForm> form =
            readPageForm(path, [&errors](const QString &, bool &handled) {
                ++errors;
                handled = true;
            });
        // A page read whole has one component more than its controls, 501 for 500.
        if (form->Components().size() != state.range(0) + 1)
            ++errors;
    }
    // Checked after the loop, so one bad iteration marks the whole benchmark without timing the
    // report.
    if (errors)
        state.SkipWithError("the page was not read as written");
}
BENCHMARK(BM_LoadPage)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_QUiLoader(benchmark::State &state)
{
    const QString path = uiPath(int(state.range(0)));
    // Made once outside the loop, so the loader's construction is not timed.
    QUiLoader loader;
    int errors = 0;
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        // The unique_ptr frees the widget tree in each iteration, so freeing is timed as on the
        // page side.
        std::unique_ptr<QWidget> form(loader.load(&file));
        if (!form || form->children().size() < state.range(0))
            ++errors;
    }
    if (errors)
        state.SkipWithError("the form was not loaded");
}
BENCHMARK(BM_QUiLoader)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    prepareQtEnvironment(true);
    QApplication app(argc, argv);
    installFontSubstitutes();
    BenchRatio::initialize(argc, argv, 11);
    registerPageClasses();
    runState().pageRunning = false;
    // The files must exist before the benchmarks run; without them every read fails.
    if (!prepareFiles()) {
        std::fprintf(stderr, "cannot write the pages\n");
        return 1;
    }
    BenchRatio::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Medians are looked up by benchmark name and argument.
    const double page500 = reporter.median("BM_LoadPage/500");
    const double page2000 = reporter.median("BM_LoadPage/2000");
    const double ui500 = reporter.median("BM_QUiLoader/500");
    const double ui2000 = reporter.median("BM_QUiLoader/2000");
    // The page time is the measured value and the loader's the anchor, so below 1.0 means the page
    // loads faster.
    BenchRatio::print("Loading a page of 2,000 edits / QUiLoader loading 2,000 widgets", page2000,
                      ui2000, "<= 1.0");
    BenchRatio::print("Loading a page of 500 edits / QUiLoader loading 500 widgets", page500, ui500,
                      "<= 1.0");
    // 4x the controls; a load that grows linearly gives a ratio near 4.
    BenchRatio::print("Page load growth from 500 to 2,000 edits (4x the controls)", page2000,
                      page500, "linear: about 4");
    BenchRatio::print("QUiLoader growth from 500 to 2,000 widgets (4x the widgets)", ui2000, ui500,
                      "for comparison");
    benchmark::Shutdown();
    return 0;
}
