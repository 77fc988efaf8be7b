#pragma once

#include "toolkit/form.h"

#include <functional>

// The page form: the root of every page. It starts from its own defaults (caption "KIVOForm",
// 513 x 340 at 175, 126, bold 13-pixel "System" font) before the page's values are applied,
// and publishes exactly three methods that the page's events may name.
class TKIVOForm : public TCustomForm
{
    PAGE_CLASS

public:
    TKIVOForm();
    ~TKIVOForm() override;

    // Never lets the page form close itself.
    void FormCloseQuery(TComponent *sender, bool &canClose);
    void FormClose(TComponent *sender, TCloseAction &action);
    void FormShow(TComponent *sender);

    bool invokeMethod(QByteArrayView method, TComponent *sender) override;

    // Asked when the operator closes the window: the viewer supplies the quit question.
    std::function<void()> onCloseBox;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
};
