/*
 * Answers queries on the class table by walking the parent chain for ancestry, properties,
 * published methods and unpublished properties, plus a lower-case name index that build fills once
 * so findProperty can skip the walk. Names compare without regard to case, and a nearer class wins
 * over its ancestors. Also holds the two throwing helpers that the builder's templates call.
 */
#include "page/classinfo.h"

#include "core/exception.h"

#include <algorithm>
#include <stdexcept>

bool PropInfo::hasWriteAccess() const
{
    switch (kind) {
    case PropKind::Integer:
    case PropKind::Char:
    case PropKind::Enumeration:
    case PropKind::Set:
        // Ordinal kinds share one setter. Object and Collection have no setter and count as
        // writable whenever their getter is set.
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
    // Starts at this class, so a class inherits from itself.
    for (const ClassInfo *c = this; c; c = c->m_parent) {
        if (c == &other)
            return true;
    }
    return false;
}

namespace {

// Property names are short ASCII words; longer or other names are looked for one by one.
constexpr qsizetype MaxIndexedName = 64;

bool indexable(QByteArrayView name)
{
    // Keeps lowerName within its MaxIndexedName-byte buffer. Other names go to the linear search.
    return name.size() <= MaxIndexedName &&
           std::all_of(name.begin(), name.end(), [](char c) { return uchar(c) < 0x80; });
}

// name in ASCII lower case, in buffer.
QByteArrayView lowerName(QByteArrayView name, char *buffer)
{
    // Callers pass a buffer of MaxIndexedName bytes and only names that indexable accepts. The
    // result views that buffer and must not outlive it.
    std::transform(name.begin(), name.end(), buffer,
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return QByteArrayView(buffer, name.size());
}

} // namespace

void ClassInfo::indexProperties()
{
    QList<const ClassInfo *> chain;
    // Prepending puts the root first, so descendants are inserted after their ancestors and
    // override them.
    for (const ClassInfo *c = this; c; c = c->m_parent)
        chain.prepend(c);
    m_propertyIndex.clear();
    char buffer[MaxIndexedName];
    // Ancestors first, each class's properties last to first: what comes first in the search
    // order is inserted last and stays.
    for (const ClassInfo *c : std::as_const(chain)) {
        for (auto it = c->m_properties.crbegin(); it != c->m_properties.crend(); ++it) {
            if (indexable(it->name))
                m_propertyIndex.insert(lowerName(it->name, buffer).toByteArray(), &*it);
        }
    }
}

const PropInfo *ClassInfo::findProperty(QByteArrayView name) const
{
    // With an empty index (no build yet, or no indexable names), the parent-chain walk answers.
    // Otherwise the hash is final, and a miss there returns null.
    if (!m_propertyIndex.isEmpty() && indexable(name)) {
        char buffer[MaxIndexedName];
        const QByteArrayView lower = lowerName(name, buffer);
        // fromRawData wraps the stack buffer without copying, just for this lookup.
        return m_propertyIndex.value(QByteArray::fromRawData(lower.data(), lower.size()));
    }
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
    // A method with no plain-sender handler still counts as found and returns true.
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
    // ClassBuilder::inherited raises this when publish names a property that no ancestor declares.
    // It is a logic_error, unlike the Exception thrown for bad values.
    throw std::logic_error(std::string("class ") + className.constData() +
                           " publishes an undeclared property " + name);
}
} // namespace ClassInfoDetail
