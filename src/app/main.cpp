#include "app/application.h"
#include "app/messagebox.h"
#include "app/snapshot.h"
#include "app/startup.h"
#include "app/viewform.h"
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

    TViewerProgram program;
    if (!program.start(TApplication::arguments().mid(1)))
        return program.exitCode();
    PageSnapshot::scheduleFromEnvironment(*program.viewForm());
    return program.exec();
}
