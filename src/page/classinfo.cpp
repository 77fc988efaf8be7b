#include "page/classinfo.h"

#include "core/exception.h"

#include <stdexcept>

bool PropInfo::hasWriteAccess() const
{
    switch (kind) {
    case PropKind::Integer:
    case PropKind::Char:
    case PropKind::Enumeration:
    case PropKind::Set:
        return bool(setOrdinal);
    case PropKind::Float:
        return bool(setFloat);
    case PropKind::String:
    case PropKind::Event:
        return bool(setString);
    case PropKind::Component:
        return bool(setComponent);
    case PropKind::Object:
    case PropKind::Collection:
        return bool(getObject);
    }
    return false;
}

ClassInfo::ClassInfo(QByteArray name, const ClassInfo *parent, Factory factory)
    : m_name(std::move(name))
    , m_parent(parent)
    , m_factory(std::move(factory))
{}

bool ClassInfo::inheritsFrom(const ClassInfo &other) const
{
    for (const ClassInfo *c = this; c; c = c->m_parent) {
        if (c == &other)
            return true;
    }
    return false;
}

const PropInfo *ClassInfo::findProperty(QByteArrayView name) const
{
    for (const ClassInfo *c = this; c; c = c->m_parent) {
        for (const PropInfo &p : c->m_properties) {
            if (QByteArrayView(p.name).compare(name, Qt::CaseInsensitive) == 0)
                return &p;
        }
    }
    return nullptr;
}

QList<const PropInfo *> ClassInfo::properties() const
{
    QList<const PropInfo *> result = m_parent ? m_parent->properties() : QList<const PropInfo *>();
    for (const PropInfo &p : m_properties) {
        auto it = std::find_if(result.begin(), result.end(), [&](const PropInfo *q) {
            return q->name.compare(p.name, Qt::CaseInsensitive) == 0;
        });
        if (it != result.end())
            *it = &p;
        else
            result.append(&p);
    }
    return result;
}

const MethodInfo *ClassInfo::findMethod(QByteArrayView method) const
{
    for (const ClassInfo *c = this; c; c = c->m_parent) {
        for (const MethodInfo &m : c->m_methods) {
            if (QByteArrayView(m.name).compare(method, Qt::CaseInsensitive) == 0)
                return &m;
        }
    }
    return nullptr;
}

bool ClassInfo::invokeMethod(TPersistent *object, QByteArrayView method, TComponent *sender) const
{
    const MethodInfo *info = findMethod(method);
    if (!info)
        return false;
    if (info->notify)
        info->notify(object, sender);
    return true;
}

const PropInfo *ClassInfo::findUnpublished(QByteArrayView name) const
{
    for (const ClassInfo *c = this; c; c = c->m_parent) {
        for (const PropInfo &p : c->m_unpublished) {
            if (QByteArrayView(p.name).compare(name, Qt::CaseInsensitive) == 0)
                return &p;
        }
    }
    return nullptr;
}

namespace ClassInfoDetail {
void throwInvalidValue()
{
    throw Exception(QStringLiteral("Invalid property value"));
}

void throwUnknownProperty(const QByteArray &className, const char *name)
{
    throw std::logic_error(std::string("class ") + className.constData() +
                           " publishes an undeclared property " + name);
}
} // namespace ClassInfoDetail
