/*
 * Implements the group box and the radio group. `groupBoxGeometry` and `radioGroupButtonRects` are
 * pure layout helpers. The group box's `paintEvent` draws its own frame and caption from that
 * geometry instead of letting `QGroupBox` paint. The radio group owns one `QRadioButton` per line
 * of `Items` and rebuilds them all whenever `Items` changes. It places them with
 * `radioGroupButtonRects` and drives their checked state from `m_itemIndex` through
 * `updateChecks`. The `staticClassInfo` functions register which properties and events each class
 * exposes.
 */
#include "toolkit/groupbox.h"

#include "toolkit/publish.h"
#include "toolkit/qtconvert.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>

GroupBoxGeometry groupBoxGeometry(const QSize &size, int textHeight, int captionWidth, bool ctl3D)
{
    GroupBoxGeometry g;
    // The frame's top edge runs through the middle of the caption line, e.g. a text height of 16
    // gives top 7.
    const int top = textHeight / 2 - 1;
    const int right = size.width() - 1;
    const int bottom = size.height() - 1;
    if (ctl3D) {
        // With 3D the highlight sits one pixel right and down of the shadow, e.g. size 185x105 and
        // text height 16 give highlight (1,8)-(184,104) and shadow (0,7)-(183,103).
        g.highlightFrame = QRect(QPoint(1, top + 1), QPoint(right, bottom));
        g.shadowFrame = QRect(QPoint(0, top), QPoint(right - 1, bottom - 1));
    } else {
        g.shadowFrame = QRect(QPoint(0, top), QPoint(right, bottom));
    }
    // A zero width leaves the rectangle null, so `paintEvent` neither blanks the frame nor draws
    // text.
    if (captionWidth > 0)
        g.captionRect = QRect(8, 0, captionWidth, textHeight);
    return g;
}

QList<QRect> radioGroupButtonRects(const QSize &size, int count, int columns, int textHeight)
{
    if (count <= 0)
        return {};
    // A column count below 1 is treated as 1, which keeps the divisions below from dividing by
    // zero.
    columns = std::max(1, columns);
    // Rounds up, so 5 items in 2 columns give 3 per column and the last column holds 2.
    const int perColumn = (count + columns - 1) / columns;
    const int buttonWidth = (size.width() - 10) / columns;
    // The height left below the caption, minus a 5 pixel margin. The remainder of dividing it
    // among the rows is split evenly above the buttons; e.g. height 105 and text height 16 give
    // free 84, 3 rows of 28 and top margin 17.
    const int free = size.height() - textHeight - 5;
    const int buttonHeight = free / perColumn;
    const int topMargin = textHeight + 1 + (free % perColumn) / 2;
    QList<QRect> rects;
    rects.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Buttons fill column by column; with width 185, 2 columns and 5 items, button 4 lands at
        // column 1, row 1, at x 95.
        rects.append(QRect((i / perColumn) * buttonWidth + 8,
                           (i % perColumn) * buttonHeight + topMargin, buttonWidth, buttonHeight));
    }
    return rects;
}

// --- TCustomGroupBox ------------------------------------------------------------------------

const ClassInfo &TCustomGroupBox::staticClassInfo()
{
    static const ClassInfo info =
        ClassBuilder<TCustomGroupBox, TWinControl>("TCustomGroupBox").build();
    return info;
}

TCustomGroupBox::TCustomGroupBox()
{
    SetBounds(0, 0, 185, 105);
}

TCustomGroupBox::~TCustomGroupBox() = default;

int TCustomGroupBox::textHeight() const
{
    // Measures the control's own `Font` property, which also drives layout in `alignRect` and
    // `arrangeButtons`.
    return QFontMetrics(toQFont(*Font())).height();
}

QRect TCustomGroupBox::alignRect() const
{
    QRect r = ClientRect();
    // Child controls aligned inside the box start below the caption line and stay inside the
    // frame: 2 pixels in with 3D, 1 without.
    r.setTop(r.top() + textHeight());
    const int inset = Ctl3D() ? 2 : 1;
    return r.adjusted(inset, inset, -inset, -inset);
}

void TCustomGroupBox::applyCaption()
{
    setTitle(Caption());
    update();
}

void TCustomGroupBox::applyFont()
{
    TWinControl::applyFont();
    // Aligned children are placed again because `alignRect` depends on the text height.
    AlignControls();
}

void TCustomGroupBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFont qfont = toQFont(*Font());
    const QFontMetrics metrics(qfont);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
    // Measured with the same flags used for drawing, so the mnemonic marker is measured as it is
    // shown.
    const int captionWidth =
        Caption().isEmpty() ? 0 : metrics.boundingRect(QRect(), flags, Caption()).width();
    const GroupBoxGeometry g = groupBoxGeometry(size(), metrics.height(), captionWidth, Ctl3D());
    // drawRect strokes one pixel beyond the right and bottom of a rectangle.
    if (g.highlightFrame.isValid()) {
        painter.setPen(toQColor(clBtnHighlight));
        painter.drawRect(g.highlightFrame.adjusted(0, 0, -1, -1));
        painter.setPen(toQColor(clBtnShadow));
    } else {
        painter.setPen(toQColor(clWindowFrame));
    }
    painter.drawRect(g.shadowFrame.adjusted(0, 0, -1, -1));
    if (g.captionRect.isValid()) {
        // Filling with the control's colour erases the frame line behind the caption text.
        painter.fillRect(g.captionRect, qColor());
        painter.setFont(qfont);
        painter.setPen(isEnabled() ? toQColor(Font()->Color()) : toQColor(clGrayText));
        painter.drawText(g.captionRect, flags, Caption());
    }
}

