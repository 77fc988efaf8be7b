#pragma once

#include "toolkit/widgetcontrol.h"

#include <QPushButton>

// The product's plain push button, the base of the alarm, log, schedule and command buttons.
// It clicks on a mouse click and on its accelerator: the underlined caption character with
// Alt, or alone when no control of the window takes the key (a field with the focus does).
// Click runs the page's OnClick, and the buttons derived from it do their work there.
class TPKButton : public TWidgetControl<QPushButton, TWinControl>
{
    PAGE_CLASS

public:
    TPKButton();
    ~TPKButton() override;

protected:
    void applyCaption() override;
    void applyColor() override;
    void paletteColors(PaletteColors &colors) const override;
    void paintEvent(QPaintEvent *event) override;
};
