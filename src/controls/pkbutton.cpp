#include "controls/pkbutton.h"

#include "toolkit/classicpaint.h"
#include "toolkit/publish.h"
#include "toolkit/qtconvert.h"

#include <QPainter>
#include <QStyleOptionFocusRect>

const ClassInfo &TPKButton::staticClassInfo()
{
    static const ClassInfo info = [] {
        ClassBuilder<TPKButton, TWinControl> b("TPKButton");
        publishEach(b, {"Caption", "Font", "ShowHint", "TabOrder"});
        b.publish("TabStop", true);
        publishEach(b, {"OnClick", "OnDragDrop", "OnDragOver", "OnEndDrag", "OnEnter", "OnExit",
                        "OnKeyDown", "OnKeyPress", "OnKeyUp", "OnMouseDown", "OnMouseMove",
                        "OnMouseUp"});
        return b.build();
    }();
    return info;
}

TPKButton::TPKButton()
{
    SetBounds(0, 0, 89, 33);
    SetTabStop(true);
    QObject::connect(this, &QPushButton::clicked, this, [this] { Click(); });
}

TPKButton::~TPKButton() = default;

void TPKButton::applyCaption()
{
    // The text carries the accelerator ("&Quit": Alt+Q).
    setText(Caption());
    update();
}

void TPKButton::applyColor()
{
    // A push button keeps the button face whatever its parent's colour.
    update();
}

void TPKButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QRect r = rect();
    if (hasFocus()) {
        painter.setPen(toQColor(cl3DDkShadow));
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        r.adjust(1, 1, -1, -1);
    }
    const bool down = isDown();
    QRect face = paintButtonFrame(painter, r, down, toQColor(clBtnFace));
    if (down)
        face.translate(1, 1);
    painter.setFont(font());
    const int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
    paintClassicCaption(painter, face, flags, Caption(), isEnabled(), toQColor(Font()->Color()));
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect().adjusted(4, 4, -4, -4);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}
