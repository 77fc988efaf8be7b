/*
 * Implements page controls whose properties are stored on the control and pushed to its Qt widget
 * by the apply hooks only while the widget is alive, between attachWidget and detachWidget.
 * TControl holds bounds, colour, font, visibility, cursor and hint state. Colour and font follow
 * the parent while their Parent flags are set, and a windowed parent passes changes down through
 * colorChanged and fontChangedForChildren. TWinControl keeps the child list and a tab list,
 * inserts and removes children, lays out aligned children, and restacks widgets so windowless
 * controls sit below windowed ones. While a page is being read, palette updates, restacking and
 * tab orders are held back until Loaded.
 */
#include "toolkit/control.h"

#include "toolkit/menus.h"
#include "toolkit/qtconvert.h"
#include "toolkit/widgetpalette.h"

#include <QWidget>
#include <algorithm>

// The names follow the TAlign enumerators in order, alNone being 0 and alClient 5.
const EnumInfo &alignEnum()
{
    static const EnumInfo info{"TAlign",
                               {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"}};
    return info;
}

const EnumInfo &dragModeEnum()
{
    static const EnumInfo info{"TDragMode", {"dmManual", "dmAutomatic"}};
    return info;
}

const EnumInfo &alignmentEnum()
{
    static const EnumInfo info{"TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"}};
    return info;
}

const EnumInfo &borderStyleEnum()
{
    static const EnumInfo info{"TBorderStyle", {"bsNone", "bsSingle"}};
    return info;
}

// --- TControl -------------------------------------------------------------------------------

const ClassInfo &TControl::staticClassInfo()
{
    // Properties after unpublished() are registered but left for each control class to publish.
    // The storedIf lambdas write Color, Font and ShowHint to a page only while they are not taken
    // from the parent. The defaults given here match the member initialisers.
    static const ClassInfo info =
        ClassBuilder<TControl, TComponent>("TControl")
            .integer("Left", &TControl::Left, &TControl::SetLeft)
            .integer("Top", &TControl::Top, &TControl::SetTop)
            .integer("Width", &TControl::Width, &TControl::SetWidth)
            .integer("Height", &TControl::Height, &TControl::SetHeight)
            .cursor("Cursor", &TControl::Cursor, &TControl::SetCursor, 0)
            .string("Hint", &TControl::Hint, &TControl::SetHint)
            .unpublished()
            .enumeration("Align", alignEnum(), &TControl::Align, &TControl::SetAlign, alNone)
            .string("Caption", &TControl::Caption, &TControl::SetCaption)
            .string("Text", &TControl::Text, &TControl::SetText)
            .color("Color", &TControl::Color, &TControl::SetColor, clWindow)
            .storedIf([](const TControl &c) { return !c.ParentColor(); })
            .cursor("DragCursor", &TControl::DragCursor, &TControl::SetDragCursor, -12)
            .enumeration("DragMode", dragModeEnum(), &TControl::DragMode, &TControl::SetDragMode, 0)
            .boolean("Enabled", &TControl::Enabled, &TControl::SetEnabled, true)
            .object("Font", &TControl::Font)
            .storedIf([](const TControl &c) { return !c.ParentFont(); })
            .boolean("ParentColor", &TControl::ParentColor, &TControl::SetParentColor, true)
            .boolean("ParentFont", &TControl::ParentFont, &TControl::SetParentFont, true)
            .boolean("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint,
                     true)
            .component("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu)
            .boolean("ShowHint", &TControl::ShowHint, &TControl::SetShowHint)
            .storedIf([](const TControl &c) { return !c.ParentShowHint(); })
            .boolean("Visible", &TControl::Visible, &TControl::SetVisible, true)
            .event("OnClick")
            .event("OnDblClick")
            .event("OnDragDrop")
            .event("OnDragOver")
            .event("OnEndDrag")
            .event("OnMouseDown")
            .event("OnMouseMove")
            .event("OnMouseUp")
            .event("OnStartDrag")
            .build();
    return info;
}

TControl::TControl()
    : m_font(std::make_unique<TFont>())
{
    // Any change to the font object, whether from the page or copied from the parent, goes through
    // fontChanged.
    m_font->onChange = [this] { fontChanged(); };
}

TControl::~TControl()
{
    // Leaves the parent with no pointer to this control. A TWinControl that dies first has already
    // cleared m_parent, so no call reaches a parent that is gone.
    if (m_parent)
        m_parent->removeControl(this);
}

void TControl::attachWidget()
{
    // Set before applyAll, so everything stored while no widget existed is pushed in one pass.
    m_widgetAlive = true;
    applyAll();
}

void TControl::detachWidget()
{
    // From here on, setters only store their values.
    m_widgetAlive = false;
}

void TControl::applyAll()
{
    // Visibility comes last, so a child widget is shown only after its geometry, colours and font
    // are set.
    applyBounds();
    applyEnabled();
    applyColor();
    applyFont();
    applyCaption();
    applyCursor();
    applyVisible();
}

void TControl::SetBounds(qint32 left, qint32 top, qint32 width, qint32 height)
{
    // Qt holds a rectangle by its corners and a widget no larger than QWIDGETSIZE_MAX; a page
    // may ask for more. Within these bounds no corner and no sum of two of them overflows.
    const auto position = [](qint32 v) { return std::clamp(v, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX); };
    const auto size = [](qint32 v) { return std::clamp(v, 0, QWIDGETSIZE_MAX); };
    // For example, a width of -5 becomes 0, and a left of the smallest qint32 becomes
    // -QWIDGETSIZE_MAX.
    const QRect bounds(position(left), position(top), size(width), size(height));
    // An unchanged rectangle neither touches the widget nor realigns the parent.
    if (bounds == m_bounds)
        return;
    // Compared before m_bounds is overwritten.
    const bool resized = bounds.size() != m_bounds.size();
    m_bounds = bounds;
    if (m_widgetAlive) {
        applyBounds();
        // Qt tells a hidden widget of its new size only when it shows; the children are
        // placed now.
        if (resized)
            widgetResized();
    }
    // Moving an aligned control makes the parent lay out again. The parent's m_aligning flag stops
    // this from recursing while it places its own children.
    if (m_parent && m_align != alNone)
        m_parent->AlignControls();
}

void TControl::setControlSize(qint32 width, qint32 height)
{
    // Keeps Left and Top as they are.
    SetBounds(Left(), Top(), width, height);
}

void TControl::applyBounds()
{
    // m_bounds is in the parent's client coordinates. For example, bounds at (10,10) under a
    // parent whose clientOrigin is (1,1) put the widget at (11,11) in containerWidget.
    widget()->setGeometry(m_parent ? m_bounds.translated(m_parent->clientOrigin()) : m_bounds);
}

// Only the parent moves the control. Going back to alNone leaves it where alignment last placed
// it.
void TControl::SetAlign(qint32 align)
{
    if (align == m_align)
        return;
    m_align = align;
    if (m_parent)
        m_parent->AlignControls();
}

void TControl::SetCaption(const QString &text)
{
    // Caption and Text share m_text, so setting either one skips an update when the text is
    // unchanged.
    if (text == m_text)
        return;
    m_text = text;
    if (m_widgetAlive)
        applyCaption();
}

void TControl::SetColor(TColor color)
{
    // Any direct set detaches the control from its parent's colour, even one equal to the current
    // colour. Only parentColorChanged, which raises m_updatingFromParent, keeps the link.
    if (!m_updatingFromParent)
        m_parentColor = false;
    if (color == m_color)
        return;
    m_color = color;
    if (m_widgetAlive)
        applyColor();
    // Lets a windowed control pass the new colour to the children that follow it.
    colorChanged();
}

void TControl::SetParentColor(bool v)
{
    m_parentColor = v;
    // Setting true copies the parent's colour at once; setting false keeps the current colour.
    if (v)
        parentColorChanged();
}

void TControl::parentColorChanged()
{
    // Does nothing when the control does not follow its parent or has no parent.
    if (!m_parentColor || !m_parent)
        return;
    m_updatingFromParent = true;
    SetColor(m_parent->Color());
    m_updatingFromParent = false;
}

void TControl::fontChanged()
{
    // A font change made by the page clears ParentFont; one made by parentFontChanged does not.
    if (!m_updatingFromParent)
        m_parentFont = false;
    if (m_widgetAlive)
        applyFont();
    // Passed on even while no widget exists, so children stay in step.
    fontChangedForChildren();
}

void TControl::SetParentFont(bool v)
{
    m_parentFont = v;
    if (v)
        parentFontChanged();
}

void TControl::parentFontChanged()
{
    if (!m_parentFont || !m_parent)
        return;
    // The flag makes any change that reaches fontChanged meanwhile keep ParentFont set.
    m_updatingFromParent = true;
    m_font->Assign(*m_parent->Font());
    m_updatingFromParent = false;
}

void TControl::SetVisible(bool v)
{
    if (v == m_visible)
        return;
    m_visible = v;
    if (m_widgetAlive)
        applyVisible();
    // AlignControls skips hidden controls, so hiding or showing an aligned control changes its
    // siblings' places.
    if (m_parent && m_align != alNone)
        m_parent->AlignControls();
}

void TControl::applyVisible()
{
    // A control without a parent is a window; the viewer decides when to show it.
    if (m_parent)
        widget()->setVisible(m_visible);
}

void TControl::SetEnabled(bool v)
{
    if (v == m_enabled)
        return;
    m_enabled = v;
    if (m_widgetAlive)
        applyEnabled();
}

void TControl::applyEnabled()
{
    widget()->setEnabled(m_enabled);
}

void TControl::SetHint(const QString &hint)
{
    m_hint = hint;
}

void TControl::SetShowHint(bool v)
{
    // Storing ShowHint stops it following the parent, whatever value is given.
    m_parentShowHint = false;
    m_showHint = v;
}

void TControl::SetParentShowHint(bool v)
{
    m_parentShowHint = v;
}

bool TControl::effectiveShowHint() const
{
    // Walks up while each level follows its parent. For example, a child that follows a panel with
    // ShowHint true and ParentShowHint false gets true.
    if (m_parentShowHint && m_parent)
        return m_parent->effectiveShowHint();
    return m_showHint;
}

void TControl::SetCursor(qint32 cursor)
{
    m_cursor = cursor;
    if (m_widgetAlive)
        applyCursor();
}

void TControl::applyCursor()
{
    // A cursor of 0 clears the widget's own cursor, so the widget uses its parent's cursor.
    if (m_cursor == 0)
        widget()->unsetCursor();
    else
        widget()->setCursor(toCursorShape(m_cursor));
}

QColor TControl::qColor() const
{
    return toQColor(m_color);
}

void TControl::applyColor()
{
    // Only asks for a repaint; unlike TWinControl::applyColor, it leaves the palette alone.
    widget()->update();
}

void TControl::applyFont()
{
    QWidget *w = widget();
    // The text colour lives in the palette, so a font change also rebuilds the palette.
    setWidgetFont(w, toQFont(*m_font));
    updatePalette();
    w->update();
}

// Controls look as on the designer's desktop, whatever the platform theme says.
void TControl::paletteColors(PaletteColors &colors) const
{
    // The font colour is used for all three text roles.
    const QColor text = toQColor(m_font->Color());
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        colors.set(role, text);
}

void TControl::updatePalette()
{
    // While a page is read, colours and fonts change several times; only the last palette is
    // given, by Loaded.
    if (isLoading()) {
        m_palettePending = true;
        return;
    }
    m_palettePending = false;
    PaletteColors colors;
    paletteColors(colors);
    setWidgetPalette(widget(), colors.palette());
}

void TControl::applyPendingPalette()
{
    // Pending from a read page, and only if there is a widget to give it to and reading has
    // finished.
    if (m_palettePending && m_widgetAlive && !isLoading())
        updatePalette();
}

void TControl::Loaded()
{
    // The base runs first, then the palette that was held back is given.
    TComponent::Loaded();
    applyPendingPalette();
}

void TControl::SetParent(TWinControl *parent)
{
    if (parent == m_parent)
        return;
    // insertControl sets m_parent and removeControl clears it; passing null only detaches the
    // control.
    if (m_parent)
        m_parent->removeControl(this);
    if (parent)
        parent->insertControl(this);
}

TComponent *TControl::parentComponent() const
{
    return m_parent;
}

void TControl::setParentComponent(TComponent *parent)
{
    // A parent that is not a TWinControl becomes null, which detaches the control.
    SetParent(dynamic_cast<TWinControl *>(parent));
}

void TControl::Notification(TComponent *component, Operation operation)
{
    TComponent::Notification(component, operation);
    // Clears the menu pointer so popupAt never uses a menu that has been removed.
    if (operation == Operation::Remove && component == m_popupMenu)
        m_popupMenu = nullptr;
}

void TControl::Click()
{
    fireEvent("OnClick");
}

bool TControl::popupAt(const QPoint &globalPos)
{
    // Returns false when there is no menu or AutoPopup is off, so the caller can handle the click
    // itself.
    if (!m_popupMenu || !m_popupMenu->AutoPopup())
        return false;
    m_popupMenu->Popup(globalPos.x(), globalPos.y());
    return true;
}

// --- TGraphicControl ------------------------------------------------------------------------

const ClassInfo &TGraphicControl::staticClassInfo()
{
    static const ClassInfo info =
        ClassBuilder<TGraphicControl, TControl>("TGraphicControl").build();
    return info;
}

// --- TWinControl ----------------------------------------------------------------------------

const ClassInfo &TWinControl::staticClassInfo()
{
    // TabOrder defaults to -1, which is what TabOrder() gives without a parent. Ctl3D is stored
    // only when it is not taken from the parent.
    static const ClassInfo info =
        ClassBuilder<TWinControl, TControl>("TWinControl")
            .integer("HelpContext", &TWinControl::HelpContext, &TWinControl::SetHelpContext, 0)
            .unpublished()
            .boolean("Ctl3D", &TWinControl::Ctl3D, &TWinControl::SetCtl3D)
            .storedIf([](const TWinControl &c) { return !c.ParentCtl3D(); })
            .boolean("ParentCtl3D", &TWinControl::ParentCtl3D, &TWinControl::SetParentCtl3D, true)
            .integer("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder, -1)
            .boolean("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, false)
            .event("OnEnter")
            .event("OnExit")
            .event("OnKeyDown")
            .event("OnKeyPress")
            .event("OnKeyUp")
            .build();
    return info;
}

TWinControl::TWinControl() = default;

TWinControl::~TWinControl()
{
    // The children outlive this part of the object only until the widget frees them; they
    // must not call back into a parent that is gone.
    for (TControl *control : std::as_const(m_controls))
        control->m_parent = nullptr;
    // Cleared so that nothing left in the lists points at the children.
    m_controls.clear();
    m_tabList.clear();
}

void TWinControl::insertControl(TControl *control)
{
    // The parent is set first; parentFontChanged and parentColorChanged below need it.
    control->m_parent = this;
    m_controls.append(control);
    // Only windowed controls join the tab list, and a control is never added to its own list.
    if (auto *win = dynamic_cast<TWinControl *>(control); win && win != this)
        m_tabList.append(win);
    // Bounds are applied after reparenting, because geometry is relative to containerWidget and
    // its clientOrigin.
    if (control->widgetAlive() && widgetAlive()) {
        control->widget()->setParent(containerWidget());
        control->applyBounds();
        control->applyVisible();
    }
    // Each call does nothing when the control's Parent flag is cleared.
    control->parentFontChanged();
    control->parentColorChanged();
    // A page being read is restacked once, when it has been read (Loaded).
    if (isLoading())
        m_restackPending = true;
    else
        restackInserted(control);
    // A new aligned child makes the whole layout run again.
    if (control->Align() != alNone)
        AlignControls();
}

void TWinControl::removeControl(TControl *control)
{
    // Looked for from the end: a page frees its controls last first.
    if (const auto it = std::find(m_controls.crbegin(), m_controls.crend(), control);
        it != m_controls.crend())
        m_controls.remove(std::distance(it, m_controls.crend()) - 1);
    // Compared by address: a control that is being destroyed is no longer a TWinControl to
    // dynamic_cast.
    if (const auto it = std::find_if(m_tabList.crbegin(), m_tabList.crend(),
                                     [control](const TWinControl *w) {
                                         return static_cast<const TControl *>(w) == control;
                                     });
        it != m_tabList.crend())
        m_tabList.remove(std::distance(it, m_tabList.crend()) - 1);
    // Cleared before realignment, which then no longer lays out this control.
    control->m_parent = nullptr;
    // The widget is reparented only while this parent is not being destroyed.
    if (control->widgetAlive() && !isDestroying())
        control->widget()->setParent(nullptr);
    if (control->Align() != alNone)
        AlignControls();
}

void TWinControl::Loaded()
{
    // Palette first, then tab orders read with the page, then one restack for all children read.
    TControl::Loaded();
    applyReadTabOrders();
    if (m_restackPending) {
        m_restackPending = false;
        restackChildren();
    }
}

// Placing each control as it is read cannot give every stored order back (orders 2, 1, 0 read
// one by one end as 1, 2, 0), so once the page is read the list is sorted by the orders it gave;
// a control without one keeps the place it was read into.
void TWinControl::applyReadTabOrders()
{
    // With no order read, the list stays in the order the controls were read into it.
    const bool given = std::any_of(m_tabList.cbegin(), m_tabList.cend(),
                                   [](const TWinControl *w) { return w->m_readTabOrder >= 0; });
    if (!given)
        return;
    QList<std::pair<qint64, TWinControl *>> keyed;
    keyed.reserve(m_tabList.size());
    for (qsizetype i = 0; i < m_tabList.size(); ++i) {
        TWinControl *w = m_tabList[i];
        // A control with no read order is keyed by its current index. For example, A(2), B(none),
        // C(0) are keyed 2, 1, 0 and become C, B, A. The stable sort keeps equal keys in list
        // order, and each read order is reset so a later Loaded does not apply it again.
        keyed.append({w->m_readTabOrder >= 0 ? w->m_readTabOrder : i, w});
        w->m_readTabOrder = -1;
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (qsizetype i = 0; i < keyed.size(); ++i)
        m_tabList[i] = keyed[i].second;
}

void TWinControl::restackInserted(TControl *control)
{
    if (!widgetAlive() || !control->widgetAlive())
        return;
    // The others keep their order: a windowed control goes on top, one without a window just
    // below the lowest windowed sibling.
    if (!control->isWindowed()) {
        for (TControl *c : std::as_const(m_controls)) {
            // stackUnder works only between widgets with the same parent widget.
            if (c != control && c->isWindowed() && c->widgetAlive() &&
                c->widget()->parentWidget() == control->widget()->parentWidget()) {
                // Goes under the first windowed sibling in m_controls order.
                control->widget()->stackUnder(c->widget());
                return;
            }
        }
    }
    // A windowed control, or a windowless one with no windowed sibling, goes on top.
    control->widget()->raise();
}

void TWinControl::restackChildren()
{
    if (!widgetAlive())
        return;
    // Held back while reading, so Loaded restacks once.
    if (isLoading()) {
        m_restackPending = true;
        return;
    }
    // Controls without a window are drawn on their parent, beneath every windowed sibling.
    QList<QWidget *> order;
    order.reserve(m_controls.size());
    for (TControl *c : std::as_const(m_controls)) {
        if (!c->isWindowed() && c->widgetAlive())
            order.append(c->widget());
    }
    for (TControl *c : std::as_const(m_controls)) {
        if (c->isWindowed() && c->widgetAlive())
            order.append(c->widget());
    }
    // A page read in stacking order needs no raising at all: the widgets of the controls are
    // the topmost children already, in that order.
    const QObjectList &children = containerWidget()->children();
    // Matches order against the top of the child stack from the end, skipping non-widget children.
    // For example, if the children end with L, P and order is L, P, wanted reaches 0; if they end
    // with P, L, the first comparison fails.
    qsizetype wanted = order.size();
    for (qsizetype i = children.size() - 1; i >= 0 && wanted > 0; --i) {
        if (!children[i]->isWidgetType())
            continue;
        if (children[i] != order[wanted - 1])
            break;
        --wanted;
    }
    if (wanted == 0)
        return;
    // Raising every widget in order leaves the last one on top, with the others below it in
    // sequence.
    for (QWidget *w : std::as_const(order))
        w->raise();
}

// Needed because applyBounds adds clientOrigin to each child's bounds.
void TWinControl::reapplyChildBounds()
{
    for (TControl *c : std::as_const(m_controls)) {
        if (c->widgetAlive())
            c->applyBounds();
    }
}

qint32 TWinControl::TabOrder() const
{
    // The position in the parent's tab list, or -1 when this control is not in it.
    if (Parent())
        return static_cast<qint32>(Parent()->m_tabList.indexOf(const_cast<TWinControl *>(this)));
    return -1;
}

void TWinControl::SetTabOrder(qint32 order)
{
    TWinControl *parent = Parent();
    if (!parent)
        return;
    // Kept while reading so applyReadTabOrders can sort by it once the whole page is read.
    if (isReading())
        m_readTabOrder = order;
    QList<TWinControl *> &list = parent->m_tabList;
    // A page gives each control its place as it is read, the one read last being last.
    const qsizetype current =
        !list.isEmpty() && list.last() == this ? list.size() - 1 : list.indexOf(this);
    if (current < 0)
        return;
    if (current == order)
        return;
    // After removal the list is one shorter. For example, C in A, B, C set to 0 gives C, A, B; any
    // order below 0 or above the new size appends.
    list.removeAt(current);
    if (order < 0 || order > list.size())
        list.append(this);
    else
        list.insert(order, this);
}

void TWinControl::SetTabStop(bool v)
{
    // Stored even without a widget; with one, the flag maps to a strong or no focus policy.
    m_tabStop = v;
    if (widgetAlive())
        widget()->setFocusPolicy(v ? Qt::StrongFocus : Qt::NoFocus);
}

void TWinControl::SetCtl3D(bool v)
{
    // Cleared even when the value is unchanged.
    m_parentCtl3D = false;
    if (v == m_ctl3D)
        return;
    m_ctl3D = v;
    for (TControl *c : std::as_const(m_controls)) {
        // Each child that follows this control gets the new value. The child's own SetCtl3D clears
        // its flag, so the flag is set again straight after, and the change reaches grandchildren
        // in the same way.
        if (auto *win = dynamic_cast<TWinControl *>(c); win && win->m_parentCtl3D) {
            win->SetCtl3D(v);
            win->m_parentCtl3D = true;
        }
    }
    if (widgetAlive())
        ctl3DChanged();
}

void TWinControl::SetParentCtl3D(bool v)
{
    m_parentCtl3D = v;
    if (v && Parent()) {
        // SetCtl3D clears the flag, so it is set again after the parent's value is copied.
        SetCtl3D(Parent()->Ctl3D());
        m_parentCtl3D = true;
    }
}

void TWinControl::AlignControls()
{
    // Every resize of a control comes here; most hold no aligned control.
    if (m_aligning || !widgetAlive() ||
        std::none_of(m_controls.cbegin(), m_controls.cend(),
                     [](const TControl *c) { return c->Align() != alNone; }))
        return;
    // Placing a child calls SetBounds, which calls this method again; the flag makes those calls
    // return at once.
    m_aligning = true;
    // rect shrinks as each side takes its controls; what remains goes to alClient.
    QRect rect = alignRect();
    auto place = [&](qint32 align) {
        QList<TControl *> aligned;
        for (TControl *c : std::as_const(m_controls)) {
            if (c->Align() == align && c->Visible())
                aligned.append(c);
        }
        // Controls of one side keep their order along that side.
        std::stable_sort(aligned.begin(), aligned.end(), [align](TControl *a, TControl *b) {
            switch (align) {
            case alTop:
                return a->Top() < b->Top();
            case alBottom:
                return a->Top() + a->Height() > b->Top() + b->Height();
            case alLeft:
                return a->Left() < b->Left();
            case alRight:
                return a->Left() + a->Width() > b->Left() + b->Width();
            default:
                return false;
            }
        });
        for (TControl *c : aligned) {
            switch (align) {
            case alTop:
                // For example, in (0,0,100,80) an alTop control of height 20 fills rows 0 to 19,
                // leaving the top at 20. An alBottom control of height 10 then goes to y = 79 + 1
                // - 10 = 70, leaving the bottom at 69.
                c->SetBounds(rect.left(), rect.top(), rect.width(), c->Height());
                rect.setTop(rect.top() + c->Height());
                break;
            case alBottom:
                c->SetBounds(rect.left(), rect.bottom() + 1 - c->Height(), rect.width(),
                             c->Height());
                rect.setBottom(rect.bottom() - c->Height());
                break;
            case alLeft:
                c->SetBounds(rect.left(), rect.top(), c->Width(), rect.height());
                rect.setLeft(rect.left() + c->Width());
                break;
            case alRight:
                c->SetBounds(rect.right() + 1 - c->Width(), rect.top(), c->Width(), rect.height());
                rect.setRight(rect.right() - c->Width());
                break;
            // rect is not shrunk here, so every alClient control gets the same remaining area.
            case alClient:
                c->SetBounds(rect.left(), rect.top(), rect.width(), rect.height());
                break;
            }
        }
    };
    // Top and bottom controls are placed first and span the full width; left and right controls
    // fit between them.
    for (qint32 align : {alTop, alBottom, alLeft, alRight, alClient})
        place(align);
    m_aligning = false;
}

void TWinControl::applyTabOrder()
{
    QWidget *previous = nullptr;
    // Windowed children follow tab list order. Children without a widget are skipped, and the
    // previous live widget is linked to the next live one.
    for (TWinControl *c : std::as_const(m_tabList)) {
        if (!c->widgetAlive())
            continue;
        if (previous)
            QWidget::setTabOrder(previous, c->widget());
        previous = c->widget();
        // Chains this child's own windowed children.
        c->applyTabOrder();
    }
}

void TWinControl::getChildren(const std::function<void(TComponent *)> &proc, TComponent *root) const
{
    for (TControl *c : m_controls) {
        // Gives only the controls that root owns, in m_controls order.
        if (c->Owner() == root)
            proc(c);
    }
}

void TWinControl::setChildOrder(TComponent *child, int order)
{
    // A child that is not a control casts to null, is not found, and is ignored.
    auto *control = dynamic_cast<TControl *>(child);
    const qsizetype current = m_controls.indexOf(control);
    if (current < 0)
        return;
    // The position is clamped; order 99 with 3 controls becomes 2.
    m_controls.move(current, std::clamp<qsizetype>(order, 0, m_controls.size() - 1));
    // Stacking follows m_controls, so a new child order also reorders the widgets.
    restackChildren();
}

void TWinControl::parentShowHintChanged()
{
    for (TControl *c : std::as_const(m_controls))
        c->parentShowHintChanged();
}

void TWinControl::applyColor()
{
    QWidget *w = widget();
    updatePalette();
    // A windowed control fills its own background from the Window role set in paletteColors.
    w->setAutoFillBackground(true);
    w->update();
}

void TWinControl::paletteColors(PaletteColors &colors) const
{
    TControl::paletteColors(colors);
    // The background roles take the control's colour, on top of the text colours the base sets.
    const QColor color = qColor();
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
        colors.set(role, color);
}

void TWinControl::colorChanged()
{
    // Only children that follow their parent's colour change.
    for (TControl *c : std::as_const(m_controls))
        c->parentColorChanged();
}

void TWinControl::fontChangedForChildren()
{
    // Only children that follow their parent's font change.
    for (TControl *c : std::as_const(m_controls))
        c->parentFontChanged();
}
