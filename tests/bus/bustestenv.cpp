/*
 * Supplies the plant image for the simulated driver and reads test pages by turning their text
 * into a page file and parsing that file with the reader.
 */
#include "bustestenv.h"

#include "access/systeminstance.h"
#include "bus/kivobus.h"
#include "page/reader.h"
#include "page/textform.h"
#include "support/testseams.h"

#include <QFile>
#include <QJsonDocument>

QJsonObject plantImage()
{
    QFile file(testDataPath(QStringLiteral("bus/model/plant.json")));
    // An unreadable file gives an empty image instead of an error.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

std::unique_ptr<TComponent> readTestPage(const char *text, QStringList *messages)
{
    TReader reader(busTestRegistry());
    reader.setErrorHook([messages](const QString &message, bool &handled) {
        if (messages)
            messages->append(message);
        // Messages are collected only when the caller passed a list, and every message is marked
        // handled either way.
        handled = true;
    });
    const QByteArray file = PageFile::serialize(TextForm::fromText(QByteArray(text)));
    return reader.readRoot(PageFile::parse(file));
}
