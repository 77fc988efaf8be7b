#pragma once

#include "page/strings.h"
#include "toolkit/groupbox.h"

#include <QRadioButton>
#include <memory>

class TPKCustomRadioGroup;

// One item of a radio group: a radio button that tells its group when the operator picks it.
// It does not follow the group's hint setting, so it shows no hint of its own.
class TPKGroupButton : public TWidgetControl<QRadioButton, TWinControl>
{
    PAGE_CLASS

public:
    explicit TPKGroupButton(TPKCustomRadioGroup *group = nullptr);
    ~TPKGroupButton() override;

    // Checks or unchecks without a click; unchecking the checked button leaves none checked.
    void setCheckedQuietly(bool checked);

protected:
    void applyCaption() override;

private:
    TPKCustomRadioGroup *m_group;
};

// A group box with one radio button per line of Items, arranged in Columns (1..16) that fill
// top to bottom. ItemIndex is the checked item (-1: none). Picking an item sets ItemIndex and
// clicks the group (Click), which subclasses use to write.
//
// While the group's own properties are read from a page, ItemIndex is only stored and the
// buttons are built once at the end.
class TPKCustomRadioGroup : public TCustomGroupBox
{
    PAGE_CLASS

public:
    static constexpr qint32 MaxColumns = 16;

    TPKCustomRadioGroup();
    ~TPKCustomRadioGroup() override;

    TStrings *Items() const { return m_items.get(); }
    qint32 ItemIndex() const { return m_itemIndex; }
    void SetItemIndex(qint32 index);
    qint32 Columns() const { return m_columns; }
    // Clamped to 1..16.
    void SetColumns(qint32 columns);

    const QList<TPKGroupButton *> &buttons() const { return m_buttons; }

    void beginReadState() override;
    void endReadState() override;

    // From a button the operator picked.
    void buttonClicked(TPKGroupButton *button);

protected:
    void applyEnabled() override;
    void applyFont() override;
    void widgetResized() override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void itemsChanged();
    void rebuildButtons();
    void arrangeButtons();

    std::unique_ptr<TStrings> m_items;
    qint32 m_itemIndex = -1;
    qint32 m_columns = 1;
    QList<TPKGroupButton *> m_buttons;
    bool m_readingGroup = false;
    // Set while the group checks a button itself: that is no pick of the operator.
    bool m_checking = false;
};
