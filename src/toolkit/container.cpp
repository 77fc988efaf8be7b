#include "toolkit/container.h"

const ClassInfo &TContainer::staticClassInfo()
{
    static const ClassInfo info =
        ClassBuilder<TContainer, TWinControl>("TContainer")
            .component("ContainerComponent", &TContainer::ContainerComponent,
                       &TContainer::SetContainerComponent)
            .publish("Visible")
            .build();
    return info;
}

TContainer::TContainer()
{
    SetBounds(0, 0, 28, 28);
}

void TContainer::Notification(TComponent *component, Operation operation)
{
    TWinControl::Notification(component, operation);
    if (operation == Operation::Remove && component == m_component)
        m_component = nullptr;
}
