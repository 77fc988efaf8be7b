/*
 * Registers the ContainerComponent reference in TContainer's page class info, gives a new
 * container a 28 by 28 size, and clears that reference when the referenced component is removed.
 */
#include "toolkit/container.h"

const ClassInfo &TContainer::staticClassInfo()
{
    static const ClassInfo info =
        ClassBuilder<TContainer, TBitBtn>("TContainer")
            .component("ContainerComponent", &TContainer::ContainerComponent,
                       &TContainer::SetContainerComponent)
            .build();
    return info;
}

TContainer::TContainer()
{
    SetBounds(0, 0, 28, 28);
}

void TContainer::Notification(TComponent *component, Operation operation)
{
    TBitBtn::Notification(component, operation);
    if (operation == Operation::Remove && component == m_component)
        m_component = nullptr;
}
