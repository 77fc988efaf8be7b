#pragma once

#include "page/registry.h"
#include "page/streamformat.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

// Turns the records of a page stream into live components.
//
// Properties are applied in stream order; references to other components are resolved by
// name once the root is complete; then Loaded runs on the root and on every other component
// in the order its reading finished (a component after its children).
//
// A property or component that cannot be read is reported to the error hook; when the hook
// marks it handled the reader skips it and goes on, otherwise the reader throws EReadError
// with the message. Unreadable headers, a missing root class and streams that end early are
// always fatal.
class TReader
{
public:
    using ErrorHook = std::function<void(const QString &message, bool &handled)>;

    explicit TReader(const ClassRegistry &registry = ClassRegistry::instance());

    void setErrorHook(ErrorHook hook) { m_hook = std::move(hook); }

    // Creates the root (no owner) and everything in it. The caller owns the result.
    std::unique_ptr<TComponent> readRoot(const ObjectRecord &record);

    // Fills an existing root: its class must be the record's class or derive from it.
    void readRootInto(TComponent *root, const ObjectRecord &record);

private:
    struct Fixup
    {
        TPersistent *instance;
        const PropInfo *property;
        TComponent *component; // the component being read, for messages
        QByteArray path;
        QString reference;
    };

    void readData(TComponent *component, const ObjectRecord &record);
    void readChild(TComponent *parent, const ObjectRecord &record);
    void readProperty(TComponent *component, const PropertyEntry &entry);
    void readPropertyOf(TPersistent *object, TComponent *component, const QByteArray &path,
                        const StreamValue &value);
    void applyValue(TPersistent *object, const PropInfo &prop, TComponent *component,
                    const QByteArray &path, const StreamValue &value);
    void readCollection(TPersistent *collection, TComponent *component, const QByteArray &path,
                        const StreamValue &value);
    void resolveFixups();
    void callLoaded();

    // Reports message; throws EReadError when the hook does not handle it.
    void error(const QString &message);
    static QString componentLabel(const TComponent *component);

    const ClassRegistry &m_registry;
    ErrorHook m_hook;
    TComponent *m_root = nullptr;
    QList<TComponent *> m_loaded;
    QList<Fixup> m_fixups;
};
