/*
 * Declares the status bar's pieces: two property enumerations, the panel layout function, the
 * panel item and the bar that owns a collection of panels. Each panel holds its own alignment,
 * bevel, style, text and width. The bar lays out and paints from those values, unless SimplePanel
 * makes it show a single panel.
 */
#pragma once

#include "page/collection.h"
#include "toolkit/widgetcontrol.h"

#include <QWidget>

enum TStatusPanelBevel
{
    pbNone,
    pbLowered,
    pbRaised
};
enum TStatusPanelStyle
{
    psText,
    psOwnerDraw
};
const EnumInfo &statusPanelBevelEnum();
const EnumInfo &statusPanelStyleEnum();

// The panels of a status bar of size: side by side from the left, two pixels apart, below a
// two-pixel gap; the last one reaches the right edge. One panel over the width when simple.
QList<QRect> statusPanelRects(const QSize &size, const QList<int> &widths, bool simple);

class TStatusPanel : public TCollectionItem
{
    PAGE_CLASS

public:
    qint32 Alignment() const { return m_alignment; }
    void SetAlignment(qint32 v);
    qint32 Bevel() const { return m_bevel; }
    void SetBevel(qint32 v);
    qint32 Style() const { return m_style; }
    void SetStyle(qint32 v);
    QString Text() const { return m_text; }
    void SetText(const QString &text);
    qint32 Width() const { return m_width; }
    void SetWidth(qint32 v);

private:
    // 0 is left, 1 right and 2 centred when painted; any other value paints as left.
    qint32 m_alignment = 0;
    qint32 m_bevel = pbLowered;
    qint32 m_style = psText;
    QString m_text;
    // Never negative, since SetWidth clamps it. The last panel ignores it and reaches the right
    // edge.
    qint32 m_width = 50;
};

class TStatusBar : public TWidgetControl<QWidget, TWinControl>
{
    PAGE_CLASS

public:
    TStatusBar();
    ~TStatusBar() override;

    bool AutoHint() const { return m_autoHint; }
    // Only stores the flag; no repaint follows.
    void SetAutoHint(bool v) { m_autoHint = v; }
    TCollection *Panels() const { return m_panels.get(); }
    // Returns the collection item at index, cast to TStatusPanel.
    TStatusPanel *panel(int index) const;
    bool SimplePanel() const { return m_simplePanel; }
    void SetSimplePanel(bool v);
    QString SimpleText() const { return m_simpleText; }
    void SetSimpleText(const QString &text);
    bool SizeGrip() const { return m_sizeGrip; }
    void SetSizeGrip(bool v);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool showsGrip() const;

    bool m_autoHint = false;
    std::unique_ptr<TCollection> m_panels;
    // When true, the panels are not drawn and SimpleText fills the bar.
    bool m_simplePanel = false;
    QString m_simpleText;
    bool m_sizeGrip = true;
};
