/*
 * Implements text labels. Free helpers turn a caption, alignment and layout into the shown text,
 * Qt text flags and the rectangles used for drawing and auto-sizing. TCustomLabel recomputes its
 * bounds and its Alt shortcut when the caption, the font or a relevant property changes, skips
 * both while loading and runs them in Loaded. Painting fills the background unless transparent and
 * then draws the caption with the classic painter.
 */
#include "toolkit/label.h"

#include "toolkit/classicpaint.h"
#include "toolkit/publish.h"
#include "toolkit/qtconvert.h"

#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>

const EnumInfo &textLayoutEnum()
{
    static const EnumInfo info{"TTextLayout", {"tlTop", "tlCenter", "tlBottom"}};
    return info;
}

// Walks the caption once, dropping each "&" that marks the next character, and only the first
// marked character becomes the accelerator. For example, "Save && &Quit" gives the text "Save &
// Quit" with accelIndex 7, the "Q".
AccelText accelText(const QString &caption, bool showAccelChar)
{
    // With accelerators off the caption is shown as it is and "&" has no meaning.
    if (!showAccelChar)
        return {caption, -1};
    AccelText result;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] != u'&') {
            result.text += caption[i];
            continue;
        }
        if (i + 1 >= caption.size())
            break; // a trailing "&" marks nothing
        ++i;
        // A doubled "&" adds one literal "&" and never sets the index.
        if (caption[i] != u'&' && result.accelIndex < 0)
            result.accelIndex = static_cast<int>(result.text.size());
        result.text += caption[i];
    }
    return result;
}

int labelTextFlags(qint32 alignment, bool wordWrap, bool showAccelChar)
{
    // Text is always top-aligned inside its rectangle, because labelTextRect does the vertical
    // placement. Alignment values other than 1 and 2 fall back to left.
    int flags = Qt::AlignTop | Qt::TextExpandTabs;
    switch (alignment) {
    case 1:
        flags |= Qt::AlignRight;
        break;
    case 2:
        flags |= Qt::AlignHCenter;
        break;
    default:
        flags |= Qt::AlignLeft;
        break;
    }
    if (wordWrap)
        flags |= Qt::TextWordWrap;
    if (showAccelChar)
        flags |= Qt::TextShowMnemonic;
    return flags;
}

// A 40-pixel-high client with 16 pixels of text moves the text down 12 for tlCenter and 24 for
// tlBottom. Text taller than the client gives a negative shift and moves up.
QRect labelTextRect(const QRect &client, int textHeight, qint32 layout)
{
    switch (layout) {
    case tlBottom:
        return client.translated(0, client.height() - textHeight);
    case tlCenter:
        return client.translated(0, (client.height() - textHeight) / 2);
    default:
        return client;
    }
}

QRect autoSizeBounds(const QRect &bounds, const QSize &textSize, qint32 alignment)
{
    // For right-justified text the right edge is kept: bounds from 10 to 110 with text 60 wide
    // give a left edge of 50.
    int left = bounds.left();
    if (alignment == 1)
        left += bounds.width() - textSize.width();
    return QRect(left, bounds.top(), textSize.width(), textSize.height());
}

// --- TCustomLabel ---------------------------------------------------------------------------

const ClassInfo &TCustomLabel::staticClassInfo()
{
    static const ClassInfo info =
        ClassBuilder<TCustomLabel, TGraphicControl>("TCustomLabel")
            .unpublished()
            .enumeration("Alignment", alignmentEnum(), &TCustomLabel::Alignment,
                         &TCustomLabel::SetAlignment, 0)
            .boolean("AutoSize", &TCustomLabel::AutoSize, &TCustomLabel::SetAutoSize, true)
            .component("FocusControl", &TCustomLabel::FocusControl, &TCustomLabel::SetFocusControl)
            .enumeration("Layout", textLayoutEnum(), &TCustomLabel::Layout,
                         &TCustomLabel::SetLayout, tlTop)
            .boolean("ShowAccelChar", &TCustomLabel::ShowAccelChar, &TCustomLabel::SetShowAccelChar,
                     true)
            .boolean("Transparent", &TCustomLabel::Transparent, &TCustomLabel::SetTransparent,
                     false)
            .boolean("WordWrap", &TCustomLabel::WordWrap, &TCustomLabel::SetWordWrap, false)
            .build();
    return info;
}

TCustomLabel::TCustomLabel()
{
    SetBounds(0, 0, 65, 17);
}

TCustomLabel::~TCustomLabel() = default;

void TCustomLabel::SetAlignment(qint32 v)
{
    if (v == m_alignment)
        return;
    m_alignment = v;
    update();
}

void TCustomLabel::SetAutoSize(bool v)
{
    if (v == m_autoSize)
        return;
    m_autoSize = v;
    adjustBounds();
}

void TCustomLabel::SetFocusControl(TWinControl *control)
{
    m_focusControl = control;
    updateShortcut();
}

void TCustomLabel::SetLayout(qint32 v)
{
    if (v == m_layout)
        return;
    m_layout = v;
    update();
}

