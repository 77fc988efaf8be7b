/*
 * Builds a component tree from a parsed object record. readRootInto marks the root as loading and
 * reading, applies its properties, then creates and reads children recursively, all owned by the
 * root. Component references are collected as fixups and resolved only after the whole tree
 * exists, and Loaded is called last. Property paths with dots walk into sub-objects, and names no
 * class publishes fall back to custom properties through a Filer. Recoverable problems go through
 * error(), where a hook may accept them and let reading continue; otherwise an EReadError ends the
 * read.
 */
#include "page/reader.h"

#include "core/exception.h"
#include "core/logging.h"
#include "page/collection.h"

namespace {

const QString propertyDoesNotExist = QStringLiteral("Property does not exist");
const QString invalidPropertyValue = QStringLiteral("Invalid property value");
// How far an item index may lie beyond the items there are: the items in between are created.
// Designed pages number their items without gaps; a larger index is a damaged page.
constexpr int MaxItemIndexGap = 16;

[[noreturn]] void invalidValue()
{
    throw Exception(invalidPropertyValue);
}

bool isIntegerTag(const StreamValue &v)
{
    return v.isInteger();
}

// A custom property being looked for by name.
class CustomPropertyFinder : public Filer
{
public:
    // Keeps a view of the name and a reference to the value, so it must not outlive the caller's
    // path and value.
    CustomPropertyFinder(QByteArrayView name, const StreamValue &value)
        : m_name(name)
        , m_value(value)
    {}

    bool found() const { return m_found; }

    void defineProperty(const char *name, ReadValue read, WriteValue, bool) override
    {
        // Names match case-insensitively, and only the first matching declaration is read; later
        // ones with the same name are ignored.
        if (m_found || m_name.compare(name, Qt::CaseInsensitive) != 0)
            return;
        m_found = true;
        read(m_value);
    }

    void defineBinaryProperty(const char *name, ReadBinary read, WriteBinary, bool) override
    {
        if (m_found || m_name.compare(name, Qt::CaseInsensitive) != 0)
            return;
        m_found = true;
        if (m_value.tag != ValueTag::Binary)
            invalidValue();
        read(m_value.bytes);
    }

private:
    QByteArrayView m_name;
    const StreamValue &m_value;
    bool m_found = false;
};

} // namespace

TReader::TReader(const ClassRegistry &registry)
    : m_registry(registry)
{}

std::unique_ptr<TComponent> TReader::readRoot(const ObjectRecord &record)
{
    const ClassInfo *info = m_registry.find(record.className);
    if (!info || !info->canCreate())
        throw EClassNotFound(
            QStringLiteral("Class %1 not found").arg(QString::fromLatin1(record.className)));
    // The created object is held by a unique_ptr until it is known to be a TComponent, so an
    // object of the wrong class is freed before the throw.
    std::unique_ptr<TPersistent> created(info->create());
    auto *root = dynamic_cast<TComponent *>(created.get());
    if (!root)
        throw EReadError(QStringLiteral("Invalid stream format"));
    created.release();
    std::unique_ptr<TComponent> result(root);
    readRootInto(root, record);
    return result;
}

void TReader::readRootInto(TComponent *root, const ObjectRecord &record)
{
    const ClassInfo *info = m_registry.find(record.className);
    if (!info || !root->classInfo().inheritsFrom(*info))
        throw EClassNotFound(
            QStringLiteral("Class %1 not found").arg(QString::fromLatin1(record.className)));
    m_root = root;
    // State left over from an earlier read is dropped, so one reader can be reused.
    m_loaded.clear();
    m_fixups.clear();
    root->setStateFlag(TComponent::Loading, true);
    root->setStateFlag(TComponent::Reading, true);
    root->SetName(StreamValues::decode(record.name));
    readData(root, record);
    // Reading ends before fixups, so references are set on components that are no longer filling
    // in properties. Loading stays set until Loaded clears it.
    root->setStateFlag(TComponent::Reading, false);
    resolveFixups();
    callLoaded();
}

void TReader::readData(TComponent *component, const ObjectRecord &record)
{
    component->beginReadState();
    for (const PropertyEntry &entry : record.properties)
        readProperty(component, entry);
    for (const ObjectRecord &child : record.children)
        readChild(component, child);
    component->endReadState();
}

void TReader::readChild(TComponent *parent, const ObjectRecord &record)
{
    const ClassInfo *info = m_registry.find(record.className);
    // A missing class is reported through error(). If the hook accepts it, the whole child record,
    // including its own children, is skipped.
    if (!info || !info->canCreate()) {
        error(QStringLiteral("Class %1 not found").arg(QString::fromLatin1(record.className)));
        return;
    }
    std::unique_ptr<TPersistent> created(info->create());
    auto *component = dynamic_cast<TComponent *>(created.get());
    if (!component) {
        error(QStringLiteral("Class %1 not found").arg(QString::fromLatin1(record.className)));
        return;
    }
    created.release();
    component->setStateFlag(TComponent::Loading, true);
    component->setStateFlag(TComponent::Reading, true);
    try {
        component->SetName(StreamValues::decode(record.name));
        // The root owns every component of the page, whatever its place in the tree. Here parent
        // is only the visual parent of controls.
        m_root->InsertComponent(component);
        if (component->hasParent())
            component->setParentComponent(parent);
    } catch (const Exception &e) {
        // Deleting also undoes the insertion, since the destructor removes the component from its
        // owner.
        delete component;
        error(e.message());
        return;
    }
    if (record.flags & ObjectChildPos)
        parent->setChildOrder(component, record.childPos());
    readData(component, record);
    component->setStateFlag(TComponent::Reading, false);
    // Appended only after its own children were read, so nested components come before their
    // parents in m_loaded.
    m_loaded.append(component);
}

