/*
 * Provides tabbed controls built on one QTabBar child. TCustomTabControl places the bar in a row
 * along the top or bottom, paints a raised frame around the page area below or above it, and turns
 * the bar's selection changes into tabClicked, except while setTabs itself rebuilds the bar.
 * TTabControl keeps its tabs as a list of strings with an index. TPageControl keeps an ordered
 * list of TTabSheet pages, shows only the active one, and builds the tabs from the sheets whose
 * TabVisible is set. A TTabSheet joins or leaves its page control through SetParent and asks it to
 * refresh the tabs when its caption or tab visibility changes.
 */
#include "toolkit/pagecontrol.h"

#include "toolkit/classicpaint.h"
#include "toolkit/imagelist.h"
#include "toolkit/publish.h"
#include "toolkit/qtconvert.h"

#include <QPainter>
#include <QTabBar>

const EnumInfo &tabPositionEnum()
{
    static const EnumInfo info{"TTabPosition", {"tpTop", "tpBottom"}};
    return info;
}

int tabRowHeight(qint32 tabHeight, int textHeight)
{
    // A zero height takes the row from the font: text 13 high gives a row of 20.
    return tabHeight > 0 ? tabHeight : textHeight + 7;
}

QRect tabPageRect(const QSize &size, int rowHeight, bool tabsAtBottom)
{
    const int top = tabsAtBottom ? 4 : rowHeight + 4;
    // Leaves a 4-pixel margin. Size 289x193 with a row of 20 and tabs on top gives QRect(4, 24,
    // 281, 165); a size too small for this clamps width and height to 0.
    return QRect(4, top, std::max(0, size.width() - 8), std::max(0, size.height() - rowHeight - 8));
}

// --- TCustomTabControl ----------------------------------------------------------------------

const ClassInfo &TCustomTabControl::staticClassInfo()
{
    static const ClassInfo info =
        ClassBuilder<TCustomTabControl, TWinControl>("TCustomTabControl")
            .unpublished()
            .boolean("HotTrack", &TCustomTabControl::HotTrack, &TCustomTabControl::SetHotTrack,
                     false)
            .component("Images", &TCustomTabControl::Images, &TCustomTabControl::SetImages)
            .boolean("MultiLine", &TCustomTabControl::MultiLine, &TCustomTabControl::SetMultiLine,
                     false)
            .boolean("OwnerDraw", &TCustomTabControl::OwnerDraw, &TCustomTabControl::SetOwnerDraw,
                     false)
            .boolean("RaggedRight", &TCustomTabControl::RaggedRight,
                     &TCustomTabControl::SetRaggedRight, false)
            .boolean("ScrollOpposite", &TCustomTabControl::ScrollOpposite,
                     &TCustomTabControl::SetScrollOpposite, false)
            .integer("TabHeight", &TCustomTabControl::TabHeight, &TCustomTabControl::SetTabHeight,
                     0)
            .enumeration("TabPosition", tabPositionEnum(), &TCustomTabControl::TabPosition,
                         &TCustomTabControl::SetTabPosition, tpTop)
            .integer("TabWidth", &TCustomTabControl::TabWidth, &TCustomTabControl::SetTabWidth, 0)
            .event("OnChange")
            .event("OnChanging")
            .event("OnDrawTab")
            .event("OnGetImageIndex")
            .build();
    return info;
}

TCustomTabControl::TCustomTabControl()
    : m_tabBar(new QTabBar(this))
{
    // No base line, no stretched tabs, and no focus on the bar; the control itself takes focus.
    m_tabBar->setDrawBase(false);
    m_tabBar->setExpanding(false);
    m_tabBar->setFocusPolicy(Qt::NoFocus);
    QObject::connect(m_tabBar, &QTabBar::currentChanged, this, [this](int index) {
        // Changes caused by setTabs are ignored, as is -1, which the bar reports when it becomes
        // empty.
        if (!m_settingTabs && index >= 0)
            tabClicked(index);
    });
    SetBounds(0, 0, 289, 193);
    SetTabStop(true);
    // Places the bar once now, before any resize has laid it out.
    layoutTabBar();
}

TCustomTabControl::~TCustomTabControl() = default;

void TCustomTabControl::SetTabHeight(qint32 v)
{
    // A negative value is clamped to 0, which means a row height taken from the font.
    m_tabHeight = std::max(0, v);
    widgetResized();
}

void TCustomTabControl::SetTabPosition(qint32 v)
{
    m_tabPosition = v;
    m_tabBar->setShape(v == tpBottom ? QTabBar::RoundedSouth : QTabBar::RoundedNorth);
    widgetResized();
}

