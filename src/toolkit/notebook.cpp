/*
 * Keeps a notebook's pages in order with exactly one of them shown, and mirrors their captions
 * into a TStrings list that works in both directions. Assigning that list creates or frees pages
 * through a factory, and a page's own caption change is written back into it. A TPage joins or
 * leaves a stack when its parent changes, through PageStackHost. TNotebook and TTabbedNotebook
 * each own a stack: they clear it before stored pages are read and call loaded() afterwards.
 * TNotebook turns stack changes into OnPageChanged, and TTabbedNotebook rebuilds its tab bar from
 * them.
 */
#include "toolkit/notebook.h"

#include "toolkit/publish.h"
#include "toolkit/qtconvert.h"

#include <QTabBar>

// --- PageStack ------------------------------------------------------------------------------

PageStack::PageStack(Factory factory)
    : m_factory(std::move(factory))
    , m_captions(std::make_unique<TStrings>())
{
    // Outside assignments to the captions list land in captionsEdited; the stack's own writes are
    // filtered out there by m_syncing.
    m_captions->onChange = [this] { captionsEdited(); };
}

PageStack::~PageStack()
{
    // Detached first, so nothing the captions list does from here on reaches captionsEdited on a
    // stack that is being destroyed.
    m_captions->onChange = nullptr;
    // Pages are not freed here. They only lose their back pointer, so their destructors do not
    // call remove on this stack later.
    for (TPage *page : std::as_const(m_pages))
        page->m_stack = nullptr;
}

void PageStack::setIndex(qint32 index)
{
    // Not range-checked. An out-of-range index hides every page in show() and makes activeCaption
    // empty; loaded() clamps it once the pages exist.
    m_index = index;
    show();
}

QString PageStack::activeCaption() const
{
    // Empty for any index outside 0..size-1, for example -1, or an index set before the pages were
    // read.
    return m_index >= 0 && m_index < m_pages.size() ? m_pages[m_index]->Caption() : QString();
}

void PageStack::setActiveCaption(const QString &caption)
{
    // Matched without regard to case, and the first match wins, so with pages "Main" and "MAIN"
    // the caption "main" selects the first one.
    const auto it = std::find_if(m_pages.begin(), m_pages.end(), [&](TPage *p) {
        return p->Caption().compare(caption, Qt::CaseInsensitive) == 0;
    });
    if (it != m_pages.end())
        setIndex(static_cast<qint32>(it - m_pages.begin()));
    else
        m_pendingCaption = caption; // the page may not be read yet
}

void PageStack::insert(TPage *page)
{
    // A page already in the stack is ignored, so each page appears only once.
    if (m_pages.contains(page))
        return;
    // New pages go last, so insertion order is caption order and index order.
    m_pages.append(page);
    page->m_stack = this;
    syncCaptions();
    show();
}

void PageStack::remove(TPage *page)
{
    // Pages not in the stack are ignored. m_index is left as it is, so the page shown is whichever
    // one now sits at that position.
    if (!m_pages.removeOne(page))
        return;
    page->m_stack = nullptr;
    syncCaptions();
    show();
}

// Only the captions change here; which page is visible does not, so show() is not needed.
void PageStack::captionChanged()
{
    syncCaptions();
    if (onChange)
        onChange();
}

void PageStack::clear()
{
    // Iterates over a copy because each delete runs ~TPage, which calls remove and shrinks
    // m_pages.
    const QList<TPage *> pages = m_pages;
    for (TPage *page : pages)
        delete page;
}

void PageStack::loaded()
{
    // The caption read for ActivePage is tried again now that the pages exist. If it still matches
    // no page, setActiveCaption stores it as pending again.
    if (!m_pendingCaption.isEmpty()) {
        const QString caption = std::exchange(m_pendingCaption, QString());
        setActiveCaption(caption);
    }
    // For example, index 5 with three pages becomes 2, and -1 becomes 0. With no pages the index
    // is kept.
    if (!m_pages.isEmpty())
        m_index = std::clamp<qint32>(m_index, 0, static_cast<qint32>(m_pages.size()) - 1);
    show();
}

void PageStack::show()
{
    for (qsizetype i = 0; i < m_pages.size(); ++i)
        m_pages[i]->SetVisible(i == m_index);
    // Fires on every show(), including the ones from insert and remove.
    if (onChange)
        onChange();
}

