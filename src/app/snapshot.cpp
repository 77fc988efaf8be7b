/*
 * Arms a one-shot timer that grabs the running page form into a PNG file, then closes the page and
 * ends the application with 0 on success or 1 on failure.
 */
#include "app/snapshot.h"

#include "app/application.h"
#include "app/kivoform.h"
#include "app/pkidle.h"
#include "app/viewform.h"

#include <QPixmap>
#include <QTimer>
#include <cstdio>

namespace {
bool savePage(const TKIVOForm *form, const QString &path)
{
    if (!form)
        return false;
    // grab is not const, hence the cast; a null form, when no page is open, counts as a failed
    // write.
    return const_cast<TKIVOForm *>(form)->grab().save(path, "PNG");
}
} // namespace

void PageSnapshot::schedule(TViewForm &viewForm, const QString &path, int delayMs)
{
    TViewForm *view = &viewForm;
    // The view form is the timer's context: the call is dropped if it goes first.
    QTimer::singleShot(delayMs, view, [view, path] {
        const bool saved = savePage(view->scheduler()->FRunForm, path);
        if (!saved) {
            // The failure goes to standard error, not to a box, so no operator is needed.
            const QByteArray line = "Cannot write the snapshot " + path.toLocal8Bit() + '\n';
            std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
        }
        view->ClosePage();
        TApplication::Terminate(saved ? 0 : 1);
    });
}

bool PageSnapshot::scheduleFromEnvironment(TViewForm &viewForm)
{
    const QString path = qEnvironmentVariable("PANO_SNAPSHOT");
    if (path.isEmpty())
        return false;
    bool ok = false;
    const int delay = qEnvironmentVariableIntValue("PANO_SNAPSHOT_DELAY", &ok);
    // An unset, unparsable or negative delay gives the default: PANO_SNAPSHOT_DELAY=-5 yields 1000
    // ms, while 0 is kept.
    schedule(viewForm, path, ok && delay >= 0 ? delay : DefaultDelayMs);
    return true;
}
