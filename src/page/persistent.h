#pragma once

#include "page/streamformat.h"

#include <QString>
#include <QStringList>
#include <functional>

class ClassInfo;

// Gives a class the class information of the page system. Put it first in the class body:
// it declares staticClassInfo(), which the class's .cpp defines with a ClassBuilder.
#define PAGE_CLASS                                                                                 \
public:                                                                                            \
    static const ClassInfo &staticClassInfo();                                                     \
    const ClassInfo &classInfo() const override                                                    \
    {                                                                                              \
        return staticClassInfo();                                                                  \
    }                                                                                              \
                                                                                                   \
private:

// Custom properties: values a class stores under names it does not publish (the design
// position of components that are not controls, the lines of a string list, picture data).
class Filer
{
public:
    virtual ~Filer() = default;

    using ReadValue = std::function<void(const StreamValue &)>;
    using WriteValue = std::function<StreamValue()>;
    using ReadBinary = std::function<void(const QByteArray &)>;
    using WriteBinary = std::function<QByteArray()>;

    // read gets the stored value (throw an Exception for one it cannot take); write gives the
    // value to store, called only when hasData is true.
    virtual void defineProperty(const char *name, ReadValue read, WriteValue write,
                                bool hasData) = 0;
    virtual void defineBinaryProperty(const char *name, ReadBinary read, WriteBinary write,
                                      bool hasData) = 0;
};

// The base of everything a page stores: an object with published properties.
class TPersistent
{
public:
    virtual ~TPersistent();

    static const ClassInfo &staticClassInfo();
    virtual const ClassInfo &classInfo() const { return staticClassInfo(); }
    QByteArray className() const;

    // Declares the custom properties of this object.
    virtual void defineProperties(Filer &filer);
};

// Conversions of stream values for custom properties; they throw
// Exception("Invalid property value") for a value of the wrong kind.
namespace StreamValues {
qint32 toInt(const StreamValue &v);
QString toString(const StreamValue &v);
QStringList toStringList(const StreamValue &v);
StreamValue fromString(const QString &s);
StreamValue fromStringList(const QStringList &lines);
// Page texts are 8-bit.
QString decode(const QByteArray &bytes);
QByteArray encode(const QString &text);
} // namespace StreamValues
