#include "app/pageloader.h"

#include "app/kivoform.h"
#include "core/exception.h"
#include "core/paths.h"
#include "page/streamformat.h"

#include <QFile>

std::unique_ptr<TKIVOForm> readPageForm(const QString &path, const TReader::ErrorHook &hook)
{
    QFile file(Paths::resolve(path));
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
    if (!form)
        throw EReadError(QStringLiteral("Invalid stream format"));
    component.release();
    return std::unique_ptr<TKIVOForm>(form);
}
