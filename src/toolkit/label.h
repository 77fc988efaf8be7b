#pragma once

#include "toolkit/widgetcontrol.h"

#include <QWidget>

class QShortcut;

enum TTextLayout
{
    tlTop,
    tlCenter,
    tlBottom
};
const EnumInfo &textLayoutEnum();

// A caption as shown: with accelerators on, "&" underlines the character after it and "&&"
// stands for one "&".
struct AccelText
{
    QString text;
    int accelIndex = -1; // position of the underlined character in text, or -1
    QChar accelChar() const { return accelIndex >= 0 ? text[accelIndex] : QChar(); }
    bool operator==(const AccelText &) const = default;
};
AccelText accelText(const QString &caption, bool showAccelChar);

// Qt text flags for a label's alignment (TAlignment), word wrap and accelerators.
int labelTextFlags(qint32 alignment, bool wordWrap, bool showAccelChar);
// The rectangle the text is drawn in: the client rectangle, moved down for a centred or
// bottom layout by what the text block of textHeight leaves free.
QRect labelTextRect(const QRect &client, int textHeight, qint32 layout);
// The bounds an auto-sized label takes for a text block of textSize: the left edge stays,
// or the right edge for right-justified text.
QRect autoSizeBounds(const QRect &bounds, const QSize &textSize, qint32 alignment);

// A text label drawn on its parent, opaque in its colour or transparent.
class TCustomLabel : public TWidgetControl<QWidget, TGraphicControl>
{
    PAGE_CLASS

public:
    TCustomLabel();
    ~TCustomLabel() override;

    qint32 Alignment() const { return m_alignment; }
    void SetAlignment(qint32 v);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool v);
    TWinControl *FocusControl() const { return m_focusControl; }
    void SetFocusControl(TWinControl *control);
    qint32 Layout() const { return m_layout; }
    void SetLayout(qint32 v);
    bool ShowAccelChar() const { return m_showAccelChar; }
    void SetShowAccelChar(bool v);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool v);
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool v);

    // The size of the text block at the control's width (the width only limits wrapped text).
    QSize textSize() const;

    void Loaded() override;
    void Notification(TComponent *component, Operation operation) override;

protected:
    void applyCaption() override;
    void applyFont() override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void adjustBounds();
    void updateShortcut();

    qint32 m_alignment = 0;
    bool m_autoSize = true;
    TWinControl *m_focusControl = nullptr;
    qint32 m_layout = tlTop;
    bool m_showAccelChar = true;
    bool m_transparent = false;
    bool m_wordWrap = false;
    QShortcut *m_shortcut = nullptr;
};

class TLabel : public TCustomLabel
{
    PAGE_CLASS
};
