#pragma once

#include "controls/addresshint.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

class TKivoParam;

// The right mouse button of a bound control belongs to its parameter's memory texts: while it
// is held the texts are the hint (AddressHint::showMemoryText), on release the address text
// comes back, and the control has no context menu. Base is the control's base class; the
// control names its parameter:
//
//   class TPKCheckbox : public TMemoryTextMouse<TCustomCheckBox>
//   {
//       ...
//       TKivoParam &memoryTextSource() const override { return source(); }
//   };
//
// The other buttons go to Base as before.
template<class Base> class TMemoryTextMouse : public Base
{
public:
    using Base::Base;

protected:
    virtual TKivoParam &memoryTextSource() const = 0;

    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::RightButton) {
            Base::mousePressEvent(event);
            return;
        }
        AddressHint::showMemoryText(*this, memoryTextSource());
        event->accept();
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::RightButton) {
            Base::mouseReleaseEvent(event);
            return;
        }
        AddressHint::restoreAddress(memoryTextSource());
        event->accept();
    }

    void contextMenuEvent(QContextMenuEvent *event) override { event->accept(); }
};
