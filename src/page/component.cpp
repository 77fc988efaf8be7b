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
    m_state |= Destroying;
    DestroyComponents();
    if (m_owner)
        m_owner->RemoveComponent(this);
}

void TComponent::SetName(const QString &name)
{
    if (name == m_name)
        return;
    if (m_owner && !name.isEmpty()) {
        TComponent *other = m_owner->FindComponent(name);
        if (other && other != this)
            throw Exception(QStringLiteral("A component named %1 already exists").arg(name));
    }
    m_name = name;
}

void TComponent::InsertComponent(TComponent *component)
{
    if (!component || component->m_owner == this)
        return;
    if (component->m_owner)
        component->m_owner->RemoveComponent(component);
    if (!component->m_name.isEmpty() && FindComponent(component->m_name))
        throw Exception(
            QStringLiteral("A component named %1 already exists").arg(component->m_name));
    m_components.append(component);
    component->m_owner = this;
    for (TComponent *sibling : std::as_const(m_components))
        sibling->Notification(component, Operation::Insert);
}

void TComponent::RemoveComponent(TComponent *component)
{
    if (!component || component->m_owner != this)
        return;
    m_components.removeOne(component);
    component->m_owner = nullptr;
    // Copy: a notification may free further components.
    const QList<TComponent *> siblings = m_components;
    for (TComponent *sibling : siblings) {
        if (m_components.contains(sibling))
            sibling->Notification(component, Operation::Remove);
    }
    Notification(component, Operation::Remove);
}

TComponent *TComponent::FindComponent(QStringView name) const
{
    if (name.isEmpty())
        return nullptr;
    auto it = std::find_if(m_components.begin(), m_components.end(), [&](TComponent *c) {
        return c->m_name.compare(name, Qt::CaseInsensitive) == 0;
    });
    return it == m_components.end() ? nullptr : *it;
}

void TComponent::DestroyComponents()
{
    // Freeing one component may free others (a panel frees the controls on it).
    while (!m_components.isEmpty()) {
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
    filer.defineProperty(
        "Left", [this](const StreamValue &v) { m_designLeft = StreamValues::toInt(v); },
        [this] { return StreamValue::fromInt(m_designLeft); }, m_designLeft != 0);
    filer.defineProperty(
        "Top", [this](const StreamValue &v) { m_designTop = StreamValues::toInt(v); },
        [this] { return StreamValue::fromInt(m_designTop); }, m_designTop != 0);
}
