/*
 * Turns an Exception or a standard exception leaving the work into an error box; other thrown
 * types still propagate.
 */
#include "controls/handlerguard.h"

#include "core/exception.h"
#include "core/messages.h"

void runGuarded(const std::function<void()> &work)
{
    try {
        work();
    } catch (const Exception &e) {
        showMessage(MsgKind::Error, e.message(), MsgButtons::Ok);
    } catch (const std::exception &e) {
        showMessage(MsgKind::Error, QString::fromLocal8Bit(e.what()), MsgButtons::Ok);
    }
}
