#include "controls/handlerguard.h"

#include "core/exception.h"
#include "core/messages.h"

void runGuarded(const std::function<void()> &work)
{
    try {
        work();
    } catch (const Exception &e) {
        showMessage(MsgKind::Error, e.message(), MsgButtons::Ok);
    }
}