void TCustomTabControl::SetTabWidth(qint32 v)
{
    m_tabWidth = std::max(0, v);
    // A positive width fixes every tab through a style sheet; 0 clears it, so tabs size to their
    // text.
    if (m_tabWidth > 0)
        m_tabBar->setStyleSheet(QStringLiteral("QTabBar::tab { width: %1px; }").arg(m_tabWidth));
    else
        m_tabBar->setStyleSheet(QString());
}

QRect TCustomTabControl::pageRect() const
{
    // Uses the same row height as layoutTabBar, so the page area starts just past the tab row.
    const int row = tabRowHeight(m_tabHeight, QFontMetrics(toQFont(*Font())).height());
    return tabPageRect(QSize(Width(), Height()), row, m_tabPosition == tpBottom);
}

void TCustomTabControl::Notification(TComponent *component, Operation operation)
{
    TWinControl::Notification(component, operation);
    // Forgets the image list when that component is removed, so no stale pointer stays.
    if (operation == Operation::Remove && component == m_images)
        m_images = nullptr;
}

void TCustomTabControl::setTabs(const QStringList &captions, int current)
{
    // Removing, adding and selecting tabs all emit currentChanged; the flag keeps these from
    // calling tabClicked.
    m_settingTabs = true;
    while (m_tabBar->count() > 0)
        m_tabBar->removeTab(m_tabBar->count() - 1);
    for (const QString &caption : captions)
        m_tabBar->addTab(caption);
    // An out-of-range current, such as -1 when no page is active, leaves whatever tab the bar
    // selected while the tabs were added.
    if (current >= 0 && current < m_tabBar->count())
        m_tabBar->setCurrentIndex(current);
    m_settingTabs = false;
    // Keeps the bar below its sibling widgets, the pages among them.
    m_tabBar->lower();
}

void TCustomTabControl::layoutTabBar()
{
    const int row = tabRowHeight(m_tabHeight, QFontMetrics(toQFont(*Font())).height());
    // For bottom tabs with height 193 and a row of 20, the bar starts at y 171; the bar is one
    // pixel taller than the row.
    const int y = m_tabPosition == tpBottom ? Height() - row - 2 : 2;
    m_tabBar->setGeometry(2, y, std::max(0, Width() - 4), row + 1);
    m_tabBar->lower();
}

void TCustomTabControl::applyFont()
{
    TWinControl::applyFont();
    // A font change alters the row height, so the bar and the pages are laid out again.
    widgetResized();
}

void TCustomTabControl::widgetResized()
{
    // The bar is placed before the pages, then the base reacts, then the frame is repainted.
    layoutTabBar();
    layoutPages();
    TWinControl::widgetResized();
    update();
}

void TCustomTabControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect page = pageRect();
    // The raised frame around the page area, two pixels outside it.
    const QRect frame = m_tabPosition == tpBottom
                            ? QRect(QPoint(0, 0), QPoint(Width() - 1, page.bottom() + 4))
                            : QRect(QPoint(0, page.top() - 4), QPoint(Width() - 1, Height() - 1));
    paintRings(painter, frame, {Edges::buttonOuter, Edges::buttonInner});
}

// --- TTabControl ----------------------------------------------------------------------------

const ClassInfo &TTabControl::staticClassInfo()
{
    static const ClassInfo info = [] {
        ClassBuilder<TTabControl, TCustomTabControl> b("TTabControl");
        publishEach(b, {"Align", "DragCursor", "DragMode", "Enabled", "Font", "HotTrack", "Images",
                        "MultiLine", "OwnerDraw", "ParentFont", "ParentShowHint", "PopupMenu",
                        "RaggedRight", "ScrollOpposite", "ShowHint", "TabHeight", "TabOrder",
                        "TabPosition"});
        b.object("Tabs", &TTabControl::Tabs);
        // Stored default -1, which selects no tab.
        b.integer("TabIndex", &TTabControl::TabIndex, &TTabControl::SetTabIndex, -1);
        b.publish("TabStop", true);
        publishEach(b, {"TabWidth", "Visible", "OnChange", "OnChanging", "OnDragDrop", "OnDragOver",
                        "OnDrawTab", "OnEndDrag", "OnEnter", "OnExit", "OnGetImageIndex",
                        "OnMouseDown", "OnMouseMove", "OnMouseUp", "OnStartDrag"});
        return b.build();
    }();
    return info;
}

TTabControl::TTabControl()
    : m_tabs(std::make_unique<TStrings>())
{
    m_tabs->onChange = [this] { updateTabs(); };
}

