#pragma once

#include "toolkit/form.h"
#include "toolkit/widgetcontrol.h"

#include <QScrollArea>

// A scrolling area: its controls sit on a page as large as they need, the scroll bars appear
// when the page is larger than the box (AutoScroll) or a range says so.
class TScrollBox : public TWidgetControl<QScrollArea, TWinControl>
{
    PAGE_CLASS

public:
    TScrollBox();
    ~TScrollBox() override;

    bool AutoScroll() const { return m_autoScroll; }
    void SetAutoScroll(bool v);
    qint32 BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(qint32 v);
    TControlScrollBar *HorzScrollBar() const { return m_horzScrollBar.get(); }
    TControlScrollBar *VertScrollBar() const { return m_vertScrollBar.get(); }

    QWidget *containerWidget() override { return m_page; }
    QRect ClientRect() const override;
    void Loaded() override;

    // The size of the scrolled page: the box's client area, enlarged to hold every control
    // and the scroll bar ranges.
    QSize pageSize() const;

protected:
    void ctl3DChanged() override;
    void widgetResized() override;

private:
    void updatePage();

    bool m_autoScroll = true;
    qint32 m_borderStyle = 1;
    std::unique_ptr<TControlScrollBar> m_horzScrollBar;
    std::unique_ptr<TControlScrollBar> m_vertScrollBar;
    QWidget *m_page;
};
