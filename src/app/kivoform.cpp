/*
 * Registers the page form class with its three event methods and gives it a default caption,
 * bounds, font and event bindings. Closing runs the bound OnCloseQuery and OnClose methods by
 * name. With these defaults every close is refused, and the close box then runs the owner's
 * callback or, in the viewer, a quit question.
 */
#include "app/kivoform.h"

#include "app/application.h"
#include "app/viewform.h"
#include "core/messages.h"
#include "page/registry.h"
#include "toolkit/menus.h"

#include <QCloseEvent>

const ClassInfo &TKIVOForm::staticClassInfo()
{
    using C = TKIVOForm;
    static const ClassInfo info = ClassBuilder<C, TCustomForm>("TKIVOForm")
                                      .method("FormCloseQuery", &C::FormCloseQuery)
                                      .method("FormClose", &C::FormClose)
                                      .method("FormShow", &C::FormShow)
                                      .build();
    return info;
}

TKIVOForm::TKIVOForm()
{
    SetCaption(QStringLiteral("KIVOForm"));
    SetBounds(175, 126, 513, 340);
    Font()->SetName(QStringLiteral("System"));
    Font()->SetHeight(-13);
    Font()->SetStyle(TFont::fsBold);
    Font()->SetColor(clBlack);
    setEventMethod("OnClose", "FormClose");
    setEventMethod("OnCloseQuery", "FormCloseQuery");
    setEventMethod("OnShow", "FormShow");
    // Before the page's own values: a page that names a menu of its own keeps that one.
    if (titleIsPanoViewer() && ViewForm())
        SetPopupMenu(ViewForm()->PopupMenu1);
}

TKIVOForm::~TKIVOForm() = default;

void TKIVOForm::FormCloseQuery(TComponent *, bool &canClose)
{
    // Refusing every close makes a click on the close box fall through to closeBoxClicked.
    canClose = false;
}

void TKIVOForm::FormClose(TComponent *, TCloseAction &action)
{
    // closeEvent only checks that the action is not caNone, so caFree leads to hide().
    action = caFree;
}

void TKIVOForm::FormShow(TComponent *) {}

void TKIVOForm::closeEvent(QCloseEvent *event)
{
    // The page's own events, as their methods take them; a method of another kind that the
    // page bound to them does nothing.
    bool canClose = true;
    classInfo().invokeMethod(this, eventMethod("OnCloseQuery"), this, canClose);
    // Qt's own close is ignored in every case; the form is at most hidden here.
    event->ignore();
    if (canClose) {
        // caHide is the default a bound OnClose method may change; caNone keeps the form shown.
        TCloseAction action = caHide;
        classInfo().invokeMethod(this, eventMethod("OnClose"), this, action);
        if (action != caNone)
            hide();
        return;
    }
    closeBoxClicked();
}

void TKIVOForm::closeBoxClicked()
{
    // A callback set by the owner replaces the quit question entirely.
    if (onCloseBox) {
        onCloseBox();
        return;
    }
    // Outside the viewer, with no callback, a refused close does nothing.
    if (!titleIsPanoViewer())
        return;
    if (showMessage(MsgKind::Confirmation, QStringLiteral("Do you want to quit?"),
                    MsgButtons::YesNo) == MsgAnswer::Yes) {
        if (TViewForm *viewForm = ViewForm())
            viewForm->postExit();
    }
}

void TKIVOForm::showEvent(QShowEvent *event)
{
    TCustomForm::showEvent(event);
    // The page's bound OnShow method runs after the base class has handled the show.
    fireEvent("OnShow");
}
