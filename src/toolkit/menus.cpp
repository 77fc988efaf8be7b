/*
 * Maps stored short-cuts to Qt keys and shows menu components through Qt actions. Each TMenuItem
 * owns a QAction, whose state updateAction refreshes from the item's fields, and a QMenu holding
 * its sub-items' actions, rebuilt when an item is added, or removed outside teardown. A TMenu owns
 * an invisible root item whose sub-items are the top-level entries. TMainMenu copies those into a
 * menu bar, and TPopupMenu copies them into its own QMenu each time it pops up. Items with an
 * owner are freed by that owner, so the item tree links parents and children without deleting
 * owned ones.
 */
#include "toolkit/menus.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

// Only the low byte picks the key; the high bits add modifiers. For example, 0x4041 has key 0x41,
// which is in the letter range and is used as Qt::Key_A; scCtrl then adds Qt::ControlModifier,
// giving Ctrl+A.
int shortCutToQtKey(TShortCut shortCut)
{
    const int vk = shortCut & 0xFF;
    int key = 0;
    if ((vk >= 0x30 && vk <= 0x39) || (vk >= 0x41 && vk <= 0x5A))
        key = vk; // digits and letters share their codes
    else if (vk >= 0x70 && vk <= 0x87)
        key = Qt::Key_F1 + (vk - 0x70);
    else if (vk >= 0x60 && vk <= 0x69)
        key = (Qt::Key_0 + (vk - 0x60)) | Qt::KeypadModifier;
    else {
        switch (vk) {
        case 0x08:
            key = Qt::Key_Backspace;
            break;
        case 0x09:
            key = Qt::Key_Tab;
            break;
        case 0x0D:
            key = Qt::Key_Return;
            break;
        case 0x1B:
            key = Qt::Key_Escape;
            break;
        case 0x20:
            key = Qt::Key_Space;
            break;
        case 0x21:
            key = Qt::Key_PageUp;
            break;
        case 0x22:
            key = Qt::Key_PageDown;
            break;
        case 0x23:
            key = Qt::Key_End;
            break;
        case 0x24:
            key = Qt::Key_Home;
            break;
        case 0x25:
            key = Qt::Key_Left;
            break;
        case 0x26:
            key = Qt::Key_Up;
            break;
        case 0x27:
            key = Qt::Key_Right;
            break;
        case 0x28:
            key = Qt::Key_Down;
            break;
        case 0x2D:
            key = Qt::Key_Insert;
            break;
        case 0x2E:
            key = Qt::Key_Delete;
            break;
        default:
            // Any other code returns 0 before modifiers are added, so an unmapped key gives an
            // empty sequence even when Shift or Ctrl is set.
            return 0;
        }
    }
    if (shortCut & scShift)
        key |= Qt::ShiftModifier;
    if (shortCut & scCtrl)
        key |= Qt::ControlModifier;
    if (shortCut & scAlt)
        key |= Qt::AltModifier;
    return key;
}

// --- TMenuItem ------------------------------------------------------------------------------