void TCustomGroupBox::mouseReleaseEvent(QMouseEvent *event)
{
    // A click is raised only when the left button is released inside the box.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Click();
}

const ClassInfo &TGroupBox::staticClassInfo()
{
    static const ClassInfo info = [] {
        ClassBuilder<TGroupBox, TCustomGroupBox> b("TGroupBox");
        publishEach(b, {"Align",       "Caption",        "Color",      "Ctl3D",       "DragCursor",
                        "DragMode",    "Enabled",        "Font",       "ParentColor", "ParentCtl3D",
                        "ParentFont",  "ParentShowHint", "PopupMenu",  "ShowHint",    "TabOrder",
                        "TabStop",     "Visible",        "OnClick",    "OnDblClick",  "OnDragDrop",
                        "OnDragOver",  "OnEndDrag",      "OnEnter",    "OnExit",      "OnMouseDown",
                        "OnMouseMove", "OnMouseUp",      "OnStartDrag"});
        return b.build();
    }();
    return info;
}

// --- TCustomRadioGroup ----------------------------------------------------------------------

const ClassInfo &TCustomRadioGroup::staticClassInfo()
{
    // Registered unpublished with defaults Columns 1 and ItemIndex -1; descendants publish the
    // ones they expose.
    static const ClassInfo info =
        ClassBuilder<TCustomRadioGroup, TCustomGroupBox>("TCustomRadioGroup")
            .unpublished()
            .integer("Columns", &TCustomRadioGroup::Columns, &TCustomRadioGroup::SetColumns, 1)
            .integer("ItemIndex", &TCustomRadioGroup::ItemIndex, &TCustomRadioGroup::SetItemIndex,
                     -1)
            .object("Items", &TCustomRadioGroup::Items)
            .build();
    return info;
}

TCustomRadioGroup::TCustomRadioGroup()
    : m_items(std::make_unique<TStrings>())
{
    // Every change to `Items` throws away and recreates all buttons.
    m_items->onChange = [this] { rebuildButtons(); };
}

TCustomRadioGroup::~TCustomRadioGroup()
{
    // Cleared so that a change to `Items` during destruction no longer calls back into this
    // object.
    m_items->onChange = nullptr;
}

void TCustomRadioGroup::SetColumns(qint32 v)
{
    // Values are clamped to 1..16; a clamped value equal to the current one does no relayout.
    v = std::clamp(v, 1, 16);
    if (v == m_columns)
        return;
    m_columns = v;
    arrangeButtons();
}

void TCustomRadioGroup::SetItemIndex(qint32 index)
{
    // While the page is read the items may come after the index.
    if (!isReading())
        index = std::clamp(index, -1, static_cast<qint32>(m_buttons.size()) - 1);
    // While reading, an index beyond the buttons is stored as is; `rebuildButtons` later applies
    // it through `updateChecks`.
    m_itemIndex = index;
    updateChecks();
}

void TCustomRadioGroup::rebuildButtons()
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    const QStringList lines = m_items->lines();
    for (const QString &line : lines) {
        auto *button = new QRadioButton(line, this);
        // Exclusivity is left to `updateChecks`, which checks only the button at `m_itemIndex`.
        button->setAutoExclusive(false);
        const int index = static_cast<int>(m_buttons.size());
        // Each button captures its position at creation, which stays valid because all buttons are
        // recreated on every change.
        QObject::connect(button, &QRadioButton::clicked, this, [this, index] {
            // Clicks arriving while `updateChecks` runs are ignored, so they neither change
            // `ItemIndex` nor fire `Click`.
            if (m_updating)
                return;
            SetItemIndex(index);
            Click();
        });
        m_buttons.append(button);
    }
    arrangeButtons();
    updateChecks();
    // Buttons are shown only after their geometry and check state are set; children created on a
    // visible parent stay hidden until shown.
    for (QRadioButton *button : std::as_const(m_buttons))
        button->show();
}

void TCustomRadioGroup::arrangeButtons()
{
    const QList<QRect> rects =
        radioGroupButtonRects(size(), static_cast<int>(m_buttons.size()), m_columns, textHeight());
    // `rects` holds exactly one rectangle per button, since it was computed from the same count.
    for (qsizetype i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setGeometry(rects[i]);
}

void TCustomRadioGroup::updateChecks()
{
    m_updating = true;
    for (qsizetype i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setChecked(i == m_itemIndex);
    m_updating = false;
}

void TCustomRadioGroup::applyFont()
{
    TCustomGroupBox::applyFont();
    // Button rectangles depend on the text height, so they are recomputed after a font change.
    arrangeButtons();
}

void TCustomRadioGroup::widgetResized()
{
    TCustomGroupBox::widgetResized();
    // Button rectangles depend on the control's size, so they are recomputed on every resize.
    arrangeButtons();
}

const ClassInfo &TRadioGroup::staticClassInfo()
{
    static const ClassInfo info = [] {
        ClassBuilder<TRadioGroup, TCustomRadioGroup> b("TRadioGroup");
        publishEach(b, {"Align",      "Caption",     "Color",       "Columns",    "Ctl3D",
                        "DragCursor", "DragMode",    "Enabled",     "Font",       "ItemIndex",
                        "Items",      "ParentColor", "ParentCtl3D", "ParentFont", "ParentShowHint",
                        "PopupMenu",  "ShowHint",    "TabOrder",    "TabStop",    "Visible",
                        "OnClick",    "OnDragDrop",  "OnDragOver",  "OnEndDrag",  "OnEnter",
                        "OnExit",     "OnStartDrag"});
        return b.build();
    }();
    return info;
}