TTabControl::~TTabControl()
{
    m_tabs->onChange = nullptr;
}

void TTabControl::SetTabIndex(qint32 index)
{
    // The tabs may follow the index while the page is read.
    if (!isReading() && index >= m_tabs->Count())
        return;
    m_tabIndex = index;
    updateTabs();
}

void TTabControl::updateTabs()
{
    setTabs(m_tabs->lines(), m_tabIndex);
}

void TTabControl::tabClicked(int index)
{
    // No rebuild is needed, because the bar already shows the clicked tab.
    m_tabIndex = index;
    fireEvent("OnChange");
}

// --- TPageControl ---------------------------------------------------------------------------

const ClassInfo &TPageControl::staticClassInfo()
{
    static const ClassInfo info = [] {
        ClassBuilder<TPageControl, TCustomTabControl> b("TPageControl");
        b.component("ActivePage", &TPageControl::ActivePage, &TPageControl::SetActivePage);
        publishEach(b, {"Align", "DragCursor", "DragMode", "Enabled", "Font", "HotTrack", "Images",
                        "MultiLine", "OwnerDraw", "ParentFont", "ParentShowHint", "PopupMenu",
                        "RaggedRight", "ScrollOpposite", "ShowHint", "TabHeight", "TabOrder",
                        "TabPosition"});
        b.publish("TabStop", true);
        publishEach(b, {"TabWidth", "Visible", "OnChange", "OnChanging", "OnDragDrop", "OnDragOver",
                        "OnDrawTab", "OnEndDrag", "OnEnter", "OnExit", "OnGetImageIndex",
                        "OnMouseDown", "OnMouseMove", "OnMouseUp", "OnStartDrag"});
        return b.build();
    }();
    return info;
}

TPageControl::TPageControl() = default;

TPageControl::~TPageControl()
{
    // Sheets are not freed. Clearing their back pointer keeps their destructors from calling
    // removePage on this control.
    for (TTabSheet *page : std::as_const(m_pages))
        page->m_pageControl = nullptr;
    m_pages.clear();
}

// Kept in page order; tab indexes refer to this list, not to m_pages.
QList<TTabSheet *> TPageControl::visibleTabs() const
{
    QList<TTabSheet *> tabs;
    std::copy_if(m_pages.begin(), m_pages.end(), std::back_inserter(tabs),
                 [](TTabSheet *p) { return p->TabVisible(); });
    return tabs;
}

void TPageControl::SetActivePage(TTabSheet *page)
{
    // A sheet of another control is rejected; null is accepted and hides every sheet.
    if (page && page->m_pageControl != this)
        return;
    m_activePage = page;
    for (TTabSheet *p : std::as_const(m_pages))
        p->SetVisible(p == page);
    updateTabs();
}

void TPageControl::insertPage(TTabSheet *page)
{
    if (m_pages.contains(page))
        return;
    m_pages.append(page);
    // Placed in the page area at once; layoutPages keeps it there on later resizes.
    page->SetBounds(pageRect().x(), pageRect().y(), pageRect().width(), pageRect().height());
    // Stays hidden unless it is already the active page.
    page->SetVisible(page == m_activePage);
    updateTabs();
}

void TPageControl::removePage(TTabSheet *page)
{
    m_pages.removeOne(page);
    // Losing the active page activates the first remaining sheet, except while this control is
    // being destroyed.
    if (page == m_activePage) {
        m_activePage = nullptr;
        if (!isDestroying() && !m_pages.isEmpty())
            SetActivePage(m_pages.first());
    }
    if (!isDestroying())
        updateTabs();
}

void TPageControl::movePage(TTabSheet *page, int index)
{
    const qsizetype from = m_pages.indexOf(page);
    if (from < 0)
        return;
    // The target is clamped: index 9 with three pages moves the sheet last, and -1 moves it first.
    m_pages.move(from, std::clamp<qsizetype>(index, 0, m_pages.size() - 1));
    updateTabs();
}

void TPageControl::updateTabs()
{
    const QList<TTabSheet *> tabs = visibleTabs();
    QStringList captions;
    for (TTabSheet *p : tabs)
        captions.append(p->Caption());
    // indexOf is -1 when the active sheet's tab is hidden or no sheet is active; setTabs then
    // leaves the bar's own choice.
    setTabs(captions, static_cast<int>(tabs.indexOf(m_activePage)));
}

