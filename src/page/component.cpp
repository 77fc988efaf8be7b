/*
 * Maintains an ownership tree of named components. Each owner keeps its owned components in order,
 * along with a case-folded name index, and frees them when it is destroyed. InsertComponent and
 * RemoveComponent keep both structures, the owner pointer and the insert-listener count in step,
 * and tell siblings through Notification. Events are stored as event-to-method names and are fired
 * on the topmost owner. Left and Top of parentless components are streamed as custom properties.
 */
#include "page/component.h"

#include "core/exception.h"
#include "page/classinfo.h"

const ClassInfo &TComponent::staticClassInfo()
{
    // Name is written in the record header, never as a property.
    static const ClassInfo info = ClassBuilder<TComponent, TPersistent>("TComponent")
                                      .string("Name", &TComponent::Name, &TComponent::SetName)
                                      .storedIf([](const TComponent &) { return false; })
                                      .integer("Tag", &TComponent::Tag, &TComponent::SetTag, 0)
                                      .build();
    return info;
}

TComponent::TComponent() = default;

TComponent::~TComponent()
{
    // Set before freeing owned components, so RemoveComponent skips telling each remaining sibling
    // about every one that goes.
    m_state |= Destroying;
    DestroyComponents();
    if (m_owner)
        m_owner->RemoveComponent(this);
}

void TComponent::SetName(const QString &name)
{
    if (name == m_name)
        return;
    // The duplicate check happens only under an owner, and compares names case-insensitively
    // through FindComponent. Renaming "Button1" to "button1" passes, because the match found is
    // this component itself.
    if (m_owner && !name.isEmpty()) {
        TComponent *other = m_owner->FindComponent(name);
        if (other && other != this)
            throw Exception(QStringLiteral("A component named %1 already exists").arg(name));
    }
    // The old key is dropped before the new one is added, so the index never holds two entries for
    // one component. An empty name is never indexed.
    if (m_owner)
        m_owner->forgetName(this);
    m_name = name;
    if (m_owner && !m_name.isEmpty())
        m_owner->m_componentsByName.insert(m_name.toCaseFolded(), this);
}

void TComponent::InsertComponent(TComponent *component)
{
    if (!component || component->m_owner == this)
        return;
    // A component changes owner by leaving the old one first, which tells its old siblings that it
    // went.
    if (component->m_owner)
        component->m_owner->RemoveComponent(component);
    if (!component->m_name.isEmpty() && FindComponent(component->m_name))
        throw Exception(
            QStringLiteral("A component named %1 already exists").arg(component->m_name));
    m_components.append(component);
    if (!component->m_name.isEmpty())
        m_componentsByName.insert(component->m_name.toCaseFolded(), component);
    component->m_owner = this;
    if (component->m_hearsInserts)
        ++m_insertListeners;
    // The list is walked only when some owned component asked to hear of inserts. The new
    // component is told as well if it listens.
    if (m_insertListeners == 0)
        return;
    for (TComponent *sibling : std::as_const(m_components)) {
        if (sibling->m_hearsInserts)
            sibling->Notification(component, Operation::Insert);
    }
}

void TComponent::setInsertNotifications(bool on)
{
    if (on == m_hearsInserts)
        return;
    m_hearsInserts = on;
    if (m_owner)
        m_owner->m_insertListeners += on ? 1 : -1;
}

void TComponent::RemoveComponent(TComponent *component)
{
    if (!component || component->m_owner != this)
        return;
    // The last one first when the owner frees its components: no search.
    if (!m_components.isEmpty() && m_components.last() == component)
        m_components.removeLast();
    else
        m_components.removeOne(component);
    forgetName(component);
    if (component->m_hearsInserts)
        --m_insertListeners;
    // Example: sibling A's Notification frees B. m_removals then differs from the saved value, so
    // each later sibling in the copy is checked against the live list before being told, and B is
    // skipped.
    ++m_removals;
    component->m_owner = nullptr;
    // An owner that is being destroyed frees all its components, one after the other: none of
    // them needs to hear of the others going.
    if (!isDestroying()) {
        // Copy: a notification may free further components. Only then are the remaining ones
        // looked up before they are told.
        const QList<TComponent *> siblings = m_components;
        const quint32 removals = m_removals;
        for (TComponent *sibling : siblings) {
            if (m_removals == removals || m_components.contains(sibling))
                sibling->Notification(component, Operation::Remove);
        }
    }
    // The owner itself hears of every removal, even while it is being destroyed.
    Notification(component, Operation::Remove);
}

void TComponent::forgetName(TComponent *component)
{
    if (component->m_name.isEmpty())
        return;
    const auto it = m_componentsByName.constFind(component->m_name.toCaseFolded());
    // The entry is erased only when it points to this component, so an entry that belongs to
    // another component stays intact.
    if (it != m_componentsByName.cend() && it.value() == component)
        m_componentsByName.erase(it);
}

TComponent *TComponent::FindComponent(QStringView name) const
{
    if (name.isEmpty())
        return nullptr;
    return m_componentsByName.value(name.toString().toCaseFolded());
}

void TComponent::DestroyComponents()
{
    // Freeing one component may free others (a panel frees the controls on it).
    while (!m_components.isEmpty()) {
        // The last element is re-read each round, because deleting one component may already have
        // removed others from the list.
        TComponent *last = m_components.last();
        RemoveComponent(last);
        delete last;
    }
}

void TComponent::setStateFlag(StateFlag flag, bool on)
{
    if (on)
        m_state |= flag;
    else
        m_state &= ~flag;
}

void TComponent::Loaded()
{
    m_state &= ~Loading;
}

void TComponent::getChildren(const std::function<void(TComponent *)> &, TComponent *) const {}

QByteArray TComponent::eventMethod(QByteArrayView event) const
{
    return m_events.value(event.toByteArray());
}

void TComponent::setEventMethod(const QByteArray &event, const QByteArray &method)
{
    if (method.isEmpty())
        m_events.remove(event);
    else
        m_events.insert(event, method);
}

bool TComponent::invokeMethod(QByteArrayView method, TComponent *sender)
{
    return classInfo().invokeMethod(this, method, sender);
}

bool TComponent::fireEvent(QByteArrayView event)
{
    const QByteArray method = eventMethod(event);
    if (method.isEmpty())
        return false;
    // The method belongs to the topmost owner and receives this component as sender.
    TComponent *root = this;
    while (root->m_owner)
        root = root->m_owner;
    return root->invokeMethod(method, this);
}

void TComponent::setDesignPosition(qint32 left, qint32 top)
{
    m_designLeft = left;
    m_designTop = top;
}

void TComponent::defineProperties(Filer &filer)
{
    // Components without a parent keep their place on the design surface as "Left"/"Top".
    if (hasParent())
        return;
    // hasData is false at zero, so a position of 0 is not written.
    filer.defineProperty(
        "Left", [this](const StreamValue &v) { m_designLeft = StreamValues::toInt(v); },
        [this] { return StreamValue::fromInt(m_designLeft); }, m_designLeft != 0);
    filer.defineProperty(
        "Top", [this](const StreamValue &v) { m_designTop = StreamValues::toInt(v); },
        [this] { return StreamValue::fromInt(m_designTop); }, m_designTop != 0);
}
