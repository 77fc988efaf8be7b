#pragma once

#include "page/strings.h"
#include "toolkit/widgetcontrol.h"

#include <QGroupBox>

class QRadioButton;

// Where a group box draws its frame and caption: an etched frame (highlight rectangle one
// pixel right and down of the shadow rectangle) or a single line without 3D, starting half a
// text line down, and the caption 8 pixels in from the left. Rectangles are inclusive.
struct GroupBoxGeometry
{
    QRect shadowFrame;    // the only frame without 3D
    QRect highlightFrame; // null without 3D
    QRect captionRect;    // null without a caption
};
GroupBoxGeometry groupBoxGeometry(const QSize &size, int textHeight, int captionWidth, bool ctl3D);

// The rectangles of a radio group's buttons: columns of equal width, the buttons of a column
// sharing the height below the caption.
QList<QRect> radioGroupButtonRects(const QSize &size, int count, int columns, int textHeight);

class TCustomGroupBox : public TWidgetControl<QGroupBox, TWinControl>
{
    PAGE_CLASS

public:
    TCustomGroupBox();
    ~TCustomGroupBox() override;

    QRect alignRect() const override;

protected:
    void applyCaption() override;
    void applyFont() override;
    void ctl3DChanged() override { update(); }
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    int textHeight() const;
};

class TGroupBox : public TCustomGroupBox
{
    PAGE_CLASS
};

// A group box with one radio button per item ("Items.Strings"); ItemIndex is the checked one.
class TCustomRadioGroup : public TCustomGroupBox
{
    PAGE_CLASS

public:
    TCustomRadioGroup();
    ~TCustomRadioGroup() override;

    qint32 Columns() const { return m_columns; }
    void SetColumns(qint32 v);
    qint32 ItemIndex() const { return m_itemIndex; }
    void SetItemIndex(qint32 index);
    TStrings *Items() const { return m_items.get(); }

    const QList<QRadioButton *> &buttons() const { return m_buttons; }

protected:
    void applyFont() override;
    void widgetResized() override;

private:
    void rebuildButtons();
    void arrangeButtons();
    void updateChecks();

    qint32 m_columns = 1;
    qint32 m_itemIndex = -1;
    std::unique_ptr<TStrings> m_items;
    QList<QRadioButton *> m_buttons;
    bool m_updating = false;
};

class TRadioGroup : public TCustomRadioGroup
{
    PAGE_CLASS
};
