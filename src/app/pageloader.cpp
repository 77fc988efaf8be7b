/*
 * Reads a page file into a page form. readPageForm opens the resolved path, parses the bytes into
 * an object record and has a TReader build the root component with the given error hook. It then
 * checks that the root is a TKIVOForm. LoadPage wraps this with a wait cursor, collects every
 * reported problem, and asks whether to list them once the cursor is restored.
 */
#include "app/pageloader.h"

#include "app/kivoform.h"
#include "app/readerr.h"
#include "core/exception.h"
#include "core/messages.h"
#include "core/paths.h"
#include "page/streamformat.h"

#include <QApplication>
#include <QFile>
#include <QStringList>

std::unique_ptr<TKIVOForm> readPageForm(const QString &path, const TReader::ErrorHook &hook)
{
    QFile file(Paths::resolve(path));
    // The error message names the path as given, not the resolved one.
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(
            QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    file.close();

    const ObjectRecord root = PageFile::parse(bytes);
    TReader reader;
    reader.setErrorHook(hook);
    std::unique_ptr<TComponent> component = reader.readRoot(root);
    auto *form = dynamic_cast<TKIVOForm *>(component.get());
    // For a root of another class, component still owns the object, so it is freed as the
    // exception leaves.
    if (!form)
        throw EReadError(QStringLiteral("Invalid stream format"));
    // Ownership moves from the TComponent pointer to the TKIVOForm pointer; releasing first keeps
    // the object from being freed twice.
    component.release();
    return std::unique_ptr<TKIVOForm>(form);
}

namespace {
// The hourglass for as long as it lives, also when reading ends by an exception.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};
} // namespace

QString readErrorQuestion()
{
    return QStringLiteral(
        "One or more properties could not be read properly! The component has been created in "
        "an older version of Pano Kivo. Assign new property values for those components that "
        "has been changed. Would you like to inspect the propertys that has been changed?");
}

std::unique_ptr<TKIVOForm> LoadPage(const QString &path)
{
    QStringList readErrors;
    std::unique_ptr<TKIVOForm> form;
    {
        const WaitCursor hourglass;
        // Each message is kept and marked handled, so reading goes on past it.
        form = readPageForm(path, [&readErrors](const QString &message, bool &handled) {
            readErrors.append(message);
            handled = true;
        });
    }
    // The question comes after the scope has closed, so the hourglass is gone while the box is
    // shown.
    if (!readErrors.isEmpty() &&
        showMessage(MsgKind::Information, readErrorQuestion(), MsgButtons::YesNo) == MsgAnswer::Yes)
        showReadErrors(readErrors);
    return form;
}
