#pragma once

#include "page/classinfo.h"

#include <QList>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;
class TMenu;

// Key and shift state packed as the classic toolkit stores short-cuts: the virtual key code in
// the low byte, Shift 0x2000, Ctrl 0x4000, Alt 0x8000.
using TShortCut = quint16;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
// The Qt key sequence of a short-cut (empty for 0 or an unknown key).
int shortCutToQtKey(TShortCut shortCut);

// One item of a menu; its sub-items are stored as its child records. Each item is shown
// through a QAction.
class TMenuItem : public TComponent
{
    PAGE_CLASS

public:
    TMenuItem();
    ~TMenuItem() override;

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);
    bool Checked() const { return m_checked; }
    void SetChecked(bool v);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool v);
    bool Visible() const { return m_visible; }
    void SetVisible(bool v);
    qint32 ShortCut() const { return m_shortCut; }
    void SetShortCut(qint32 shortCut);
    bool Default() const { return m_default; }
    void SetDefault(bool v);
    bool RadioItem() const { return m_radioItem; }
    void SetRadioItem(bool v) { m_radioItem = v; }
    qint32 GroupIndex() const { return m_groupIndex; }
    void SetGroupIndex(qint32 v) { m_groupIndex = v; }
    qint32 Break() const { return m_break; }
    void SetBreak(qint32 v) { m_break = v; }
    qint32 HelpContext() const { return m_helpContext; }
    void SetHelpContext(qint32 v) { m_helpContext = v; }
    QString Hint() const { return m_hint; }
    void SetHint(const QString &v) { m_hint = v; }

    const QList<TMenuItem *> &Items() const { return m_items; }
    int Count() const { return static_cast<int>(m_items.size()); }
    void Add(TMenuItem *item);
    void Remove(TMenuItem *item);
    TMenuItem *ParentItem() const { return m_parentItem; }
    bool isSeparator() const { return m_caption == QLatin1String("-"); }

    // The action that shows this item (with a sub-menu when it has items).
    QAction *action() const { return m_action; }
    // All actions of this item and its sub-items, for short-cuts of a window.
    void collectActions(QList<QAction *> &actions) const;

    // Runs the item's click: the C++ handler when set, else the page event.
    virtual void Click();
    std::function<void()> onClick;

    bool hasParent() const override { return true; }
    TComponent *parentComponent() const override;
    void setParentComponent(TComponent *parent) override;
    void getChildren(const std::function<void(TComponent *)> &proc,
                     TComponent *root) const override;

private:
    friend class TMenu;
    void rebuildSubMenu();
    void updateAction();

    QString m_caption;
    bool m_checked = false;
    bool m_enabled = true;
    bool m_visible = true;
    qint32 m_shortCut = 0;
    bool m_default = false;
    bool m_radioItem = false;
    qint32 m_groupIndex = 0;
    qint32 m_break = 0;
    qint32 m_helpContext = 0;
    QString m_hint;
    QList<TMenuItem *> m_items;
    TMenuItem *m_parentItem = nullptr;
    TMenu *m_menu = nullptr;
    QAction *m_action;
    std::unique_ptr<QMenu> m_subMenu;
};

// A menu: its top-level items are the child records of the menu.
class TMenu : public TComponent
{
    PAGE_CLASS

public:
    TMenu();
    ~TMenu() override;

    // The invisible root item holding the top-level items.
    TMenuItem *Items() const { return m_items.get(); }
    qint32 HelpContext() const { return m_helpContext; }
    void SetHelpContext(qint32 v) { m_helpContext = v; }

    void getChildren(const std::function<void(TComponent *)> &proc,
                     TComponent *root) const override;
    // Every action of the menu, so that a window can honour the short-cuts.
    QList<QAction *> actions() const;

protected:
    std::unique_ptr<TMenuItem> m_items;
    qint32 m_helpContext = 0;
};

class TMainMenu : public TMenu
{
    PAGE_CLASS

public:
    bool AutoMerge() const { return m_autoMerge; }
    void SetAutoMerge(bool v) { m_autoMerge = v; }
    // Fills bar with the top-level items.
    void fillMenuBar(QMenuBar *bar) const;

private:
    bool m_autoMerge = false;
};

class TPopupMenu : public TMenu
{
    PAGE_CLASS

public:
    TPopupMenu();
    ~TPopupMenu() override;

    qint32 Alignment() const { return m_alignment; }
    void SetAlignment(qint32 v) { m_alignment = v; }
    bool AutoPopup() const { return m_autoPopup; }
    void SetAutoPopup(bool v) { m_autoPopup = v; }

    // Shows the menu at the screen position (x, y) and returns when it is closed.
    void Popup(int x, int y);
    // Called before the menu shows (the viewer refreshes its items here).
    std::function<void()> onPopup;
    QMenu *menu() const { return m_menu.get(); }
    void rebuild();

private:
    qint32 m_alignment = 0;
    bool m_autoPopup = true;
    std::unique_ptr<QMenu> m_menu;
};
