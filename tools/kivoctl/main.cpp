#include "access/kivosystem.h"
#include "access/librarydriver.h"
#include "access/net/client.h"
#include "access/simulatedbus.h"
#include "core/runstate.h"
#include "kivoctl.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

// The driver the options ask for, or nullptr after telling err why there is none.
std::unique_ptr<BusDriver> createDriver(const KivoctlOptions &options, QTextStream &err)
{
    QString library = options.driverLibrary;
    if (library.isEmpty() && options.busImage.isEmpty())
        library = qEnvironmentVariable("KIVO_DRIVER");
    if (!library.isEmpty()) {
        // The driver has already reported why it could not be loaded.
        auto driver = std::make_unique<LibraryDriver>(library);
        return driver->isLoaded() ? std::move(driver) : nullptr;
    }
    if (options.busImage.isEmpty())
        return std::make_unique<SimulatedBus>();
    auto simulated = std::make_unique<SimulatedBus>(options.busImage);
    QString errorText;
    if (!simulated->loadImageFile(options.busImage, &errorText)) {
        err << "kivoctl: bus image " << options.busImage << ": " << errorText << Qt::endl;
        return nullptr;
    }
    return simulated;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    KivoctlRequest request;
    try {
        request = parseKivoctlArguments(QCoreApplication::arguments().mid(1));
    } catch (const KivoctlUsageError &e) {
        err << "kivoctl: " << e.message() << "\n\n" << kivoctlUsage() << Qt::flush;
        return KivoctlUsage;
    }
    if (request.helpRequested) {
        out << kivoctlUsage() << Qt::flush;
        return KivoctlDone;
    }

    // Without a page, a bus image next to the engineer's working directory is the default.
    runState().pageDir = QDir::currentPath();
    const std::unique_ptr<BusDriver> driver = createDriver(request.options, err);
    if (!driver)
        return KivoctlUsage;
    if (!confirmDriverVersion(*driver))
        return KivoctlBusError;

    TKivoSystemType bus(*driver, createNetClient);
    const bool terminal = isatty(fileno(stderr)) != 0;
    int status = runKivoctl(request, bus, out, err, terminal);
    if (!request.options.writeImage.isEmpty()) {
        // Only the simulated bus is asked for (the options refuse the others).
        auto *simulated = dynamic_cast<SimulatedBus *>(driver.get());
        QString errorText;
        if (!simulated || !simulated->image().toFile(request.options.writeImage, &errorText)) {
            err << "kivoctl: the bus image could not be written to " << request.options.writeImage
                << ": " << errorText << Qt::endl;
            status = KivoctlBusError;
        }
    }
    return status;
}
