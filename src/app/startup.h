#pragma once

#include <QStringList>
#include <functional>
#include <memory>

class BusDriver;
class TViewForm;
struct CommandLine;

// The program PkViewer: start-up up to the message loop, then the loop. start() does all the
// work that decides whether the program runs, so it can be exercised without a message loop.
class TViewerProgram
{
public:
    using DriverFactory = std::function<std::unique_ptr<BusDriver>()>;

    // The exit status when the program does not run its page. Not being able to open the page
    // is a failure for whoever started the viewer (a script, another viewer), so it is not 0.
    static constexpr int ExitPageNotOpened = 1;

    // driverFactory makes the bus driver (by default the library or the simulated bus).
    explicit TViewerProgram(DriverFactory driverFactory = {});
    ~TViewerProgram();
    TViewerProgram(const TViewerProgram &) = delete;
    TViewerProgram &operator=(const TViewerProgram &) = delete;

    // Runs start-up with arguments (the program name not included): the driver version check,
    // the viewer window, the command line, the page. True when the page is open and the message
    // loop is to run; otherwise exitCode() is the program's result.
    bool start(const QStringList &arguments);
    int exitCode() const { return m_exitCode; }

    // The message loop; returns the program's result.
    int exec();

    TViewForm *viewForm() const { return m_viewForm.get(); }

private:
    bool openPage(const CommandLine &commandLine);

    DriverFactory m_driverFactory;
    std::unique_ptr<TViewForm> m_viewForm;
    int m_exitCode = 0;
};
