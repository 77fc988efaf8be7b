#include "page/registry.h"

#include "core/exception.h"

ClassRegistry &ClassRegistry::instance()
{
    static ClassRegistry registry;
    return registry;
}

void ClassRegistry::registerClass(const ClassInfo &info)
{
    // Check the whole line of ancestors first, so that a refusal registers nothing.
    QList<const ClassInfo *> missing;
    for (const ClassInfo *c = &info; c; c = c->parent()) {
        const ClassInfo *known = m_classes.value(c->name().toUpper());
        if (known == c)
            break; // its ancestors are there too
        if (known)
            throw EFilerError(QStringLiteral("A class named %1 already exists")
                                  .arg(QString::fromLatin1(c->name())));
        missing.append(c);
    }
    for (const ClassInfo *c : std::as_const(missing))
        m_classes.insert(c->name().toUpper(), c);
}

const ClassInfo *ClassRegistry::find(QByteArrayView name) const
{
    return m_classes.value(name.toByteArray().toUpper());
}
