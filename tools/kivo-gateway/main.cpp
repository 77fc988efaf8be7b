/*
 * Entry point of kivo-gateway. It parses the command line, builds the bus driver that the settings
 * name, and serves that driver through a GatewayServer until the event loop ends. A driver library
 * takes precedence over a bus image, and with neither, createBusDriver supplies the default. The
 * exit status is 0 after help, 2 for a wrong command line, and 1 when no driver or listening
 * socket can be had. On success it prints the listening address and port to stdout.
 */
#include "access/driverfactory.h"
#include "access/librarydriver.h"
#include "access/simulatedbus.h"
#include "gatewayoptions.h"
#include "gatewayserver.h"

#include <QCoreApplication>
#include <cstdio>
#include <memory>

namespace {
void printLine(FILE *stream, const QString &text)
{
    std::fputs(qPrintable(text + u'\n'), stream);
    // The flush lets a process reading the output see a line, such as the listening address, at
    // once rather than after the program blocks in app.exec.
    std::fflush(stream);
}

// The bus the settings ask for, or nullptr after telling why there is none.
std::unique_ptr<BusDriver> createDriver(const GatewaySettings &settings)
{
    if (!settings.driverLibrary.isEmpty()) {
        auto driver = std::make_unique<LibraryDriver>(settings.driverLibrary);
        if (!driver->isLoaded()) {
            printLine(stderr, QStringLiteral("kivo-gateway: cannot use the driver library %1")
                                  .arg(settings.driverLibrary));
            return nullptr;
        }
        return driver;
    }
    if (!settings.busFile.isEmpty()) {
        auto bus = std::make_unique<SimulatedBus>();
        QString errorText;
        if (!bus->loadImageFile(settings.busFile, &errorText)) {
            printLine(stderr, QStringLiteral("kivo-gateway: cannot read the bus image %1: %2")
                                  .arg(settings.busFile, errorText));
            return nullptr;
        }
        return bus;
    }
    return createBusDriver();
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kivo-gateway"));

    const GatewayCommandLine commandLine = parseGatewayCommandLine(QCoreApplication::arguments());
    if (commandLine.helpRequested) {
        printLine(stdout, commandLine.helpText);
        return 0;
    }
    if (!commandLine.errorText.isEmpty()) {
        printLine(stderr, QStringLiteral("kivo-gateway: ") + commandLine.errorText);
        printLine(stderr, QStringLiteral("Try kivo-gateway --help."));
        return 2;
    }

    const GatewaySettings &settings = commandLine.settings;
    const std::unique_ptr<BusDriver> driver = createDriver(settings);
    if (!driver)
        return 1;
    // server is declared after driver, so it is destroyed first and never outlives the driver it
    // holds by reference.
    GatewayServer server(*driver, settings.faults);
    server.setLimits(settings.limits);
    if (!server.listen(settings.address, settings.port)) {
        printLine(stderr, QStringLiteral("kivo-gateway: cannot listen on %1:%2: %3")
                              .arg(settings.address.toString())
                              .arg(settings.port)
                              .arg(server.errorString()));
        return 1;
    }
    // The address and port are read back from the server, not from the settings, so this line
    // shows what was actually bound.
    printLine(
        stdout,
        QStringLiteral("%1:%2").arg(server.serverAddress().toString()).arg(server.serverPort()));
    return app.exec();
}