void TPageControl::Loaded()
{
    TCustomTabControl::Loaded();
    // If reading set no active page, the first sheet with a visible tab is shown.
    if (!m_activePage) {
        const QList<TTabSheet *> tabs = visibleTabs();
        if (!tabs.isEmpty())
            SetActivePage(tabs.first());
    }
    layoutPages();
}

void TPageControl::Notification(TComponent *component, Operation operation)
{
    TCustomTabControl::Notification(component, operation);
    // Drops the pointer to the active page when that component is removed.
    if (operation == Operation::Remove && component == m_activePage)
        m_activePage = nullptr;
}

void TPageControl::tabClicked(int index)
{
    // Tab indexes count only visible tabs: with pages A, B (tab hidden) and C, tab 1 is C.
    const QList<TTabSheet *> tabs = visibleTabs();
    if (index < 0 || index >= tabs.size())
        return;
    SetActivePage(tabs[index]);
    fireEvent("OnChange");
}

void TPageControl::layoutPages()
{
    const QRect r = pageRect();
    for (TTabSheet *p : std::as_const(m_pages))
        p->SetBounds(r.x(), r.y(), r.width(), r.height());
}

// --- TTabSheet ------------------------------------------------------------------------------

const ClassInfo &TTabSheet::staticClassInfo()
{
    const auto never = [](const TTabSheet &) { return false; };
    static const ClassInfo info = [&] {
        ClassBuilder<TTabSheet, TWinControl> b("TTabSheet");
        // The page control places its sheets and shows the active one.
        for (const char *name : {"Left", "Top", "Width", "Height"})
            b.publish(name).storedIf(never);
        b.component("PageControl", &TTabSheet::PageControl, &TTabSheet::SetPageControl)
            .storedIf(never);
        publishEach(b, {"Caption", "Color", "Enabled", "Font"});
        b.integer("ImageIndex", &TTabSheet::ImageIndex, &TTabSheet::SetImageIndex, 0);
        // Not stored; the sheets' order follows the order in which they join their control.
        b.integer("PageIndex", &TTabSheet::PageIndex, &TTabSheet::SetPageIndex).storedIf(never);
        publishEach(b, {"ParentColor", "ParentFont", "ParentShowHint", "PopupMenu", "ShowHint"});
        b.boolean("TabVisible", &TTabSheet::TabVisible, &TTabSheet::SetTabVisible, true);
        b.publish("Visible").storedIf(never);
        publishEach(b, {"OnDragDrop", "OnDragOver", "OnEndDrag", "OnEnter", "OnExit"});
        b.event("OnHide");
        publishEach(b, {"OnMouseDown", "OnMouseMove", "OnMouseUp"});
        b.event("OnResize");
        b.event("OnShow");
        b.publish("OnStartDrag");
        return b.build();
    }();
    return info;
}

TTabSheet::TTabSheet()
{
    // Hidden until its page control makes it active.
    SetVisible(false);
}

TTabSheet::~TTabSheet()
{
    // Leaves its control so m_pages holds no dangling pointer, and another sheet becomes active if
    // this one was.
    if (m_pageControl)
        m_pageControl->removePage(this);
    m_pageControl = nullptr;
}

void TTabSheet::SetParent(TWinControl *parent)
{
    TWinControl::SetParent(parent);
    // Only a TPageControl parent gives a page control; any other parent, or null, leaves the sheet
    // in none.
    auto *control = dynamic_cast<TPageControl *>(parent);
    if (control == m_pageControl)
        return;
    if (m_pageControl)
        m_pageControl->removePage(this);
    // Set before insertPage runs, so the control already sees this sheet as one of its own.
    m_pageControl = control;
    if (control)
        control->insertPage(this);
}

void TTabSheet::SetPageControl(TPageControl *control)
{
    // Setting PageControl is the same as re-parenting the sheet.
    SetParent(control);
}

qint32 TTabSheet::PageIndex() const
{
    // -1 when the sheet belongs to no page control.
    return m_pageControl
               ? static_cast<qint32>(m_pageControl->Pages().indexOf(const_cast<TTabSheet *>(this)))
               : -1;
}

void TTabSheet::SetPageIndex(qint32 index)
{
    // Does nothing without a page control; otherwise movePage clamps the index.
    if (m_pageControl)
        m_pageControl->movePage(this, index);
}

void TTabSheet::SetTabVisible(bool v)
{
    m_tabVisible = v;
    // The tab row is rebuilt so the sheet's tab appears or disappears.
    if (m_pageControl)
        m_pageControl->updateTabs();
}

void TTabSheet::applyCaption()
{
    // Renames the sheet's tab by rebuilding the whole tab row.
    if (m_pageControl)
        m_pageControl->updateTabs();
}
