/*
 * Declares the page form and the types it is built from. TControlScrollBar keeps one scroll bar's
 * settings as plain values and does no checking. Four unscoped enums give the numbers that the
 * form's qint32 properties hold. TCustomForm wraps a QWidget through TWidgetControl and keeps most
 * of its properties as stored fields with inline accessors. Border style, border icons, form
 * style, menu and client size go through setters that are not inline, and the class overrides
 * several virtual hooks of its bases. The EnumInfo functions at the end describe those qint32
 * properties by name.
 */
#pragma once

#include "toolkit/control.h"
#include "toolkit/graphics.h"
#include "toolkit/widgetcontrol.h"

#include <QWidget>

class TMainMenu;
class QMenuBar;

// A form's scroll bar settings ("HorzScrollBar.Range"); the viewer keeps them for the page.
class TControlScrollBar : public TPersistent
{
    PAGE_CLASS

public:
    qint32 Increment() const { return m_increment; }
    void SetIncrement(qint32 v) { m_increment = v; }
    qint32 Margin() const { return m_margin; }
    void SetMargin(qint32 v) { m_margin = v; }
    qint32 Position() const { return m_position; }
    void SetPosition(qint32 v) { m_position = v; }
    qint32 Range() const { return m_range; }
    void SetRange(qint32 v) { m_range = v; }
    bool Tracking() const { return m_tracking; }
    void SetTracking(bool v) { m_tracking = v; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool v) { m_visible = v; }

private:
    // The defaults are an increment of 8, no margin, position or range, no tracking, and visible.
    // Each setter stores its value as given, with no clamping against Range and no notification.
    qint32 m_increment = 8;
    qint32 m_margin = 0;
    qint32 m_position = 0;
    qint32 m_range = 0;
    bool m_tracking = false;
    bool m_visible = true;
};

// These enums are unscoped, and the form keeps their values as plain qint32. The enumerator order
// is therefore the stored number: bsSizeable is 2, which is the default of m_borderStyle.
enum TFormBorderStyle
{
    bsNoneForm,
    bsSingleForm,
    bsSizeable,
    bsDialog,
    bsToolWindow,
    bsSizeToolWin
};
enum TPosition
{
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter
};
enum TWindowState
{
    wsNormal,
    wsMinimized,
    wsMaximized
};
enum TCloseAction
{
    caNone,
    caHide,
    caFree,
    caMinimize
};

// A top-level window of a page. Left and Top are its position on the screen, Width and Height
// include the frame; the widget itself is the client area.
class TCustomForm : public TWidgetControl<QWidget, TWinControl>
{
    PAGE_CLASS

public:
    TCustomForm();
    ~TCustomForm() override;

    QRect ClientRect() const override;
    void SetClientWidth(qint32 v);
    void SetClientHeight(qint32 v);
    qint32 BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(qint32 v);
    qint32 BorderIcons() const { return m_borderIcons; }
    void SetBorderIcons(qint32 v);
    qint32 FormStyle() const { return m_formStyle; }
    void SetFormStyle(qint32 v);
    qint32 Position() const { return m_position; }
    void SetPosition(qint32 v) { m_position = v; }
    qint32 WindowState() const { return m_windowState; }
    void SetWindowState(qint32 v) { m_windowState = v; }
    qint32 PixelsPerInch() const { return m_pixelsPerInch; }
    void SetPixelsPerInch(qint32 v) { m_pixelsPerInch = v; }
    qint32 PrintScale() const { return m_printScale; }
    void SetPrintScale(qint32 v) { m_printScale = v; }
    bool Scaled() const { return m_scaled; }
    void SetScaled(bool v) { m_scaled = v; }
    bool AutoScroll() const { return m_autoScroll; }
    void SetAutoScroll(bool v) { m_autoScroll = v; }
    bool KeyPreview() const { return m_keyPreview; }
    void SetKeyPreview(bool v) { m_keyPreview = v; }
    QString HelpFile() const { return m_helpFile; }
    void SetHelpFile(const QString &v) { m_helpFile = v; }
    // The pointer is stored as given; nothing here checks that it belongs to this form.
    TWinControl *ActiveControl() const { return m_activeControl; }
    void SetActiveControl(TWinControl *v) { m_activeControl = v; }
    TMainMenu *Menu() const { return m_menu; }
    void SetMenu(TMainMenu *menu);
    // The scroll bars and the icon are held in unique_ptr members, so these getters return
    // pointers that live as long as the form. Callers must not delete them.
    TControlScrollBar *HorzScrollBar() const { return m_horzScrollBar.get(); }
    TControlScrollBar *VertScrollBar() const { return m_vertScrollBar.get(); }
    TIcon *Icon() const { return m_icon.get(); }
    qint32 TextHeight() const { return m_textHeight; }

    QWidget *containerWidget() override;
    void Notification(TComponent *component, Operation operation) override;
    void getChildren(const std::function<void(TComponent *)> &proc,
                     TComponent *root) const override;
    void defineProperties(Filer &filer) override;
    void Loaded() override;

    // Shows the form as the page designer placed it (position, size, state).
    void ShowForm();

    // The frame around the client area for the current border style and menu.
    QMargins frameMargins() const;

protected:
    void applyBounds() override;
    void applyVisible() override;
    void applyCaption() override;
    void widgetResized() override;
    void applyWindowFlags();
    void updateMenuBar();

private:
    // The fields are qint32 rather than the enum types. The inline setters of Position and
    // WindowState therefore store any number unchanged, including numbers outside their enums.
    qint32 m_borderStyle = bsSizeable;
    qint32 m_borderIcons = 0b111;
    qint32 m_formStyle = 0;
    qint32 m_position = poDesigned;
    qint32 m_windowState = wsNormal;
    qint32 m_pixelsPerInch = 96;
    qint32 m_printScale = 1;
    bool m_scaled = true;
    bool m_autoScroll = true;
    bool m_keyPreview = false;
    QString m_helpFile;
    TWinControl *m_activeControl = nullptr;
    // Plain pointers, unlike the unique_ptr members that the form destroys along with itself.
    TMainMenu *m_menu = nullptr;
    std::unique_ptr<TControlScrollBar> m_horzScrollBar;
    std::unique_ptr<TControlScrollBar> m_vertScrollBar;
    std::unique_ptr<TIcon> m_icon;
    qint32 m_textHeight = 13;
    QMenuBar *m_menuBar = nullptr;
    QWidget *m_client = nullptr;
    bool m_applyingBounds = false;
};

const EnumInfo &formBorderStyleEnum();
const EnumInfo &borderIconEnum();
const EnumInfo &formStyleEnum();
const EnumInfo &positionEnum();
const EnumInfo &windowStateEnum();
const EnumInfo &printScaleEnum();
