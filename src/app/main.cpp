#include "app/application.h"
#include "app/messagebox.h"
#include "app/snapshot.h"
#include "app/startup.h"
#include "app/viewform.h"
#include "core/clock.h"
#include "core/exception.h"
#include "core/messages.h"
#include "core/qtenv.h"

#include <optional>

int main(int argc, char *argv[])
{
    prepareQtEnvironment(false);
    TApplication application(argc, argv);
    std::optional<MessageBoxService> messageBoxes;
    if (!MessageService::stderrRequested())
        messageBoxes.emplace();

    // A demonstration can start the clock just before a month end or a weekend.
    QString clockError;
    if (!startClockFromEnvironment(&clockError)) {
        showMessage(MsgKind::Error, clockError);
        return TViewerProgram::ExitPageNotOpened;
    }

    TViewerProgram program;
    try {
        if (!program.start(TApplication::arguments().mid(1)))
            return program.exitCode();
    } catch (const Exception &e) {
        // Start-up runs before the message loop, where no handler would see it.
        TApplication::ShowException(e.message());
        return TViewerProgram::ExitPageNotOpened;
    } catch (const std::exception &e) {
        TApplication::ShowException(QString::fromLocal8Bit(e.what()));
        return TViewerProgram::ExitPageNotOpened;
    }
    PageSnapshot::scheduleFromEnvironment(*program.viewForm());
    return program.exec();
}
