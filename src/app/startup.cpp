/*
 * Runs the viewer's start-up. start registers the page classes and font substitutes, sets the
 * title, makes the bus driver and checks its version. It then creates the viewer window, writes
 * the command line into the shared run state and tries to open the page. Only when the page opens
 * does the caller go on to exec, the message loop; otherwise exitCode holds the result.
 */
#include "app/startup.h"

#include "access/driverfactory.h"
#include "access/kivosystem.h"
#include "app/application.h"
#include "app/commandline.h"
#include "app/pageclasses.h"
#include "app/viewform.h"
#include "core/exception.h"
#include "core/messages.h"
#include "core/runstate.h"
#include "toolkit/qtconvert.h"

#include <QApplication>

TViewerProgram::TViewerProgram(DriverFactory driverFactory)
    : m_driverFactory(driverFactory ? std::move(driverFactory) : DriverFactory(createBusDriver))
{}

TViewerProgram::~TViewerProgram() = default;

bool TViewerProgram::start(const QStringList &arguments)
{
    registerPageClasses();
    // Pages name the fonts of the designer's machine.
    installFontSubstitutes();
    TApplication::SetTitle(QStringLiteral("Pano Viewer"));

    std::unique_ptr<BusDriver> driver = m_driverFactory();
    // A declined driver version check ends start-up with result 0, before any viewer window
    // exists.
    if (!confirmDriverVersion(*driver)) {
        m_exitCode = 0;
        return false;
    }
    m_viewForm = std::make_unique<TViewForm>(std::move(driver));

    const CommandLine commandLine = checkCommandLine(arguments);
    // Port overrides are cleared first and set only when a page is to be opened, so the error
    // cases never carry them.
    runState().commOverrides = false;
    runState().overrides = commandLine.overrides;
    bool opened = false;
    switch (commandLine.status) {
    case CommandLineStatus::Open:
        runState().commOverrides = commandLine.commOverrides;
        opened = openPage(commandLine);
        break;
    case CommandLineStatus::PageMissing:
        showMessage(MsgKind::Error, QStringLiteral("File ") + commandLine.pagePath +
                                        QStringLiteral(" does not exist."));
        break;
    case CommandLineStatus::OutOfRange:
        showMessage(MsgKind::Error, QStringLiteral("Pano Viewer parameters is out of range !"));
        break;
    case CommandLineStatus::NoPage:
        showMessage(MsgKind::Information,
                    QStringLiteral("You must define a dff-file to run Pano Viewer"));
        break;
    }

    // These steps run whether or not the page opened.
    runState().firstShowPending = true;
    m_viewForm->installHintHandler();
    if (!opened)
        m_exitCode = ExitPageNotOpened;
    return opened;
}

bool TViewerProgram::openPage(const CommandLine &commandLine)
{
    try {
        m_viewForm->OpenPage(commandLine.pagePath);
        return true;
    } catch (const Exception &e) {
        TApplication::ShowException(e.message());
    } catch (const std::exception &e) {
        TApplication::ShowException(QString::fromLocal8Bit(e.what()));
    }
    // OpenPage may have set the running flag and titles before failing; ClosePage resets them and
    // frees any page form already assigned.
    m_viewForm->ClosePage();
    return false;
}

int TViewerProgram::exec()
{
    return QApplication::exec();
}
