#include "app/kivoform.h"

#include "app/application.h"
#include "app/viewform.h"
#include "core/messages.h"
#include "page/registry.h"
#include "toolkit/menus.h"

#include <QCloseEvent>

const ClassInfo &TKIVOForm::staticClassInfo()
{
    static const ClassInfo info = ClassBuilder<TKIVOForm, TCustomForm>("TKIVOForm")
                                      .method("FormCloseQuery")
                                      .method("FormClose")
                                      .method("FormShow")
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
    canClose = false;
}

void TKIVOForm::FormClose(TComponent *, TCloseAction &action)
{
    action = caFree;
}

void TKIVOForm::FormShow(TComponent *) {}

bool TKIVOForm::invokeMethod(QByteArrayView method, TComponent *sender)
{
    if (method.compare("FormShow", Qt::CaseInsensitive) == 0) {
        FormShow(sender);
        return true;
    }
    // The other two need arguments; a plain event (a click) bound to them does nothing.
    return method.compare("FormCloseQuery", Qt::CaseInsensitive) == 0 ||
           method.compare("FormClose", Qt::CaseInsensitive) == 0;
}

void TKIVOForm::closeEvent(QCloseEvent *event)
{
    bool canClose = true;
    if (eventMethod("OnCloseQuery").compare("FormCloseQuery", Qt::CaseInsensitive) == 0)
        FormCloseQuery(this, canClose);
    event->ignore();
    if (canClose) {
        TCloseAction action = caHide;
        if (eventMethod("OnClose").compare("FormClose", Qt::CaseInsensitive) == 0)
            FormClose(this, action);
        if (action != caNone)
            hide();
        return;
    }
    closeBoxClicked();
}

void TKIVOForm::closeBoxClicked()
{
    if (onCloseBox) {
        onCloseBox();
        return;
    }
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
    fireEvent("OnShow");
}