void TReader::readProperty(TComponent *component, const PropertyEntry &entry)
{
    try {
        readPropertyOf(component, component, entry.name, entry.value);
    } catch (const EReadError &) {
        // An EReadError has already been through error() or is fatal, so it passes on unchanged.
        // Other failures become a message naming the component and property, such as "Error
        // reading Button1.Caption: ...", which the hook may accept.
        throw;
    } catch (const Exception &e) {
        error(QStringLiteral("Error reading %1.%2: %3")
                  .arg(componentLabel(component), QString::fromLatin1(entry.name), e.message()));
    } catch (const std::exception &e) {
        error(QStringLiteral("Error reading %1.%2: %3")
                  .arg(componentLabel(component), QString::fromLatin1(entry.name),
                       QString::fromLocal8Bit(e.what())));
    }
}

// Walks the dotted path through sub-objects, then sets the last property (published or custom).
void TReader::readPropertyOf(TPersistent *object, TComponent *component, const QByteArray &path,
                             const StreamValue &value)
{
    QByteArrayView name = path;
    // Example: "Font.Name" finds the object property Font, moves to the TFont it returns, and
    // leaves "Name" as the last segment.
    for (qsizetype dot = name.indexOf('.'); dot >= 0; dot = name.indexOf('.')) {
        const PropInfo *prop = object->classInfo().findProperty(name.first(dot));
        if (!prop || prop->kind != PropKind::Object)
            throw Exception(propertyDoesNotExist);
        object = prop->getObject(object);
        if (!object)
            throw Exception(propertyDoesNotExist);
        name = name.sliced(dot + 1);
    }
    if (const PropInfo *prop = object->classInfo().findProperty(name)) {
        applyValue(object, *prop, component, path, value);
        return;
    }
    // A name that no class publishes is offered to the object's custom properties.
    CustomPropertyFinder finder(name, value);
    object->defineProperties(finder);
    if (!finder.found())
        throw Exception(propertyDoesNotExist);
}

void TReader::applyValue(TPersistent *object, const PropInfo &prop, TComponent *component,
                         const QByteArray &path, const StreamValue &value)
{
    if (!prop.hasWriteAccess())
        throw Exception(QStringLiteral("Property is read-only"));
    switch (prop.kind) {
    case PropKind::Integer: {
        qint64 v = 0;
        if (isIntegerTag(value)) {
            v = value.integer;
        } else if (value.tag == ValueTag::Ident && prop.idents) {
            // Integer properties that have an identifier table accept names too; an unknown name
            // is an invalid value.
            const auto known = prop.idents->valueOf(value.bytes);
            if (!known)
                invalidValue();
            v = *known;
        } else {
            invalidValue();
        }
        prop.setOrdinal(object, v);
        break;
    }
    case PropKind::Char:
        if (!value.isString() || value.bytes.size() != 1)
            invalidValue();
        prop.setOrdinal(object, static_cast<quint8>(value.bytes[0]));
        break;
    case PropKind::Enumeration: {
        int ordinal = -1;
        // Boolean enumerations also accept the stream's False and True tags, as ordinals 0 and 1.
        if (value.tag == ValueTag::Ident)
            ordinal = prop.enumInfo->ordinalOf(value.bytes);
        else if (prop.enumInfo == &booleanEnum() && value.tag == ValueTag::False)
            ordinal = 0;
        else if (prop.enumInfo == &booleanEnum() && value.tag == ValueTag::True)
            ordinal = 1;
        if (ordinal < 0)
            invalidValue();
        prop.setOrdinal(object, ordinal);
        break;
    }
    case PropKind::Float:
        if (value.tag == ValueTag::Extended)
            prop.setFloat(object, value.real.toLongDouble());
        else if (isIntegerTag(value))
            prop.setFloat(object, static_cast<long double>(value.integer));
        else
            invalidValue();
        break;
    case PropKind::String:
        if (!value.isString())
            invalidValue();
        prop.setString(object, StreamValues::decode(value.bytes));
        break;
    case PropKind::Set: {
        if (value.tag != ValueTag::Set)
            invalidValue();
        qint64 bits = 0;
        // Example: {fsBold, fsUnderline} has ordinals 0 and 2 and yields bits 1 | 4 = 5. Ordinals
        // from 64 up cannot fit in the qint64 mask.
        for (const QByteArray &member : value.setNames) {
            const int ordinal = prop.enumInfo->ordinalOf(member);
            if (ordinal < 0 || ordinal >= 64)
                invalidValue();
            bits |= qint64(1) << ordinal;
        }
        prop.setOrdinal(object, bits);
        break;
    }
    case PropKind::Component:
        // Nil clears the reference at once. A named reference waits in m_fixups until every
        // component of the page exists and has its name.
        if (value.tag == ValueTag::Nil)
            prop.setComponent(object, nullptr);
        else if (value.tag == ValueTag::Ident)
            m_fixups.append({object, &prop, component, path, StreamValues::decode(value.bytes)});
        else
            invalidValue();
        break;
    case PropKind::Event:
        // An event must name a method the root publishes, and only that name is stored.
        if (value.tag == ValueTag::Nil) {
            prop.setString(object, QString());
        } else if (value.tag == ValueTag::Ident &&
                   m_root->classInfo().publishesMethod(value.bytes)) {
            prop.setString(object, StreamValues::decode(value.bytes));
        } else {
            invalidValue();
        }
        break;
    case PropKind::Collection:
        if (value.tag != ValueTag::Collection)
            invalidValue();
        readCollection(prop.getObject(object), component, path, value);
        break;
    // A whole object has no single value; its properties arrive as dotted paths instead.
    case PropKind::Object:
        invalidValue();
    }
}

