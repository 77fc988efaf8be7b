#include "pagerender.h"

#include "access/kivosystem.h"
#include "access/net/client.h"
#include "access/simulatedbus.h"
#include "access/systeminstance.h"
#include "app/buscomponents.h"
#include "app/kivoform.h"
#include "app/pageclasses.h"
#include "app/pageloader.h"
#include "core/clock.h"
#include "core/exception.h"
#include "core/paths.h"
#include "core/runstate.h"
#include "gauges/flashservice.h"
#include "toolkit/container.h"
#include "toolkit/qtconvert.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QSaveFile>

namespace {

void printLine(FILE *stream, const QString &text)
{
    const QByteArray line = text.toLocal8Bit() + '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stream);
}

// The run state and the current directory of a running page, restored afterwards.
class PageRun
{
public:
    explicit PageRun(const QString &page)
        : m_saved(runState())
        , m_directory(QDir::currentPath())
    {
        const QString directory = Paths::directoryOf(page);
        runState().pageRunning = true;
        runState().commOverrides = false;
        runState().pageDir = directory;
        runState().pagePath = page;
        QDir::setCurrent(directory);
    }
    ~PageRun()
    {
        QDir::setCurrent(m_directory);
        runState() = m_saved;
    }
    PageRun(const PageRun &) = delete;
    PageRun &operator=(const PageRun &) = delete;

private:
    RunState m_saved;
    QString m_directory;
};

// The bus system for the page's lifetime, installed as KivoSystem().
class InstalledSystem
{
public:
    explicit InstalledSystem(BusDriver &driver)
        : m_system(driver, createNetClient)
    {
        setKivoSystem(&m_system);
    }
    ~InstalledSystem() { setKivoSystem(nullptr); }
    InstalledSystem(const InstalledSystem &) = delete;
    InstalledSystem &operator=(const InstalledSystem &) = delete;

    TKivoSystemType &system() { return m_system; }

private:
    TKivoSystemType m_system;
};

qsizetype standingRequests(const TKivoSystemType &system)
{
    qsizetype count = 0;
    for (const auto &port : system.portList()) {
        count += qsizetype(port->RamList.size() + port->EEPromList.size() +
                           port->SilentList.size() + port->TextList.size());
    }
    return count;
}

QString absolute(const QString &path)
{
    return QFileInfo(Paths::resolve(path)).absoluteFilePath();
}

} // namespace

int renderPage(const RenderOptions &options, FILE *err)
{
    const QString page = absolute(options.pagePath);
    const QString png = absolute(options.pngPath);
    registerPageClasses();
    installFontSubstitutes();

    SimulatedBus driver;
    if (!options.busImage.isEmpty()) {
        QString errorText;
        if (!driver.loadImageFile(absolute(options.busImage), &errorText))
            throw Exception(QStringLiteral("Cannot read the bus image \"%1\". %2")
                                .arg(options.busImage, errorText));
    }
    InstalledSystem installed(driver);
    TKivoSystemType &system = installed.system();
    const PageRun run(page);

    std::unique_ptr<TKIVOForm> form =
        readPageForm(page, [err](const QString &message, bool &handled) {
            printLine(err, message);
            handled = true;
        });
    QList<TComponent *> buses;
    for (TComponent *component : form->Components()) {
        if (auto *container = dynamic_cast<TContainer *>(component))
            container->SetVisible(false);
        else if (isBusComponent(component))
            buses.append(component);
    }
    // Shown as a plain window: the off-screen platform has no window stacking to raise into.
    form->show();

    // The scheduler's poll cycle.
    const auto cycle = [&] {
        system.Handle();
        for (TComponent *bus : std::as_const(buses))
            pollBusSources(bus);
    };
    int cycles = 0;
    if (options.cycles) {
        for (; cycles < *options.cycles; ++cycles)
            cycle();
    } else {
        // Requests are registered by the sources' first polls; two full rounds over all of
        // them after the last one appeared answer each twice, and the sources then report.
        qsizetype requests = -1;
        int stableSince = 0;
        while (cycles < MaxDefaultCycles) {
            cycle();
            ++cycles;
            const qsizetype now = standingRequests(system);
            if (now != requests) {
                requests = now;
                stableSince = cycles;
            }
            if (cycles - stableSince > 2 * requests + 1)
                break;
        }
    }
    // The flash service's ticks of the first 200 ms, as the viewer runs them while the page
    // is shown: blinking marks show their second colour, clocks their time.
    for (int tick = 0; tick < 4; ++tick)
        flashTable().tick(Clock::instance().tickCount());
    QCoreApplication::processEvents();

    const QByteArray picture = [&] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        form->grab().save(&buffer, "PNG");
        return bytes;
    }();
    // The form goes first: its bus components close their ports in the bus system.
    form.reset();
    QSaveFile file(png);
    if (picture.isEmpty() || !file.open(QIODevice::WriteOnly) ||
        file.write(picture) != picture.size() || !file.commit())
        throw Exception(QStringLiteral("Cannot write file \"%1\". %2")
                            .arg(options.pngPath, file.errorString()));
    return cycles;
}