const ClassInfo &TMenuItem::staticClassInfo()
{
    static const ClassInfo info =
        ClassBuilder<TMenuItem, TComponent>("TMenuItem")
            .integer("Break", &TMenuItem::Break, &TMenuItem::SetBreak, 0)
            .string("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption)
            .boolean("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked, false)
            .boolean("Default", &TMenuItem::Default, &TMenuItem::SetDefault, false)
            .boolean("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled, true)
            .integer("GroupIndex", &TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex, 0)
            .integer("HelpContext", &TMenuItem::HelpContext, &TMenuItem::SetHelpContext, 0)
            .string("Hint", &TMenuItem::Hint, &TMenuItem::SetHint)
            .boolean("RadioItem", &TMenuItem::RadioItem, &TMenuItem::SetRadioItem, false)
            .integer("ShortCut", &TMenuItem::ShortCut, &TMenuItem::SetShortCut, 0)
            .boolean("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible, true)
            .event("OnClick")
            .build();
    return info;
}

TMenuItem::TMenuItem()
    : m_action(new QAction)
{
    QObject::connect(m_action, &QAction::triggered, [this] {
        // The menu reflects Checked; it does not toggle it.
        m_action->setChecked(m_checked);
        Click();
    });
}

TMenuItem::~TMenuItem()
{
    // Marked as destroying first, so any Remove call made on this item during teardown skips
    // rebuilding its sub-menu.
    setStateFlag(Destroying, true);
    // Sub-items that belong to the page are freed by their owner; others go with this item.
    while (!m_items.isEmpty()) {
        // Each child's back-link is cleared before it may be deleted, so that child's destructor
        // does not call Remove on this item while the list is being emptied.
        TMenuItem *item = m_items.takeLast();
        item->m_parentItem = nullptr;
        if (!item->Owner())
            delete item;
    }
    // Detaches from the parent, so the parent's list and sub-menu no longer hold this item's
    // action.
    if (m_parentItem)
        m_parentItem->Remove(this);
    m_subMenu.reset();
    delete m_action;
}

void TMenuItem::SetCaption(const QString &caption)
{
    m_caption = caption;
    updateAction();
}

void TMenuItem::SetChecked(bool v)
{
    m_checked = v;
    updateAction();
}

void TMenuItem::SetEnabled(bool v)
{
    m_enabled = v;
    updateAction();
}

void TMenuItem::SetVisible(bool v)
{
    m_visible = v;
    updateAction();
}

void TMenuItem::SetShortCut(qint32 shortCut)
{
    m_shortCut = shortCut;
    updateAction();
}

void TMenuItem::SetDefault(bool v)
{
    m_default = v;
    updateAction();
}

void TMenuItem::updateAction()
{
    // A caption of - turns the action into a separator.
    m_action->setSeparator(isSeparator());
    m_action->setText(m_caption);
    m_action->setEnabled(m_enabled);
    m_action->setVisible(m_visible);
    // Checkable only when checked or a radio item, so an unchecked plain item shows no check mark.
    m_action->setCheckable(m_checked || m_radioItem);
    m_action->setChecked(m_checked);
    // An unmapped short-cut yields key 0, which gives an empty QKeySequence and therefore no
    // short-cut.
    m_action->setShortcut(QKeySequence(shortCutToQtKey(static_cast<TShortCut>(m_shortCut))));
    QFont font = m_action->font();
    // Default items are shown in bold.
    font.setBold(m_default);
    m_action->setFont(font);
}

// Re-parents the item: it first leaves any previous parent, then is appended at the end. Adding an
// item again to the same parent moves it to the end.
void TMenuItem::Add(TMenuItem *item)
{
    if (item->m_parentItem)
        item->m_parentItem->Remove(item);
    item->m_parentItem = this;
    m_items.append(item);
    rebuildSubMenu();
}

void TMenuItem::Remove(TMenuItem *item)
{
    // Items not in the list are ignored, and removeOne drops only the first match.
    if (m_items.removeOne(item)) {
        item->m_parentItem = nullptr;
        if (!isDestroying())
            rebuildSubMenu();
    }
}

void TMenuItem::rebuildSubMenu()
{
    // With no sub-items, the action loses its menu and the QMenu is freed, so the item shows as a
    // plain entry.
    if (m_items.isEmpty()) {
        m_action->setMenu(nullptr);
        m_subMenu.reset();
        return;
    }
    if (!m_subMenu)
        m_subMenu = std::make_unique<QMenu>();
    // Cleared and refilled in list order, so the sub-menu matches m_items after any add or remove.
    m_subMenu->clear();
    for (TMenuItem *item : std::as_const(m_items))
        m_subMenu->addAction(item->m_action);
    m_action->setMenu(m_subMenu.get());
}

// Depth-first, each action before the actions of its own sub-items. The action of the item this is
// called on is not included.
void TMenuItem::collectActions(QList<QAction *> &actions) const
{
    for (TMenuItem *item : m_items) {
        actions.append(item->m_action);
        item->collectActions(actions);
    }
}

void TMenuItem::Click()
{
    // A disabled item ignores clicks, including clicks made from code.
    if (!m_enabled)
        return;
    // A C++ handler replaces the page event rather than running alongside it.
    if (onClick)
        onClick();
    else
        fireEvent("OnClick");
}

TComponent *TMenuItem::parentComponent() const
{
    // Top-level items report the menu, since the root item is invisible; deeper items report their
    // parent item, and an unattached item reports null.
    if (m_parentItem && m_parentItem->m_menu)
        return m_parentItem->m_menu;
    return m_parentItem;
}

void TMenuItem::setParentComponent(TComponent *parent)
{
    // A top-level item is attached to the menu's root item and a sub-item to its parent item; any
    // other parent is ignored.
    if (auto *menu = dynamic_cast<TMenu *>(parent))
        menu->Items()->Add(this);
    else if (auto *item = dynamic_cast<TMenuItem *>(parent))
        item->Add(this);
}

void TMenuItem::getChildren(const std::function<void(TComponent *)> &proc, TComponent *root) const
{
    // Reports only the direct sub-items whose owner is root.
    for (TMenuItem *item : m_items) {
        if (item->Owner() == root)
            proc(item);
    }
}

// --- TMenu ----------------------------------------------------------------------------------

const ClassInfo &TMenu::staticClassInfo()
{
    static const ClassInfo info = ClassBuilder<TMenu, TComponent>("TMenu").build();
    return info;
}

TMenu::TMenu()
    : m_items(std::make_unique<TMenuItem>())
{
    // This back-link lets top-level items report the menu from parentComponent.
    m_items->m_menu = this;
}

TMenu::~TMenu()
{
    setStateFlag(Destroying, true);
    m_items.reset();
}

void TMenu::getChildren(const std::function<void(TComponent *)> &proc, TComponent *root) const
{
    m_items->getChildren(proc, root);
}

QList<QAction *> TMenu::actions() const
{
    QList<QAction *> result;
    m_items->collectActions(result);
    return result;
}

const ClassInfo &TMainMenu::staticClassInfo()
{
    static const ClassInfo info =
        ClassBuilder<TMainMenu, TMenu>("TMainMenu")
            .boolean("AutoMerge", &TMainMenu::AutoMerge, &TMainMenu::SetAutoMerge, false)
            .event("OnChange")
            .build();
    return info;
}

void TMainMenu::fillMenuBar(QMenuBar *bar) const
{
    // Replaces the bar's contents with the top-level actions; each action brings its own sub-menu.
    bar->clear();
    for (TMenuItem *item : m_items->Items())
        bar->addAction(item->action());
}

const EnumInfo &popupAlignmentEnum()
{
    // Names are listed in order, so index 0, the registered default of Alignment, is paLeft.
    static const EnumInfo info{"TPopupAlignment", {"paLeft", "paRight", "paCenter"}};
    return info;
}

const ClassInfo &TPopupMenu::staticClassInfo()
{
    static const ClassInfo info =
        ClassBuilder<TPopupMenu, TMenu>("TPopupMenu")
            .enumeration("Alignment", popupAlignmentEnum(), &TPopupMenu::Alignment,
                         &TPopupMenu::SetAlignment, 0)
            .boolean("AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup, true)
            .integer("HelpContext", &TPopupMenu::HelpContext, &TPopupMenu::SetHelpContext, 0)
            .event("OnPopup")
            .build();
    return info;
}

TPopupMenu::TPopupMenu()
    : m_menu(std::make_unique<QMenu>())
{}

TPopupMenu::~TPopupMenu()
{
    // The menu is emptied first; the actions belong to the menu items, which delete them.
    m_menu->clear();
}

void TPopupMenu::rebuild()
{
    // Refills from the current top-level items, so changes made since the last popup are shown.
    m_menu->clear();
    for (TMenuItem *item : m_items->Items())
        m_menu->addAction(item->action());
}

void TPopupMenu::Popup(int x, int y)
{
    // The hook runs before rebuild, so items it changes are the ones the menu shows.
    if (onPopup)
        onPopup();
    else
        fireEvent("OnPopup");
    rebuild();
    // exec blocks until the menu closes.
    m_menu->exec(QPoint(x, y));
}
