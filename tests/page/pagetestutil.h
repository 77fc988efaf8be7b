#pragma once

#include "page/reader.h"
#include "page/streamformat.h"
#include "page/textform.h"
#include "testclasses.h"

#include <QStringList>
#include <memory>

// A page file made from its text form.
inline QByteArray pageFromText(const char *text)
{
    return PageFile::serialize(TextForm::fromText(QByteArray(text)));
}

struct ReadResult
{
    std::unique_ptr<TComponent> root;
    QStringList messages;

    template<class T> T *find(const char *name) const
    {
        return dynamic_cast<T *>(root->FindComponent(QString::fromLatin1(name)));
    }
};

// Reads a page with the test classes, collecting the hook's messages.
inline ReadResult readPage(const QByteArray &file)
{
    ReadResult result;
    TReader reader(testRegistry());
    reader.setErrorHook([&](const QString &message, bool &handled) {
        result.messages.append(message);
        handled = true;
    });
    result.root = reader.readRoot(PageFile::parse(file));
    return result;
}

inline ReadResult readText(const char *text)
{
    return readPage(pageFromText(text));
}