void TCustomLabel::SetShowAccelChar(bool v)
{
    if (v == m_showAccelChar)
        return;
    m_showAccelChar = v;
    adjustBounds();
    updateShortcut();
    update();
}

void TCustomLabel::SetTransparent(bool v)
{
    if (v == m_transparent)
        return;
    m_transparent = v;
    update();
}

void TCustomLabel::SetWordWrap(bool v)
{
    if (v == m_wordWrap)
        return;
    m_wordWrap = v;
    adjustBounds();
    update();
}

QSize TCustomLabel::textSize() const
{
    QString text = Caption();
    // An empty caption (or a lone accelerator mark) still takes one line.
    if (text.isEmpty() || (m_showAccelChar && text == QLatin1String("&")))
        text += u' ';
    const QFontMetrics metrics(toQFont(*Font()));
    // Alignment 0 is passed because horizontal alignment does not change the size of the block.
    const int flags = labelTextFlags(0, m_wordWrap, m_showAccelChar);
    // Without word wrap the limit is practically unbounded, so lines break only at line breaks.
    // With wrap, the control's width, at least 1, limits each line.
    const int wrapWidth = m_wordWrap ? std::max(1, Width()) : 0x3FFFFFFF;
    return metrics.boundingRect(QRect(0, 0, wrapWidth, 0x3FFFFFFF), flags, text).size();
}

void TCustomLabel::adjustBounds()
{
    // While loading, the bounds read so far are kept, and Loaded applies auto-size once all
    // properties are in.
    if (!m_autoSize || isLoading())
        return;
    const QRect bounds = autoSizeBounds(BoundsRect(), textSize(), m_alignment);
    SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
}

void TCustomLabel::Loaded()
{
    TGraphicControl::Loaded();
    adjustBounds();
    updateShortcut();
}

void TCustomLabel::Notification(TComponent *component, Operation operation)
{
    TGraphicControl::Notification(component, operation);
    // Clearing the pointer and rebuilding the shortcut means no shortcut is left targeting the
    // removed control.
    if (operation == Operation::Remove && component == m_focusControl) {
        m_focusControl = nullptr;
        updateShortcut();
    }
}

void TCustomLabel::applyCaption()
{
    adjustBounds();
    updateShortcut();
    update();
}

void TCustomLabel::applyFont()
{
    TGraphicControl::applyFont();
    adjustBounds();
}

void TCustomLabel::updateShortcut()
{
    // The shortcut is rebuilt on each call, so the old one is deleted first even when no new one
    // is made.
    delete m_shortcut;
    m_shortcut = nullptr;
    const QChar key = accelText(Caption(), m_showAccelChar).accelChar();
    if (!m_focusControl || key.isNull() || isLoading())
        return;
    // Alt and the underlined character move the focus to the control the label names.
    m_shortcut = new QShortcut(QKeySequence(QStringLiteral("Alt+") + key.toUpper()), this);
    m_shortcut->setContext(Qt::WindowShortcut);
    // The lambda holds its own copy of the pointer; Notification rebuilds the shortcut when that
    // control is removed, so the old shortcut and this copy are deleted with it.
    TWinControl *target = m_focusControl;
    QObject::connect(m_shortcut, &QShortcut::activated, this, [target] {
        // A target without a widget, or a disabled one, ignores the key.
        if (QWidget *w = target->widget(); w && w->isEnabled())
            w->setFocus(Qt::ShortcutFocusReason);
    });
}

void TCustomLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_transparent)
        painter.fillRect(rect(), qColor());
    painter.setFont(toQFont(*Font()));
    const int flags = labelTextFlags(m_alignment, m_wordWrap, m_showAccelChar);
    // The block height comes from textSize, so centred and bottom layouts use the wrapped height
    // at the current width.
    const QRect textRect = labelTextRect(rect(), textSize().height(), m_layout);
    paintClassicCaption(painter, textRect, flags, Caption(), Enabled(), toQColor(Font()->Color()));
}

void TCustomLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a release over the label counts as a click, so dragging off before releasing cancels
    // it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Click();
}

// --- TLabel ---------------------------------------------------------------------------------

const ClassInfo &TLabel::staticClassInfo()
{
    // TLabel only publishes properties and events TCustomLabel already has, adding no behaviour of
    // its own.
    static const ClassInfo info = [] {
        ClassBuilder<TLabel, TCustomLabel> b("TLabel");
        publishEach(b,
                    {"Align",         "Alignment",   "AutoSize",    "Caption",        "Color",
                     "DragCursor",    "DragMode",    "Enabled",     "FocusControl",   "Font",
                     "Layout",        "ParentColor", "ParentFont",  "ParentShowHint", "PopupMenu",
                     "ShowAccelChar", "ShowHint",    "Transparent", "Visible",        "WordWrap",
                     "OnClick",       "OnDblClick",  "OnDragDrop",  "OnDragOver",     "OnEndDrag",
                     "OnMouseDown",   "OnMouseMove", "OnMouseUp",   "OnStartDrag"});
        return b.build();
    }();
    return info;
}