void PageStack::syncCaptions()
{
    QStringList captions;
    for (const TPage *page : std::as_const(m_pages))
        captions.append(page->Caption());
    // Set around setLines so the list's own change notice returns early in captionsEdited.
    m_syncing = true;
    m_captions->setLines(captions);
    m_syncing = false;
}

void PageStack::captionsEdited()
{
    if (m_syncing)
        return;
    // The captions were assigned: the pages follow, created or freed as needed.
    const QStringList captions = m_captions->lines();
    // Each delete runs ~TPage, which calls remove and so shrinks m_pages; that is what ends this
    // loop.
    while (m_pages.size() > captions.size())
        delete m_pages.last();
    // The factory must make its page join this stack (the notebooks do this through SetParent), or
    // m_pages never grows and the loop does not end. Without a factory, pages stay fewer than
    // captions, and the loop below only reads captions up to the page count.
    while (m_pages.size() < captions.size() && m_factory)
        m_factory();
    for (qsizetype i = 0; i < m_pages.size(); ++i)
        m_pages[i]->SetCaption(captions[i]);
    // Written back, so the list reflects the pages that actually exist, for example fewer lines
    // when there is no factory.
    syncCaptions();
    show();
}

// --- TPage ----------------------------------------------------------------------------------

const ClassInfo &TPage::staticClassInfo()
{
    // These properties are published but never written, because the hosting stack sizes and shows
    // its pages.
    const auto never = [](const TPage &) { return false; };
    static const ClassInfo info = [&] {
        ClassBuilder<TPage, TWinControl> b("TPage");
        b.publish("Caption");
        b.publish("Height").storedIf(never);
        b.publish("TabOrder").storedIf(never);
        b.publish("Visible").storedIf(never);
        b.publish("Width").storedIf(never);
        return b.build();
    }();
    return info;
}

TPage::TPage()
{
    // Hidden until the stack shows it; alClient makes it fill the host's page area.
    SetVisible(false);
    SetAlign(alClient);
}

TPage::~TPage()
{
    // Leaving the stack on destruction keeps m_pages free of dangling pointers.
    if (m_stack)
        m_stack->remove(this);
}

void TPage::SetParent(TWinControl *parent)
{
    TWinControl::SetParent(parent);
    // Only a parent that implements PageStackHost gives a stack; any other parent, or null, leaves
    // the page in no stack.
    auto *host = dynamic_cast<PageStackHost *>(parent);
    PageStack *stack = host ? &host->pageStack() : nullptr;
    // Re-parenting within the same host does nothing, which avoids a second insert.
    if (stack == m_stack)
        return;
    if (m_stack)
        m_stack->remove(this);
    if (stack)
        stack->insert(this);
}

void TPage::applyCaption()
{
    if (m_stack)
        m_stack->captionChanged();
}

const ClassInfo &TTabPage::staticClassInfo()
{
    static const ClassInfo info = ClassBuilder<TTabPage, TPage>("TTabPage").build();
    return info;
}

// --- TNotebook ------------------------------------------------------------------------------

const ClassInfo &TNotebook::staticClassInfo()
{
    static const ClassInfo info = [] {
        ClassBuilder<TNotebook, TWinControl> b("TNotebook");
        b.string("ActivePage", &TNotebook::ActivePage, &TNotebook::SetActivePage)
            .storedIf([](const TNotebook &) { return false; });
        publishEach(b, {"Align", "Color", "Ctl3D", "DragCursor", "DragMode", "Font", "Enabled"});
        b.integer("PageIndex", &TNotebook::PageIndex, &TNotebook::SetPageIndex, 0);
        b.object("Pages", &TNotebook::Pages).storedIf([](const TNotebook &) { return false; });
        publishEach(b, {"ParentColor", "ParentCtl3D", "ParentFont", "ParentShowHint", "PopupMenu",
                        "ShowHint", "TabOrder", "TabStop", "Visible", "OnClick", "OnDblClick",
                        "OnDragDrop", "OnDragOver", "OnEndDrag", "OnEnter", "OnExit", "OnMouseDown",
                        "OnMouseMove", "OnMouseUp"});
        b.event("OnPageChanged");
        b.publish("OnStartDrag");
        return b.build();
    }();
    return info;
}

