// Painting instruments after a value change against painting Qt's own widgets after one: 200
// bars, 200 value displays and 200 tanks against 200 progress bars and 200 labels; 100 round
// meters and 100 sliders against 100 QDials and 100 QSliders; each changed once and then
// painted the way the window system asks for it. And what a trend recorder running at its
// fastest time base costs of a core.

#include "core/qtenv.h"
#include "gauges/pkbar.h"
#include "gauges/pkrmeter.h"
#include "gauges/pkslider.h"
#include "gauges/pktank.h"
#include "gauges/pktrend.h"
#include "gauges/pkvalue.h"
#include "toolkit/qtconvert.h"

#include <QApplication>
#include <QDial>
#include <QLabel>
#include <QProgressBar>
#include <QSlider>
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

    explicit Window(QSize cell = QSize(CellWidth, CellHeight))
        : m_cell(cell)
    {
        m_window.resize(Columns * cell.width(), 30 * cell.height());
    }

    void place(QWidget *widget)
    {
        widget->setParent(&m_window);
        widget->move(m_count % Columns * m_cell.width(), m_count / Columns * m_cell.height());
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
    QSize m_cell;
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

constexpr int RoundCount = 100;
// The size of a round meter with a label font of 8 points, and of a slider beside it.
const QSize MeterCell(150, 170);
const QSize SliderSize(70, 160);

void BM_MetersAndSliders(benchmark::State &state)
{
    Window window(MeterCell);
    std::vector<std::unique_ptr<TPK270Meter>> meters;
    std::vector<std::unique_ptr<TPKVSlider>> sliders;
    for (int i = 0; i < RoundCount; ++i) {
        meters.push_back(std::make_unique<TPK270Meter>());
        meters.back()->ScaleSettings()->Font()->SetSize(8);
        window.place(meters.back().get());
        meters.back()->SetBounds(meters.back()->x(), meters.back()->y(), meters.back()->Width(),
                                 meters.back()->Height());
        sliders.push_back(std::make_unique<TPKVSlider>());
        window.place(sliders.back().get());
        sliders.back()->SetBounds(sliders.back()->x(), sliders.back()->y(), SliderSize.width(),
                                  SliderSize.height());
    }
    window.show();
    window.allPainted();
    float value = 30;
    for (auto _ : state) {
        value = value == 30 ? 70 : 30;
        for (int i = 0; i < RoundCount; ++i) {
            meters[i]->SetValue(value);
            sliders[i]->SetValue(value);
        }
        window.paint();
        if (!window.allPainted())
            state.SkipWithError("not every instrument was painted");
    }
}
BENCHMARK(BM_MetersAndSliders)->Unit(benchmark::kMillisecond);

void BM_QDialsAndQSliders(benchmark::State &state)
{
    Window window(MeterCell);
    std::vector<std::unique_ptr<QDial>> dials;
    std::vector<std::unique_ptr<QSlider>> sliders;
    const QSize meterSize = [] {
        TPK270Meter meter;
        meter.ScaleSettings()->Font()->SetSize(8);
        return QSize(meter.Width(), meter.Height());
    }();
    for (int i = 0; i < RoundCount; ++i) {
        dials.push_back(std::make_unique<QDial>());
        dials.back()->setRange(0, 100);
        dials.back()->setNotchesVisible(true);
        dials.back()->resize(meterSize);
        window.place(dials.back().get());
        sliders.push_back(std::make_unique<QSlider>(Qt::Vertical));
        sliders.back()->setRange(0, 100);
        sliders.back()->setTickPosition(QSlider::TicksBothSides);
        sliders.back()->resize(SliderSize);
        window.place(sliders.back().get());
    }
    window.show();
    window.allPainted();
    int value = 30;
    for (auto _ : state) {
        value = value == 30 ? 70 : 30;
        for (int i = 0; i < RoundCount; ++i) {
            dials[i]->setValue(value);
            sliders[i]->setValue(value);
        }
        window.paint();
        if (!window.allPainted())
            state.SkipWithError("not every widget was painted");
    }
}
BENCHMARK(BM_QDialsAndQSliders)->Unit(benchmark::kMillisecond);

// The trend of the demo's size at its fastest time base: one tick with both pens and the
// repaint of the plot it causes.
const QSize TrendSize(600, 300);

void BM_TrendTick(benchmark::State &state)
{
    Window window(TrendSize);
    TPKTrend trend;
    window.place(&trend);
    trend.SetBounds(0, 0, TrendSize.width(), TrendSize.height());
    trend.SetTimeScale(1);
    window.show();
    window.allPainted();
    FlashReceiver &receiver = trend;
    float value = 30;
    for (auto _ : state) {
        value = value >= 90 ? 10 : value + 7;
        trend.SetValueCh1(value);
        trend.SetValueCh2(100 - value);
        receiver.flashMessage(0, 0);
        window.paint();
    }
    state.counters["period_ms"] = trend.timeBase().period;
    FlashUnregister(&trend);
}
BENCHMARK(BM_TrendTick)->Unit(benchmark::kMicrosecond);

// Prints as usual and remembers the median processor time of each benchmark: painting is work
// of this one thread, which a machine busy with other work does not lengthen.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                medians[run.run_name.function_name] = run.GetAdjustedCPUTime();
                // Seconds of processor time per iteration, whatever the unit shown.
                cpuSeconds[run.run_name.function_name] =
                    run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
                const auto period = run.counters.find("period_ms");
                if (period != run.counters.end())
                    periods[run.run_name.function_name] = period->second;
            }
        }
    }
    std::map<std::string, double> medians;
    std::map<std::string, double> cpuSeconds;
    std::map<std::string, double> periods;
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
    const auto meters = reporter.medians.find("BM_MetersAndSliders");
    const auto dials = reporter.medians.find("BM_QDialsAndQSliders");
    if (meters != reporter.medians.end() && dials != reporter.medians.end() && dials->second > 0)
        std::printf("100 round meters and 100 sliders / 100 QDials and 100 QSliders, one value "
                    "change each: %.2f (goal <= 1.0)\n",
                    meters->second / dials->second);
    const auto tick = reporter.cpuSeconds.find("BM_TrendTick");
    const auto period = reporter.periods.find("BM_TrendTick");
    if (tick != reporter.cpuSeconds.end() && period != reporter.periods.end() && period->second > 0)
        std::printf("trend %dx%d, two pens, time base 1 min (a tick every %.0f ms): %.3f ms per "
                    "tick = %.2f %% of a core (goal < 1 %%)\n",
                    TrendSize.width(), TrendSize.height(), period->second, tick->second * 1000,
                    100.0 * tick->second * 1000 / period->second);
    benchmark::Shutdown();
    return 0;
}
