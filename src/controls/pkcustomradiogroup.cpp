/*
 * A group box with one radio button per line of its Items. Any change to Items rebuilds the
 * buttons, except while the page is read, when endReadState builds them once. arrangeButtons
 * places and shows them from radioGroupButtonRects after a rebuild and on a resize, font or column
 * change. The group checks buttons itself under m_checking. Operator picks come from a button's
 * clicked signal, reach buttonClicked, set ItemIndex and call Click.
 */
#include "controls/pkcustomradiogroup.h"

#include <QMouseEvent>

// --- TPKGroupButton -------------------------------------------------------------------------

const ClassInfo &TPKGroupButton::staticClassInfo()
{
    static const ClassInfo info =
        ClassBuilder<TPKGroupButton, TWinControl>("TPKGroupButton").build();
    return info;
}

TPKGroupButton::TPKGroupButton(TPKCustomRadioGroup *group)
    : m_group(group)
{
    // The button stays hidden until arrangeButtons gives it bounds and shows it.
    SetVisible(false);
    SetParentShowHint(false);
    SetTabStop(true);
    // clicked comes from the operator (or click()), not from setChecked. A button made without a
    // group reports nowhere.
    QObject::connect(this, &QRadioButton::clicked, this, [this] {
        if (m_group)
            m_group->buttonClicked(this);
    });
}

TPKGroupButton::~TPKGroupButton() = default;

void TPKGroupButton::setCheckedQuietly(bool checked)
{
    // The blocker keeps toggled and clicked from firing during the change.
    const QSignalBlocker blocker(this);
    // An exclusive button refuses to be unchecked; a group may show no item at all.
    setAutoExclusive(checked);
    setChecked(checked);
    setAutoExclusive(true);
}

void TPKGroupButton::applyCaption()
{
    setText(Caption());
}

// --- TPKCustomRadioGroup --------------------------------------------------------------------

const ClassInfo &TPKCustomRadioGroup::staticClassInfo()
{
    using C = TPKCustomRadioGroup;
    static const ClassInfo info = ClassBuilder<C, TCustomGroupBox>("TPKCustomRadioGroup")
                                      .unpublished()
                                      .integer("Columns", &C::Columns, &C::SetColumns, 1)
                                      .integer("ItemIndex", &C::ItemIndex, &C::SetItemIndex, -1)
                                      .object("Items", &C::Items)
                                      .build();
    return info;
}

TPKCustomRadioGroup::TPKCustomRadioGroup()
    : m_items(std::make_unique<TStrings>())
{
    // Every change to Items reaches itemsChanged.
    m_items->onChange = [this] { itemsChanged(); };
}

TPKCustomRadioGroup::~TPKCustomRadioGroup()
{
    // Cleared first, so no item change reaches itemsChanged while the group is being destroyed.
    m_items->onChange = nullptr;
    // The buttons go before the group's control part.
    qDeleteAll(std::exchange(m_buttons, {}));
}

void TPKCustomRadioGroup::SetItemIndex(qint32 index)
{
    // While reading, the index is stored unclamped; rebuildButtons cuts it down afterwards.
    if (m_readingGroup) {
        m_itemIndex = index;
        return;
    }
    // With 3 buttons, 7 becomes 2 and -5 becomes -1. With no buttons the range is -1..-1.
    index = std::clamp(index, -1, static_cast<qint32>(m_buttons.size()) - 1);
    if (index == m_itemIndex)
        return;
    m_checking = true;
    // The old button is unchecked first, so the group never shows two checked items.
    if (m_itemIndex >= 0 && m_itemIndex < m_buttons.size())
        m_buttons[m_itemIndex]->setCheckedQuietly(false);
    m_itemIndex = index;
    if (m_itemIndex >= 0)
        m_buttons[m_itemIndex]->setCheckedQuietly(true);
    m_checking = false;
}

void TPKCustomRadioGroup::SetColumns(qint32 columns)
{
    // 0 becomes 1 and 20 becomes 16. An equal value skips the layout.
    columns = std::clamp(columns, 1, MaxColumns);
    if (columns == m_columns)
        return;
    m_columns = columns;
    arrangeButtons();
}

void TPKCustomRadioGroup::beginReadState()
{
    TCustomGroupBox::beginReadState();
    m_readingGroup = true;
}

void TPKCustomRadioGroup::endReadState()
{
    // The flag goes down before the rebuild, because arrangeButtons does nothing while it is up.
    m_readingGroup = false;
    rebuildButtons();
    TCustomGroupBox::endReadState();
}

void TPKCustomRadioGroup::itemsChanged()
{
    if (!m_readingGroup)
        rebuildButtons();
}

void TPKCustomRadioGroup::rebuildButtons()
{
    qDeleteAll(std::exchange(m_buttons, {}));
    // Index 5 with 3 items becomes 2. With no items it becomes -1, and -1 stays -1.
    m_itemIndex = std::min(m_itemIndex, m_items->Count() - 1);
    m_checking = true;
    for (const QString &line : m_items->lines()) {
        auto *button = new TPKGroupButton(this);
        // New buttons take the group's current enabled state; later changes come through
        // applyEnabled.
        button->SetEnabled(Enabled());
        button->SetCaption(line);
        button->SetParent(this);
        m_buttons.append(button);
    }
    if (m_itemIndex >= 0 && m_itemIndex < m_buttons.size())
        m_buttons[m_itemIndex]->setCheckedQuietly(true);
    m_checking = false;
    arrangeButtons();
}

void TPKCustomRadioGroup::arrangeButtons()
{
    // While reading, the layout waits for endReadState's rebuild.
    if (m_buttons.isEmpty() || m_readingGroup)
        return;
    const QList<QRect> rects = radioGroupButtonRects(
        QSize(Width(), Height()), static_cast<int>(m_buttons.size()), m_columns, textHeight());
    for (qsizetype i = 0; i < m_buttons.size(); ++i) {
        const QRect &r = rects[i];
        m_buttons[i]->SetBounds(r.x(), r.y(), r.width(), r.height());
        m_buttons[i]->SetVisible(true);
    }
}

void TPKCustomRadioGroup::buttonClicked(TPKGroupButton *button)
{
    if (m_checking)
        return;
    // A button not in the list gives -1.
    m_itemIndex = static_cast<qint32>(m_buttons.indexOf(button));
    // ItemIndex is set before Click, so the click's handlers see the picked item.
    Click();
}

void TPKCustomRadioGroup::applyEnabled()
{
    TCustomGroupBox::applyEnabled();
    for (TPKGroupButton *button : std::as_const(m_buttons))
        button->SetEnabled(Enabled());
}

void TPKCustomRadioGroup::applyFont()
{
    TCustomGroupBox::applyFont();
    arrangeButtons();
}

void TPKCustomRadioGroup::widgetResized()
{
    TCustomGroupBox::widgetResized();
    arrangeButtons();
}

// QGroupBox's handler is called directly, skipping the overrides between it and this class.
void TPKCustomRadioGroup::mouseReleaseEvent(QMouseEvent *event)
{
    // Only its items click a radio group, not its frame.
    QGroupBox::mouseReleaseEvent(event);
}
