#pragma once

#include "page/strings.h"
#include "toolkit/widgetcontrol.h"

#include <QWidget>

// The tab set: a row of tabs hanging from its top edge, as below a notebook.

// The tab rectangles of texts of textWidths from startMargin on: each tab is its text and an
// edge on either side wide, neighbours overlapping by one edge.
QList<QRect> tabSetTabRects(int startMargin, const QList<int> &textWidths, int tabHeight);
constexpr int tabSetEdge = 9;

enum TTabStyle
{
    tsStandard,
    tsOwnerDraw
};
const EnumInfo &tabStyleEnum();

class TTabSet : public TWidgetControl<QWidget, TWinControl>
{
    PAGE_CLASS

public:
    TTabSet();
    ~TTabSet() override;

    bool AutoScroll() const { return m_autoScroll; }
    void SetAutoScroll(bool v) { m_autoScroll = v; }
    TColor BackgroundColor() const { return m_backgroundColor; }
    void SetBackgroundColor(TColor v);
    bool DitherBackground() const { return m_ditherBackground; }
    void SetDitherBackground(bool v);
    qint32 EndMargin() const { return m_endMargin; }
    void SetEndMargin(qint32 v) { m_endMargin = v; }
    TColor SelectedColor() const { return m_selectedColor; }
    void SetSelectedColor(TColor v);
    qint32 StartMargin() const { return m_startMargin; }
    void SetStartMargin(qint32 v);
    qint32 Style() const { return m_style; }
    void SetStyle(qint32 v) { m_style = v; }
    qint32 TabHeight() const { return m_tabHeight; }
    void SetTabHeight(qint32 v);
    TStrings *Tabs() const { return m_tabs.get(); }
    qint32 TabIndex() const { return m_tabIndex; }
    void SetTabIndex(qint32 index);
    TColor UnselectedColor() const { return m_unselectedColor; }
    void SetUnselectedColor(TColor v);

    QList<QRect> tabRects() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    bool m_autoScroll = true;
    TColor m_backgroundColor = clBtnFace;
    bool m_ditherBackground = true;
    qint32 m_endMargin = 5;
    TColor m_selectedColor = clBtnFace;
    qint32 m_startMargin = 5;
    qint32 m_style = tsStandard;
    qint32 m_tabHeight = 20;
    std::unique_ptr<TStrings> m_tabs;
    qint32 m_tabIndex = -1;
    TColor m_unselectedColor = clWindow;
};
