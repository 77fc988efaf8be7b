/*
 * Turns a live component tree into ObjectRecords for streaming. writeRoot starts writeComponent,
 * which records the class, the encoded name and the properties of each component, then recurses
 * into the children reported by getChildren. writeProperties first walks the published properties
 * from classInfo(), then lets the object add custom ones through a CustomPropertyWriter, so custom
 * entries always come after published ones. Properties of sub-objects are flattened into the same
 * list under dotted names such as "Font.Style". The root is passed down unchanged so that
 * component references can be named relative to it.
 */
#include "page/writer.h"

#include "page/classinfo.h"
#include "page/collection.h"

namespace PageWriter {

namespace {

// A Filer that ignores the read callbacks and records only writes. The prefix turns "Strings"
// under an Items property into "Items.Strings".
class CustomPropertyWriter : public Filer
{
public:
    CustomPropertyWriter(QList<PropertyEntry> &out, const QByteArray &prefix)
        : m_out(out)
        , m_prefix(prefix)
    {}

    void defineProperty(const char *name, ReadValue, WriteValue write, bool hasData) override
    {
        if (hasData && write)
            m_out.append({m_prefix + name, write()});
    }

    void defineBinaryProperty(const char *name, ReadBinary, WriteBinary write,
                              bool hasData) override
    {
        if (hasData && write)
            m_out.append({m_prefix + name, StreamValue::fromBinary(write())});
    }

private:
    QList<PropertyEntry> &m_out;
    QByteArray m_prefix;
};

// A target that is the root, is owned by the root, or has no owner is named by its own name alone.
// Otherwise its owner's name comes first, for example "Owner1.Button1"; only one level of owner is
// added.
QByteArray referenceName(const TComponent *target, const TComponent &root)
{
    const QByteArray name = StreamValues::encode(target->Name());
    const TComponent *owner = target->Owner();
    if (target == &root || owner == &root || !owner)
        return name;
    return StreamValues::encode(owner->Name()) + '.' + name;
}

QList<QByteArray> setMembers(const EnumInfo &element, qint64 bits)
{
    QList<QByteArray> names;
    // Bit i selects names[i]; bits beyond the enum's names or beyond bit 63 are dropped. For
    // example, bits 5 (binary 101) with names a, b, c give [a, c].
    for (int i = 0; i < element.names.size() && i < 64; ++i) {
        if (bits & (qint64(1) << i))
            names.append(element.names[i]);
    }
    return names;
}

void writeProperty(const TPersistent &object, const PropInfo &prop, const TComponent &root,
                   const QByteArray &prefix, QList<PropertyEntry> &out)
{
    // isStored can suppress any kind of property.
    if (prop.isStored && !prop.isStored(&object))
        return;
    const QByteArray path = prefix + prop.name;
    switch (prop.kind) {
    case PropKind::Integer:
    case PropKind::Char:
    case PropKind::Enumeration:
    case PropKind::Set: {
        // Ordinal properties without a setter are skipped. A value equal to the default is
        // skipped; without a default, the value is always written.
        if (!prop.setOrdinal)
            return;
        const qint64 v = prop.getOrdinal(&object);
        if (prop.defaultValue && *prop.defaultValue == v)
            return;
        StreamValue value;
        if (prop.kind == PropKind::Integer) {
            // An integer that matches a named constant is written as that name, so a colour
            // property holding clRed's value is written as clRed; otherwise it is cut to 32 bits.
            const auto ident = prop.idents ? prop.idents->nameOf(v) : std::nullopt;
            value = ident ? StreamValue::fromIdent(*ident)
                          : StreamValue::fromInt(static_cast<qint32>(v));
        } else if (prop.kind == PropKind::Char) {
            value = StreamValue::fromString(QByteArray(1, static_cast<char>(v)));
        } else if (prop.kind == PropKind::Set) {
            value = StreamValue::fromSet(setMembers(*prop.enumInfo, v));
        } else if (prop.enumInfo == &booleanEnum()) {
            value = StreamValue::fromBool(v != 0);
        } else {
            value = StreamValue::fromIdent(prop.enumInfo->nameOf(v));
        }
        out.append({path, value});
        break;
    }
    case PropKind::Float: {
        if (!prop.setFloat)
            return;
        const long double v = prop.getFloat(&object);
        // Floats are written only when they are nonzero, and strings only when they are not empty.
        if (v != 0)
            out.append({path, StreamValue::fromFloat(v)});
        break;
    }
    case PropKind::String: {
        if (!prop.setString)
            return;
        const QString v = prop.getString(&object);
        if (!v.isEmpty())
            out.append({path, StreamValues::fromString(v)});
        break;
    }
    case PropKind::Event: {
        // Event names are written as identifiers with no setter check.
        const QString method = prop.getString(&object);
        if (!method.isEmpty())
            out.append({path, StreamValue::fromIdent(StreamValues::encode(method))});
        break;
    }
    case PropKind::Component: {
        if (!prop.setComponent)
            return;
        if (const TComponent *target = prop.getComponent(&object))
            out.append({path, StreamValue::fromIdent(referenceName(target, root))});
        break;
    }
    case PropKind::Object:
        // The sub-object's properties are merged in under "path." with no setter check; a
        // sub-object with nothing stored adds nothing.
        if (const TPersistent *sub = prop.getObject(&object))
            out.append(writeProperties(*sub, root, path + '.'));
        break;
    case PropKind::Collection:
        // Item properties are written with no prefix and no item index. A collection with no items
        // is still written, as an empty "<>".
        if (const auto *collection = dynamic_cast<const TCollection *>(prop.getObject(&object))) {
            StreamValue value;
            value.tag = ValueTag::Collection;
            for (int i = 0; i < collection->Count(); ++i) {
                CollectionItemValue item;
                item.properties = writeProperties(*collection->Items(i), root);
                value.items.append(item);
            }
            out.append({path, value});
        }
        break;
    }
}

ObjectRecord writeComponent(const TComponent &component, const TComponent &root)
{
    ObjectRecord record;
    record.className = component.className();
    record.name = StreamValues::encode(component.Name());
    record.properties = writeProperties(component, root);
    // getChildren receives the root so that each child is listed relative to it; every child
    // record is built recursively before it is appended.
    component.getChildren(
        [&](TComponent *child) { record.children.append(writeComponent(*child, root)); },
        const_cast<TComponent *>(&root));
    return record;
}

} // namespace

QList<PropertyEntry> writeProperties(const TPersistent &object, const TComponent &root,
                                     const QByteArray &prefix)
{
    QList<PropertyEntry> out;
    for (const PropInfo *prop : object.classInfo().properties())
        writeProperty(object, *prop, root, prefix, out);
    CustomPropertyWriter custom(out, prefix);
    // Custom properties are appended after the published ones, under the same prefix.
    const_cast<TPersistent &>(object).defineProperties(custom);
    return out;
}

ObjectRecord writeRoot(const TComponent &root)
{
    // The root is both the component being written and the base for naming references.
    return writeComponent(root, root);
}

} // namespace PageWriter
