#include "controls/pkbutton.h"

#include "toolkit/classicpaint.h"
#include "toolkit/publish.h"
#include "toolkit/qtconvert.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionFocusRect>

namespace {

// The accelerator character of a caption ("&Quit": Q), or a null character.
QChar acceleratorOf(const QString &caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        if (caption[i + 1] != u'&')
            return caption[i + 1].toUpper();
        ++i;
    }
    return {};
}

// Qt gives a button its accelerator with Alt only. The bare key is offered to the buttons of
// a window once no control of it has taken the key press: the press has then come up to the
// window itself.
class BareAccelerators : public QObject
{
public:
    using QObject::QObject;

    static void install()
    {
        static QPointer<BareAccelerators> installed;
        if (installed || !qApp)
            return;
        installed = new BareAccelerators(qApp);
        qApp->installEventFilter(installed);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto *window = static_cast<QWidget *>(watched);
        if (!window->isWindow())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers other =
            key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        if (other != Qt::NoModifier || key->text().size() != 1 || !key->text()[0].isPrint())
            return false;
        const QChar typed = key->text()[0].toUpper();
        const QList<TPKButton *> buttons = window->findChildren<TPKButton *>();
        for (TPKButton *button : buttons) {
            if (button->window() == window && button->isVisible() && button->isEnabled() &&
                acceleratorOf(button->Caption()) == typed) {
                button->animateClick();
                event->accept();
                return true;
            }
        }
        return false;
    }
};

} // namespace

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
    BareAccelerators::install();
    // The widget got the palette of a windowed control while this part was not made yet.
    updatePalette();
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

void TPKButton::paletteColors(PaletteColors &colors) const
{
    // The button face too, not the control's colour.
    TControl::paletteColors(colors);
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
