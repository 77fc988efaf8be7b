#pragma once

#include "toolkit/buttons.h"

// A design-time marker: a 28 x 28 bitmap button that stands for a component without a window
// on the design surface. The viewer hides every container after loading a page.
class TContainer : public TBitBtn
{
    PAGE_CLASS

public:
    TContainer();

    TComponent *ContainerComponent() const { return m_component; }
    void SetContainerComponent(TComponent *component) { m_component = component; }
    void Notification(TComponent *component, Operation operation) override;

private:
    TComponent *m_component = nullptr;
};
