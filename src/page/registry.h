#pragma once

#include "page/classinfo.h"

#include <QHash>

// The classes a page may contain, by name (compared without regard to case).
class ClassRegistry
{
public:
    // The registry of the program; filled at start-up.
    static ClassRegistry &instance();

    // Registers info and each of its ancestors. Registering a class again has no effect;
    // another class under a taken name throws EFilerError.
    void registerClass(const ClassInfo &info);
    template<class T> void registerClass() { registerClass(T::staticClassInfo()); }

    const ClassInfo *find(QByteArrayView name) const;
    bool contains(QByteArrayView name) const { return find(name) != nullptr; }

private:
    QHash<QByteArray, const ClassInfo *> m_classes; // keyed by upper-case name
};
