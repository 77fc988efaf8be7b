#pragma once

#include "page/strings.h"
#include "toolkit/pagecontrol.h"

#include <functional>

class TPage;

// The pages of a notebook: stacked on the page area, one shown at a time (the page index);
// their captions are listed in the notebook's Pages.
class PageStack
{
public:
    using Factory = std::function<TPage *()>;

    explicit PageStack(Factory factory);
    ~PageStack();
    PageStack(const PageStack &) = delete;
    PageStack &operator=(const PageStack &) = delete;

    const QList<TPage *> &pages() const { return m_pages; }
    TStrings *captions() const { return m_captions.get(); }
    qint32 index() const { return m_index; }
    // Shows the page at index; while a page is read the index may come before the pages.
    void setIndex(qint32 index);
    QString activeCaption() const;
    void setActiveCaption(const QString &caption);

    void insert(TPage *page);
    void remove(TPage *page);
    void captionChanged();
    // Frees every page (the notebook's default page before its stored pages are read).
    void clear();
    // Applies what was read: the active page by caption or index.
    void loaded();

    // Called after the pages, their captions or the shown page changed.
    std::function<void()> onChange;

private:
    void show();
    void syncCaptions();
    void captionsEdited();

    Factory m_factory;
    QList<TPage *> m_pages;
    std::unique_ptr<TStrings> m_captions;
    qint32 m_index = 0;
    QString m_pendingCaption;
    bool m_syncing = false;
};

// Implemented by the notebooks, so that a page finds the stack it joins.
class PageStackHost
{
public:
    virtual ~PageStackHost() = default;
    virtual PageStack &pageStack() = 0;
};

// One page of a notebook; it fills the notebook's page area while it is shown.
class TPage : public TWidgetControl<QWidget, TWinControl>
{
    PAGE_CLASS

public:
    TPage();
    ~TPage() override;

    void SetParent(TWinControl *parent) override;

protected:
    void applyCaption() override;

private:
    friend class PageStack;
    PageStack *m_stack = nullptr;
};

// A page of a tabbed notebook.
class TTabPage : public TPage
{
    PAGE_CLASS
};

// Pages without tabs; the page index picks the one shown.
class TNotebook : public TWidgetControl<QWidget, TWinControl>, public PageStackHost
{
    PAGE_CLASS

public:
    TNotebook();
    ~TNotebook() override;

    QString ActivePage() const { return m_stack.activeCaption(); }
    void SetActivePage(const QString &caption) { m_stack.setActiveCaption(caption); }
    qint32 PageIndex() const { return m_stack.index(); }
    void SetPageIndex(qint32 index) { m_stack.setIndex(index); }
    TStrings *Pages() const { return m_stack.captions(); }

    PageStack &pageStack() override { return m_stack; }
    void beginReadState() override;
    void Loaded() override;

private:
    PageStack m_stack;
};

// Pages with a row of tabs (TTabPage).
class TTabbedNotebook : public TCustomTabControl, public PageStackHost
{
    PAGE_CLASS

public:
    TTabbedNotebook();
    ~TTabbedNotebook() override;

    QString ActivePage() const { return m_stack.activeCaption(); }
    void SetActivePage(const QString &caption) { m_stack.setActiveCaption(caption); }
    qint32 PageIndex() const { return m_stack.index(); }
    void SetPageIndex(qint32 index) { m_stack.setIndex(index); }
    TStrings *Pages() const { return m_stack.captions(); }
    TFont *TabFont() const { return m_tabFont.get(); }
    qint32 TabsPerRow() const { return m_tabsPerRow; }
    void SetTabsPerRow(qint32 v) { m_tabsPerRow = v; }

    PageStack &pageStack() override { return m_stack; }
    void beginReadState() override;
    void Loaded() override;

protected:
    void tabClicked(int index) override;

private:
    void updateTabs();

    PageStack m_stack;
    std::unique_ptr<TFont> m_tabFont;
    qint32 m_tabsPerRow = 3;
};