// The factory puts each new page under this notebook; SetParent then inserts it, as captionsEdited
// requires.
TNotebook::TNotebook()
    : m_stack([this] {
        auto *page = new TPage;
        page->SetParent(this);
        return page;
    })
{
    SetBounds(0, 0, 150, 150);
    m_stack.onChange = [this] {
        // No OnPageChanged is fired while the notebook is being read.
        if (!isLoading())
            fireEvent("OnPageChanged");
    };
    // A new notebook has one page.
    m_stack.captions()->setLines({QStringLiteral("Default")});
}

TNotebook::~TNotebook()
{
    // Stops events while the members, the stack included, are destroyed after this body.
    m_stack.onChange = nullptr;
}

void TNotebook::beginReadState()
{
    TWinControl::beginReadState();
    // Frees the default page, so only the stored pages remain once reading ends.
    m_stack.clear();
}

void TNotebook::Loaded()
{
    TWinControl::Loaded();
    m_stack.loaded();
}

// --- TTabbedNotebook ------------------------------------------------------------------------

const ClassInfo &TTabbedNotebook::staticClassInfo()
{
    static const ClassInfo info = [] {
        ClassBuilder<TTabbedNotebook, TCustomTabControl> b("TTabbedNotebook");
        b.string("ActivePage", &TTabbedNotebook::ActivePage, &TTabbedNotebook::SetActivePage)
            .storedIf([](const TTabbedNotebook &) { return false; });
        publishEach(b, {"Align", "DragCursor", "DragMode", "Enabled", "Font"});
        b.integer("PageIndex", &TTabbedNotebook::PageIndex, &TTabbedNotebook::SetPageIndex, 0);
        b.object("Pages", &TTabbedNotebook::Pages).storedIf([](const TTabbedNotebook &) {
            return false;
        });
        publishEach(b, {"ParentFont", "ParentShowHint", "PopupMenu", "ShowHint"});
        b.object("TabFont", &TTabbedNotebook::TabFont);
        b.integer("TabsPerRow", &TTabbedNotebook::TabsPerRow, &TTabbedNotebook::SetTabsPerRow, 3);
        publishEach(b, {"TabOrder"});
        b.publish("TabStop", true);
        publishEach(b, {"Visible", "OnChange", "OnClick", "OnDragDrop", "OnDragOver", "OnEndDrag",
                        "OnEnter", "OnExit", "OnMouseDown", "OnMouseMove", "OnMouseUp",
                        "OnStartDrag"});
        return b.build();
    }();
    return info;
}

TTabbedNotebook::TTabbedNotebook()
    : m_stack([this] {
        auto *page = new TTabPage;
        page->SetParent(this);
        return page;
    })
    , m_tabFont(std::make_unique<TFont>())
{
    SetBounds(0, 0, 300, 250);
    m_tabFont->SetColor(clBtnText);
    m_tabFont->onChange = [this] { tabBar()->setFont(toQFont(*m_tabFont)); };
    // Applied now as well as on each later change of the tab font.
    tabBar()->setFont(toQFont(*m_tabFont));
    m_stack.onChange = [this] { updateTabs(); };
    // The factory creates the single default page, as in TNotebook.
    m_stack.captions()->setLines({QStringLiteral("Default")});
}

TTabbedNotebook::~TTabbedNotebook()
{
    m_stack.onChange = nullptr;
    m_tabFont->onChange = nullptr;
}

void TTabbedNotebook::beginReadState()
{
    TCustomTabControl::beginReadState();
    m_stack.clear();
}

void TTabbedNotebook::Loaded()
{
    TCustomTabControl::Loaded();
    m_stack.loaded();
}

void TTabbedNotebook::updateTabs()
{
    // setTabs skips an out-of-range current index, so an unclamped stack index leaves no matching
    // tab selected.
    setTabs(m_stack.captions()->lines(), m_stack.index());
}

void TTabbedNotebook::tabClicked(int index)
{
    // The tabs are built from the same captions in the same order, so the tab index is the page
    // index. The resulting tab rebuild is done under m_settingTabs, so it does not call back here.
    m_stack.setIndex(index);
    fireEvent("OnChange");
}
