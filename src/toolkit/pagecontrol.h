#pragma once

#include "page/strings.h"
#include "toolkit/widgetcontrol.h"

#include <QWidget>

class QTabBar;
class TImageList;
class TTabSheet;

// Tabbed controls: the tab control, the page control with its tab sheets.

enum TTabPosition
{
    tpTop,
    tpBottom
};
const EnumInfo &tabPositionEnum();

// The height of a row of tabs: TabHeight when set, else one text line and the tab's edges.
int tabRowHeight(qint32 tabHeight, int textHeight);
// The page area of a tabbed control of size with one row of tabs on top or at the bottom:
// inside the raised frame that joins the selected tab, four pixels in from the sides.
QRect tabPageRect(const QSize &size, int rowHeight, bool tabsAtBottom);

// The common part of tabbed controls: a row of tabs and a framed page area.
class TCustomTabControl : public TWidgetControl<QWidget, TWinControl>
{
    PAGE_CLASS

public:
    TCustomTabControl();
    ~TCustomTabControl() override;

    bool HotTrack() const { return m_hotTrack; }
    void SetHotTrack(bool v) { m_hotTrack = v; }
    TImageList *Images() const { return m_images; }
    void SetImages(TImageList *images) { m_images = images; }
    bool MultiLine() const { return m_multiLine; }
    void SetMultiLine(bool v) { m_multiLine = v; }
    bool OwnerDraw() const { return m_ownerDraw; }
    void SetOwnerDraw(bool v) { m_ownerDraw = v; }
    bool RaggedRight() const { return m_raggedRight; }
    void SetRaggedRight(bool v) { m_raggedRight = v; }
    bool ScrollOpposite() const { return m_scrollOpposite; }
    void SetScrollOpposite(bool v) { m_scrollOpposite = v; }
    qint32 TabHeight() const { return m_tabHeight; }
    void SetTabHeight(qint32 v);
    qint32 TabPosition() const { return m_tabPosition; }
    void SetTabPosition(qint32 v);
    qint32 TabWidth() const { return m_tabWidth; }
    void SetTabWidth(qint32 v);

    // The page area in the control's coordinates.
    QRect pageRect() const;
    QRect alignRect() const override { return pageRect(); }
    QTabBar *tabBar() const { return m_tabBar; }

    void Notification(TComponent *component, Operation operation) override;

protected:
    // Shows these tab captions with current selected (-1: none).
    void setTabs(const QStringList &captions, int current);
    // The operator picked a tab.
    virtual void tabClicked(int index) {}
    void applyFont() override;
    void widgetResized() override;
    void paintEvent(QPaintEvent *event) override;
    virtual void layoutPages() {}

private:
    void layoutTabBar();

    bool m_hotTrack = false;
    TImageList *m_images = nullptr;
    bool m_multiLine = false;
    bool m_ownerDraw = false;
    bool m_raggedRight = false;
    bool m_scrollOpposite = false;
    qint32 m_tabHeight = 0;
    qint32 m_tabPosition = tpTop;
    qint32 m_tabWidth = 0;
    QTabBar *m_tabBar;
    bool m_settingTabs = false;
};

// Tabs over one page area; the controls on it are the tab control's own ("Tabs.Strings").
class TTabControl : public TCustomTabControl
{
    PAGE_CLASS

public:
    TTabControl();
    ~TTabControl() override;

    TStrings *Tabs() const { return m_tabs.get(); }
    qint32 TabIndex() const { return m_tabIndex; }
    void SetTabIndex(qint32 index);

protected:
    void tabClicked(int index) override;

private:
    void updateTabs();

    std::unique_ptr<TStrings> m_tabs;
    qint32 m_tabIndex = -1;
};

// A page control: each tab shows one tab sheet, whose controls sit on it.
class TPageControl : public TCustomTabControl
{
    PAGE_CLASS

public:
    TPageControl();
    ~TPageControl() override;

    TTabSheet *ActivePage() const { return m_activePage; }
    void SetActivePage(TTabSheet *page);
    const QList<TTabSheet *> &Pages() const { return m_pages; }
    qint32 PageCount() const { return static_cast<qint32>(m_pages.size()); }

    void Loaded() override;
    void Notification(TComponent *component, Operation operation) override;

    // Called by the sheets.
    void insertPage(TTabSheet *page);
    void removePage(TTabSheet *page);
    void movePage(TTabSheet *page, int index);
    void updateTabs();

protected:
    void tabClicked(int index) override;
    void layoutPages() override;

private:
    QList<TTabSheet *> visibleTabs() const;

    QList<TTabSheet *> m_pages;
    TTabSheet *m_activePage = nullptr;
};

class TTabSheet : public TWidgetControl<QWidget, TWinControl>
{
    PAGE_CLASS

public:
    TTabSheet();
    ~TTabSheet() override;

    TPageControl *PageControl() const { return m_pageControl; }
    void SetPageControl(TPageControl *control);
    qint32 PageIndex() const;
    void SetPageIndex(qint32 index);
    bool TabVisible() const { return m_tabVisible; }
    void SetTabVisible(bool v);
    qint32 ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(qint32 v) { m_imageIndex = v; }

    void SetParent(TWinControl *parent) override;

protected:
    void applyCaption() override;

private:
    friend class TPageControl;
    TPageControl *m_pageControl = nullptr;
    bool m_tabVisible = true;
    qint32 m_imageIndex = 0;
};
