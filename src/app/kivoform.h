#pragma once

#include "toolkit/form.h"

#include <functional>

// The page form: the root of every page. It starts from its own defaults (caption "KIVOForm",
// 513 x 340 at 175, 126, bold 13-pixel "System" font) before the page's values are applied,
// and publishes exactly three methods that the page's events may name (its class table runs
// them).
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

    // The operator closed the window (close box, system menu, Alt+F4): in the viewer, asks
    // whether to quit and on Yes runs the viewer window's Exit once control is back in the
    // message loop. onCloseBox, when set, replaces that question.
    void closeBoxClicked();
    std::function<void()> onCloseBox;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
};
