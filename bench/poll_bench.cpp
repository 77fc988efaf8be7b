// One poll cycle of the viewer over a page of 2,000 numeric edits whose values move, against the
// bare request-list step: the same bus system step followed by the 2,000 standing reads alone.
// What the sources, their reports and the edits add to the reads they need.
//
// The page runs shown on the off-screen platform; both sides end with the events the cycle left
// (the repaint of an edit whose value changed). The bus system refreshes one request per step,
// so at most one value changes per cycle, as in the viewer.

#include "access/kivosystem.h"
#include "access/simulatedbus.h"
#include "access/systeminstance.h"
#include "app/kivoform.h"
#include "app/pageclasses.h"
#include "app/pageloader.h"
#include "benchpages.h"
#include "benchratio.h"
#include "bus/kivobus.h"
#include "core/qtenv.h"
#include "core/runstate.h"
#include "toolkit/qtconvert.h"

#include <QApplication>
#include <QTemporaryDir>
#include <memory>

namespace {

constexpr int Edits = 2000;

class LivePlant
{
public:
    LivePlant()
        : m_driver(BenchPages::liveBusImage(Edits))
        , m_system(m_driver)
    {
        setKivoSystem(&m_system);
        runState().pageRunning = true;
        const QString path = m_dir.filePath(QStringLiteral("edits.dff"));
        BenchPages::writeFile(path, BenchPages::editPageFile(Edits));
        m_form = readPageForm(path, [this](const QString &, bool &handled) {
            ++m_errors;
            handled = true;
        });
        m_bus = dynamic_cast<TKivoBus *>(m_form->FindComponent(u"KivoBus1"));
        m_form->show();
        QCoreApplication::processEvents();
        // Every request registered by the first polls, then answered twice.
        for (int i = 0; i < 3 * Edits; ++i)
            liveCycle();
    }
    ~LivePlant() { shutDown(); }

    // The page goes while the application object is still there.
    void shutDown()
    {
        m_form.reset();
        setKivoSystem(nullptr);
    }

    bool ready() const { return m_bus && m_errors == 0 && m_bus->PortHandle() >= 0; }

    void liveCycle()
    {
        m_system.Handle();
        m_bus->PollSources();
        QCoreApplication::processEvents();
    }

    void bareCycle()
    {
        m_system.Handle();
        const qint32 handle = m_bus->PortHandle();
        for (int n = 0; n < Edits; ++n) {
            quint16 value = 0;
            quint16 error = 1;
            m_system.KivoRamReadExList(handle, 0, quint16(1 + n / BenchPages::EditsPerModule),
                                       quint16(100 + n % BenchPages::EditsPerModule), value, error);
            benchmark::DoNotOptimize(value);
            benchmark::DoNotOptimize(error);
        }
        QCoreApplication::processEvents();
    }

private:
    QTemporaryDir m_dir;
    SimulatedBus m_driver;
    TKivoSystemType m_system;
    std::unique_ptr<TKIVOForm> m_form;
    TKivoBus *m_bus = nullptr;
    int m_errors = 0;
};

LivePlant &plant()
{
    static LivePlant instance;
    return instance;
}

void BM_LiveCycle(benchmark::State &state)
{
    LivePlant &p = plant();
    if (!p.ready()) {
        state.SkipWithError("the page did not run");
        return;
    }
    for (auto _ : state)
        p.liveCycle();
}
BENCHMARK(BM_LiveCycle)->Unit(benchmark::kMicrosecond);

void BM_BareCycle(benchmark::State &state)
{
    LivePlant &p = plant();
    for (auto _ : state)
        p.bareCycle();
}
BENCHMARK(BM_BareCycle)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    prepareQtEnvironment(true);
    QApplication app(argc, argv);
    installFontSubstitutes();
    registerPageClasses();
    BenchRatio::initialize(argc, argv, 15);
    plant();
    BenchRatio::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    BenchRatio::print("Poll cycle over 2,000 live edits / bare request-list step",
                      reporter.median("BM_LiveCycle"), reporter.median("BM_BareCycle"), "<= 2.0");
    plant().shutDown();
    benchmark::Shutdown();
    return 0;
}
