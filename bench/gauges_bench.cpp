// Painting instruments after a value change against painting Qt's own widgets after one: 200
// bars, 200 value displays and 200 tanks against 200 progress bars and 200 labels, each
// changed once and then painted the way the window system asks for it.

#include "core/qtenv.h"
#include "gauges/pkbar.h"
#include "gauges/pktank.h"
#include "gauges/pkvalue.h"
#include "toolkit/qtconvert.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Count = 200;

// A window of widgets in a grid, shown on the (off-screen) platform so that painting goes
// through the backing store as on a screen.
class Window : public QObject
{
public:
    static constexpr int Columns = 20;

    Window() { m_window.resize(Columns * CellWidth, 30 * CellHeight); }

    void place(QWidget *widget)
    {
        widget->setParent(&m_window);
        widget->move(m_count % Columns * CellWidth, m_count / Columns * CellHeight);
        widget->installEventFilter(this);
        ++m_count;
    }

    void show()
    {
        m_window.show();
        paint();
    }

    // The paints the window system asks for now: every pending update of the window.
    void paint() { QCoreApplication::processEvents(); }

    // Every placed widget was painted since the last call.
    bool allPainted()
    {
        const bool all = m_paints >= m_count;
        m_paints = 0;
        return all;
    }

    static constexpr int CellWidth = 120;
    static constexpr int CellHeight = 80;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_paints;
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget m_window;
    int m_count = 0;
    int m_paints = 0;
};

void BM_Instruments(benchmark::State &state)
{
    Window window;
    std::vector<std::unique_ptr<TGaAnalogGControl>> instruments;
    for (int i = 0; i < Count; ++i) {
        auto bar = std::make_unique<TPKBar>();
        bar->SetBounds(0, 0, 110, 28);
        instruments.push_back(std::move(bar));
        auto value = std::make_unique<TPKValue>();
        value->binding().SetDecimals(1);
        instruments.push_back(std::move(value));
        auto tank = std::make_unique<TPKTank>();
        tank->SetBounds(0, 0, 110, 70);
        instruments.push_back(std::move(tank));
    }
    for (auto &instrument : instruments) {
        window.place(instrument.get());
        // Placed by the page's coordinates, as the reader places them.
        instrument->SetBounds(instrument->x(), instrument->y(), instrument->Width(),
                              instrument->Height());
    }
    window.show();
    window.allPainted();
    float value = 30;
    for (auto _ : state) {
        value = value == 30 ? 70 : 30;
        for (auto &instrument : instruments)
            instrument->SetValue(value);
        window.paint();
        if (!window.allPainted())
            state.SkipWithError("not every instrument was painted");
    }
}
BENCHMARK(BM_Instruments)->Unit(benchmark::kMillisecond);

void BM_QtWidgets(benchmark::State &state)
{
    Window window;
    std::vector<std::unique_ptr<QProgressBar>> bars;
    std::vector<std::unique_ptr<QLabel>> labels;
    for (int i = 0; i < Count; ++i) {
        bars.push_back(std::make_unique<QProgressBar>());
        bars.back()->resize(110, 28);
        window.place(bars.back().get());
        labels.push_back(std::make_unique<QLabel>());
        labels.back()->resize(60, 28);
        window.place(labels.back().get());
    }
    window.show();
    window.allPainted();
    int value = 30;
    for (auto _ : state) {
        value = value == 30 ? 70 : 30;
        const QString text = QString::number(value, 'f', 1);
        for (int i = 0; i < Count; ++i) {
            bars[i]->setValue(value);
            labels[i]->setText(text);
        }
        window.paint();
        if (!window.allPainted())
            state.SkipWithError("not every widget was painted");
    }
}
BENCHMARK(BM_QtWidgets)->Unit(benchmark::kMillisecond);

// Prints as usual and remembers the median processor time of each benchmark: painting is work
// of this one thread, which a machine busy with other work does not lengthen.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.function_name] = run.GetAdjustedCPUTime();
        }
    }
    std::map<std::string, double> medians;
};

} // namespace

int main(int argc, char **argv)
{
    prepareQtEnvironment(true);
    QApplication application(argc, argv);
    installFontSubstitutes();
    // Interleaved repetitions, compared by their medians; arguments given on the command line
    // come later and win.
    std::vector<char *> arguments(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=9";
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    arguments.insert(arguments.begin() + 1,
                     {repetitions.data(), interleave.data(), aggregates.data()});
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto instruments = reporter.medians.find("BM_Instruments");
    const auto qt = reporter.medians.find("BM_QtWidgets");
    if (instruments != reporter.medians.end() && qt != reporter.medians.end() && qt->second > 0)
        std::printf("200 bars, value displays and tanks / 200 QProgressBars and QLabels, one value "
                    "change each: %.2f (goal <= 1.0)\n",
                    instruments->second / qt->second);
    benchmark::Shutdown();
    return 0;
}
