/*
 * Maps a page form onto a Qt top-level window and registers the form's enums and properties. The
 * page's Width and Height include a simulated frame (frameMargins), while the Qt window is sized
 * to the area inside it. applyBounds pushes page bounds to the window. widgetResized lays out the
 * optional menu bar above the client container and turns operator resizes back into page bounds,
 * with m_applyingBounds telling the two directions apart. A form stays hidden until ShowForm
 * positions it and applies WindowState.
 */
#include "toolkit/form.h"

#include "toolkit/menus.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>

const EnumInfo &formBorderStyleEnum()
{
    static const EnumInfo info{
        "TFormBorderStyle",
        {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"}};
    return info;
}

const EnumInfo &borderIconEnum()
{
    // applyWindowFlags reads the set as bits in this order: 1 system menu, 2 minimize, 4 maximize.
    // The registered default 0b111 therefore turns those three on and leaves biHelp off.
    static const EnumInfo info{"TBorderIcon",
                               {"biSystemMenu", "biMinimize", "biMaximize", "biHelp"}};
    return info;
}

const EnumInfo &formStyleEnum()
{
    // applyWindowFlags tests FormStyle 3, the fourth name fsStayOnTop, to keep the window on top.
    static const EnumInfo info{"TFormStyle",
                               {"fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop"}};
    return info;
}

const EnumInfo &positionEnum()
{
    static const EnumInfo info{
        "TPosition",
        {"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter"}};
    return info;
}

const EnumInfo &windowStateEnum()
{
    static const EnumInfo info{"TWindowState", {"wsNormal", "wsMinimized", "wsMaximized"}};
    return info;
}

const EnumInfo &printScaleEnum()
{
    // TCustomForm registers PrintScale with default 1, the second name.
    static const EnumInfo info{"TPrintScale", {"poNone", "poProportional", "poPrintToFit"}};
    return info;
}

const ClassInfo &TControlScrollBar::staticClassInfo()
{
    // The form's storage rule reads Range: a non-zero range on either bar makes the form store
    // Width and Height.
    static const ClassInfo info =
        ClassBuilder<TControlScrollBar, TPersistent>("TControlScrollBar")
            .integer("Increment", &TControlScrollBar::Increment, &TControlScrollBar::SetIncrement,
                     8)
            .integer("Margin", &TControlScrollBar::Margin, &TControlScrollBar::SetMargin, 0)
            .integer("Position", &TControlScrollBar::Position, &TControlScrollBar::SetPosition, 0)
            .integer("Range", &TControlScrollBar::Range, &TControlScrollBar::SetRange, 0)
            .boolean("Tracking", &TControlScrollBar::Tracking, &TControlScrollBar::SetTracking,
                     false)
            .boolean("Visible", &TControlScrollBar::Visible, &TControlScrollBar::SetVisible, true)
            .build();
    return info;
}

const ClassInfo &TCustomForm::staticClassInfo()
{
    // Exactly one pair is stored. A scrolling form (AutoScroll, or a non-zero range on either bar)
    // stores Width and Height; otherwise ClientWidth and ClientHeight are stored instead.
    auto sizeStored = [](const TCustomForm &f) {
        return f.AutoScroll() || f.HorzScrollBar()->Range() != 0 || f.VertScrollBar()->Range() != 0;
    };
    static const ClassInfo info =
        ClassBuilder<TCustomForm, TWinControl>("TCustomForm")
            .publish("Width")
            .storedIf(sizeStored)
            .publish("Height")
            .storedIf(sizeStored)
            .component("ActiveControl", &TCustomForm::ActiveControl, &TCustomForm::SetActiveControl)
            .boolean("AutoScroll", &TCustomForm::AutoScroll, &TCustomForm::SetAutoScroll, true)
            .set("BorderIcons", borderIconEnum(), &TCustomForm::BorderIcons,
                 &TCustomForm::SetBorderIcons, 0b111)
            .enumeration("BorderStyle", formBorderStyleEnum(), &TCustomForm::BorderStyle,
                         &TCustomForm::SetBorderStyle, bsSizeable)
            .publish("Caption")
            .integer("ClientHeight", &TCustomForm::ClientHeight, &TCustomForm::SetClientHeight)
            .storedIf([sizeStored](const TCustomForm &f) { return !sizeStored(f); })
            .integer("ClientWidth", &TCustomForm::ClientWidth, &TCustomForm::SetClientWidth)
            .storedIf([sizeStored](const TCustomForm &f) { return !sizeStored(f); })
            .publish("Color")
            .publish("Ctl3D")
            .publish("Enabled")
            .publish("Font")
            .enumeration("FormStyle", formStyleEnum(), &TCustomForm::FormStyle,
                         &TCustomForm::SetFormStyle, 0)
            .string("HelpFile", &TCustomForm::HelpFile, &TCustomForm::SetHelpFile)
            .object("HorzScrollBar", &TCustomForm::HorzScrollBar)
            .object("Icon", &TCustomForm::Icon)
            .boolean("KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview, false)
            .component("Menu", &TCustomForm::Menu, &TCustomForm::SetMenu)
            .publish("ParentFont", false)
            .integer("PixelsPerInch", &TCustomForm::PixelsPerInch, &TCustomForm::SetPixelsPerInch)
            .publish("PopupMenu")
            .enumeration("Position", positionEnum(), &TCustomForm::Position,
                         &TCustomForm::SetPosition, poDesigned)
            .enumeration("PrintScale", printScaleEnum(), &TCustomForm::PrintScale,
                         &TCustomForm::SetPrintScale, 1)
            .boolean("Scaled", &TCustomForm::Scaled, &TCustomForm::SetScaled, true)
            .publish("ShowHint")
            .object("VertScrollBar", &TCustomForm::VertScrollBar)
            .publish("Visible", false)
            .enumeration("WindowState", windowStateEnum(), &TCustomForm::WindowState,
                         &TCustomForm::SetWindowState, wsNormal)
            .event("OnActivate")
            .publish("OnClick")
            .event("OnClose")
            .event("OnCloseQuery")
            .event("OnCreate")
            .publish("OnDblClick")
            .event("OnDestroy")
            .event("OnDeactivate")
            .publish("OnDragDrop")
            .publish("OnDragOver")
            .event("OnHide")
            .publish("OnKeyDown")
            .publish("OnKeyPress")
            .publish("OnKeyUp")
            .publish("OnMouseDown")
            .publish("OnMouseMove")
            .publish("OnMouseUp")
            .event("OnPaint")
            .event("OnResize")
            .event("OnShow")
            .build();
    return info;
}

TCustomForm::TCustomForm()
    : m_horzScrollBar(std::make_unique<TControlScrollBar>())
    , m_vertScrollBar(std::make_unique<TControlScrollBar>())
    , m_icon(std::make_unique<TIcon>())
    , m_client(new QWidget(this))
{
    // The form starts hidden because applyVisible does nothing and only ShowForm shows it.
    // m_client first covers the whole window; widgetResized later moves it below any menu bar.
    SetParentFont(false);
    SetVisible(false);
    SetColor(clBtnFace);
    SetBounds(0, 0, 320, 240);
    m_client->setGeometry(rect());
    applyWindowFlags();
}

TCustomForm::~TCustomForm()
{
    // The page's components go before the window they sit on.
    setStateFlag(Destroying, true);
    DestroyComponents();
}

QMargins TCustomForm::frameMargins() const
{
    // Example: a bsSizeable form of 320 by 240 has a client of 312 by 213. bsSingle and bsDialog
    // take the default case.
    switch (m_borderStyle) {
    case bsNoneForm:
        return {0, 0, 0, 0};
    case bsSizeable:
        return {4, 23, 4, 4};
    case bsToolWindow:
    case bsSizeToolWin:
        return {3, 18, 3, 3};
    default:
        return {3, 22, 3, 3};
    }
}

QRect TCustomForm::ClientRect() const
{
    const QMargins frame = frameMargins();
    const int menu = m_menuBar ? m_menuBar->sizeHint().height() : 0;
    // The menu bar's height also comes off the client height; both sizes are clamped at 0.
    return QRect(0, 0, std::max(0, Width() - frame.left() - frame.right()),
                 std::max(0, Height() - frame.top() - frame.bottom() - menu));
}

void TCustomForm::SetClientWidth(qint32 v)
{
    const QMargins frame = frameMargins();
    // This is the inverse of ClientRect: ClientWidth 312 under bsSizeable gives Width 320.
    SetWidth(v + frame.left() + frame.right());
}

void TCustomForm::SetClientHeight(qint32 v)
{
    const QMargins frame = frameMargins();
    // It uses the menu bar present at the time of the call. If Menu is assigned afterwards, the
    // outer height stays and the client area shrinks by the bar's height.
    const int menu = m_menuBar ? m_menuBar->sizeHint().height() : 0;
    SetHeight(v + frame.top() + frame.bottom() + menu);
}

void TCustomForm::SetBorderStyle(qint32 v)
{
    // The window keeps its outer size; a page stores Width and Height before BorderStyle.
    m_borderStyle = v;
    // applyBounds resizes the window for the new margins and is skipped while widgetAlive() is
    // false.
    if (widgetAlive())
        applyBounds();
    applyWindowFlags();
}

void TCustomForm::SetBorderIcons(qint32 v)
{
    m_borderIcons = v;
    applyWindowFlags();
}

void TCustomForm::SetFormStyle(qint32 v)
{
    m_formStyle = v;
    applyWindowFlags();
}

void TCustomForm::applyWindowFlags()
{
    // CustomizeWindowHint turns off Qt's default decorations so that only the hints added here
    // appear. bsDialog and the tool styles never get minimize or maximize buttons.
    Qt::WindowFlags flags = Qt::Window;
    if (m_borderStyle == bsNoneForm) {
        flags |= Qt::FramelessWindowHint;
    } else {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (m_borderIcons & 1)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (m_borderStyle == bsSizeable || m_borderStyle == bsSingleForm) {
            if (m_borderIcons & 2)
                flags |= Qt::WindowMinimizeButtonHint;
            if (m_borderIcons & 4)
                flags |= Qt::WindowMaximizeButtonHint;
        }
        if (m_borderStyle == bsToolWindow || m_borderStyle == bsSizeToolWin)
            flags |= Qt::Tool;
    }
    if (m_formStyle == 3)
        flags |= Qt::WindowStaysOnTopHint;
    // Qt hides a widget when its window flags change, so a form that was visible is shown again.
    const bool wasVisible = isVisible();
    setWindowFlags(flags);
    if (wasVisible)
        show();
}

void TCustomForm::SetMenu(TMainMenu *menu)
{
    m_menu = menu;
    updateMenuBar();
}

void TCustomForm::updateMenuBar()
{
    // With no menu, the bar is deleted and the client takes the full height. With a menu, an
    // existing bar is refilled rather than recreated.
    if (!m_menu) {
        delete m_menuBar;
        m_menuBar = nullptr;
    } else {
        if (!m_menuBar)
            m_menuBar = new QMenuBar(this);
        m_menu->fillMenuBar(m_menuBar);
        m_menuBar->show();
    }
    // The layout is redone because the bar's height has changed.
    widgetResized();
}

QWidget *TCustomForm::containerWidget()
{
    // Child controls are placed on m_client, beneath the menu bar.
    return m_client;
}

void TCustomForm::applyBounds()
{
    const QMargins frame = frameMargins();
    const int menu = m_menuBar ? m_menuBar->sizeHint().height() : 0;
    // The window gets the page size minus the frame, e.g. bounds 320 by 240 under bsSizeable
    // become resize(312, 213). The flag keeps resizes during this from being taken as the
    // operator's. The widgetResized call that follows finds 312 + 8 by 213 + 27 equal to the
    // bounds and writes nothing back.
    m_applyingBounds = true;
    move(Left(), Top());
    resize(std::max(0, Width() - frame.left() - frame.right()),
           std::max(0, Height() - frame.top() - frame.bottom()));
    m_applyingBounds = false;
    Q_UNUSED(menu);
    widgetResized();
}

void TCustomForm::applyVisible()
{
    // The viewer decides when a page window appears (ShowForm).
}

void TCustomForm::applyCaption()
{
    setWindowTitle(Caption());
}

void TCustomForm::widgetResized()
{
    const int menu = m_menuBar ? m_menuBar->sizeHint().height() : 0;
    // The menu bar spans the top at its hinted height and the client fills the rest, e.g. height
    // 213 with a 20-pixel bar puts the client at y 20 with height 193.
    if (m_menuBar)
        m_menuBar->setGeometry(0, 0, width(), menu);
    if (m_client)
        m_client->setGeometry(0, menu, width(), std::max(0, height() - menu));
    // Only a visible top-level window whose size did not come from applyBounds feeds its size back
    // to the page.
    if (!m_applyingBounds && isWindow() && isVisible()) {
        // The operator resized the window: the page's size follows.
        const QMargins frame = frameMargins();
        const QRect frameRect(Left(), Top(), width() + frame.left() + frame.right(),
                              height() + frame.top() + frame.bottom());
        // The flag stays set across SetBounds so that a resize it causes is not taken as the
        // operator's again.
        if (frameRect.size() != BoundsRect().size()) {
            m_applyingBounds = true;
            SetBounds(Left(), Top(), frameRect.width(), frameRect.height());
            m_applyingBounds = false;
        }
    }
    // Children are realigned within the new client area.
    AlignControls();
}

void TCustomForm::Notification(TComponent *component, Operation operation)
{
    TWinControl::Notification(component, operation);
    if (operation != Operation::Remove)
        return;
    // A removed menu drops the menu bar through SetMenu. The active control pointer is cleared so
    // it does not outlive the control.
    if (component == m_menu)
        SetMenu(nullptr);
    if (component == m_activeControl)
        m_activeControl = nullptr;
}

void TCustomForm::getChildren(const std::function<void(TComponent *)> &proc, TComponent *root) const
{
    // Controls on the form first, then the components without a window, in creation order.
    TWinControl::getChildren(proc, root);
    for (TComponent *c : Components()) {
        if (!c->hasParent())
            proc(c);
    }
}

void TCustomForm::defineProperties(Filer &filer)
{
    TWinControl::defineProperties(filer);
    // TextHeight is an extra stream property, read and written through these lambdas into
    // m_textHeight.
    filer.defineProperty(
        "TextHeight", [this](const StreamValue &v) { m_textHeight = StreamValues::toInt(v); },
        [this] { return StreamValue::fromInt(m_textHeight); }, true);
}

void TCustomForm::Loaded()
{
    TWinControl::Loaded();
    // The icon is applied only after loading, and only when it holds an image. Tab order and
    // alignment also wait until all children exist.
    if (!m_icon->isEmpty())
        setWindowIcon(QIcon(QPixmap::fromImage(m_icon->image())));
    applyTabOrder();
    AlignControls();
}

void TCustomForm::ShowForm()
{
    // Example: available area 0,0 1920 by 1040 and a 320 by 240 form give Left 800 and Top 400.
    // poDesigned and poDefaultSizeOnly keep the page's Left and Top.
    if (m_position == poScreenCenter || m_position == poDefault || m_position == poDefaultPosOnly) {
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect available = screen->availableGeometry();
            SetBounds(available.x() + (available.width() - Width()) / 2,
                      available.y() + (available.height() - Height()) / 2, Width(), Height());
        }
    }
    // WindowState chooses how the window is shown. raise and activateWindow then bring it to the
    // front.
    if (m_windowState == wsMaximized)
        showMaximized();
    else if (m_windowState == wsMinimized)
        showMinimized();
    else
        show();
    raise();
    activateWindow();
}