void TReader::readCollection(TPersistent *object, TComponent *component, const QByteArray &path,
                             const StreamValue &value)
{
    auto *collection = dynamic_cast<TCollection *>(object);
    if (!collection)
        invalidValue();
    // Update mode holds back onUpdate until the items are filled in. The rethrow of EReadError
    // below ends it first.
    collection->BeginUpdate();
    int index = -1;
    for (const CollectionItemValue &itemValue : value.items) {
        // An item without index follows the one before; a refused index leaves that in place.
        const qint64 wanted = itemValue.index ? qint64(*itemValue.index) : qint64(index) + 1;
        // Example: with 2 items, index 5 adds items until there are 6, while index 40 exceeds 2 +
        // 16 and is reported. index then keeps its previous value, so a following item without an
        // index goes after that one.
        if (wanted < 0 || wanted > collection->Count() + MaxItemIndexGap) {
            error(QStringLiteral("Error reading %1.%2: %3")
                      .arg(componentLabel(component), QString::fromLatin1(path),
                           invalidPropertyValue));
            continue;
        }
        index = static_cast<int>(wanted);
        while (collection->Count() <= index)
            collection->Add();
        TCollectionItem *item = collection->Items(index);
        for (const PropertyEntry &entry : itemValue.properties) {
            const QByteArray itemPath = path + '.' + entry.name;
            try {
                // Item properties are read relative to the item, while itemPath gives the full
                // path for messages.
                readPropertyOf(item, component, entry.name, entry.value);
            } catch (const EReadError &) {
                collection->EndUpdate();
                throw;
            } catch (const Exception &e) {
                error(QStringLiteral("Error reading %1.%2: %3")
                          .arg(componentLabel(component), QString::fromLatin1(itemPath),
                               e.message()));
            }
        }
    }
    collection->EndUpdate();
}

void TReader::resolveFixups()
{
    for (const Fixup &fixup : std::as_const(m_fixups)) {
        // A reference into another form waits for that form, which the viewer never loads.
        if (fixup.reference.contains(u'.'))
            continue;
        // The root is matched by its own name, case-insensitively. Any other name goes through the
        // root's index, and an unknown name sets the property to nullptr.
        TComponent *target = m_root->Name().compare(fixup.reference, Qt::CaseInsensitive) == 0
                                 ? m_root
                                 : m_root->FindComponent(fixup.reference);
        try {
            fixup.property->setComponent(fixup.instance, target);
        } catch (const Exception &e) {
            error(QStringLiteral("Error reading %1.%2: %3")
                      .arg(componentLabel(fixup.component), QString::fromLatin1(fixup.path),
                           e.message()));
        }
    }
    m_fixups.clear();
}

void TReader::callLoaded()
{
    // The root's Loaded runs first, then the other components in the order their reading finished.
    QList<TComponent *> order{m_root};
    order.append(m_loaded);
    m_loaded.clear();
    for (TComponent *component : std::as_const(order)) {
        // One component that refuses to finish loading must not take the page down with it.
        try {
            component->Loaded();
        } catch (const Exception &e) {
            // Loading is cleared here, so a component whose Loaded failed is not left marked as
            // loading.
            component->setStateFlag(TComponent::Loading, false);
            error(
                QStringLiteral("Error loading %1: %2").arg(componentLabel(component), e.message()));
        }
    }
}

void TReader::error(const QString &message)
{
    qCDebug(lcPage) << "read error:" << message;
    // The hook sets handled to accept the message and let reading go on; otherwise the read stops
    // with an EReadError.
    bool handled = false;
    if (m_hook)
        m_hook(message, handled);
    if (!handled)
        throw EReadError(message);
}

QString TReader::componentLabel(const TComponent *component)
{
    // An unnamed component is identified by its class name in messages.
    return component->Name().isEmpty() ? QString::fromLatin1(component->className())
                                       : component->Name();
}
