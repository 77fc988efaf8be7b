/*
 * Lays out, paints and streams the classic cell grids. gridSpans and gridFullyVisible measure one
 * axis from a list of cell sizes, with fixed cells first and then the scrollable cells from a
 * first index. TCustomGrid keeps one size per column and row, the current cell and the top-left
 * scroll position as cell indices, and it uses those helpers to paint, to hit-test and to set the
 * scroll bar ranges. Every setter that changes counts or sizes ends in layoutChanged, which clamps
 * the indices, lets a descendant resize its data through sizeChanged, and refreshes the scroll
 * bars and the picture. TStringGrid adds a text for each cell and streams the texts as a custom
 * "Cells" property.
 */
#include "toolkit/grids.h"

#include "core/exception.h"
#include "core/logging.h"
#include "toolkit/classicpaint.h"
#include "toolkit/publish.h"
#include "toolkit/qtconvert.h"
#include "toolkit/toolkitenums.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>

const EnumInfo &gridOptionEnum()
{
    // The order gives each option's number in the Options set and must match the TGridOption names
    // used with hasOption.
    static const EnumInfo info{"TGridOption",
                               {"goFixedVertLine", "goFixedHorzLine", "goVertLine", "goHorzLine",
                                "goRangeSelect", "goDrawFocusSelected", "goRowSizing",
                                "goColSizing", "goRowMoving", "goColMoving", "goEditing", "goTabs",
                                "goRowSelect", "goAlwaysShowEditor", "goThumbTracking"}};
    return info;
}

QList<GridSpan> gridSpans(const QList<int> &sizes, int fixed, int first, int lineWidth, int extent)
{
    QList<GridSpan> spans;
    // pos runs along the axis. Each cell takes its size plus one grid line, and cells are added
    // while they start inside the extent, so the last one can be cut off. For example, with sizes
    // {20,30,30,30}, 1 fixed, a first index of 2, a line of 1 and an extent of 60, the spans are
    // cell 0 at 0, cell 2 at 21 and cell 3 at 52. Cell 1 is scrolled out.
    int pos = 0;
    const int count = static_cast<int>(sizes.size());
    const auto add = [&](int i) {
        spans.append({i, pos, sizes[i]});
        pos += sizes[i] + lineWidth;
    };
    for (int i = 0; i < std::min(fixed, count) && pos < extent; ++i)
        add(i);
    // Starting at least at fixed keeps a first index inside the fixed cells from drawing those
    // cells twice.
    for (int i = std::max(first, fixed); i < count && pos < extent; ++i)
        add(i);
    return spans;
}

int gridFullyVisible(const QList<int> &sizes, int fixed, int first, int lineWidth, int extent)
{
    // This counts only scrollable cells that end within the extent, and it stops at the first cell
    // that does not fit. With the sizes from gridSpans' example, the fixed cell ends at 21, cell 2
    // fits (21+30 ≤ 60) and cell 3 does not, which gives 1.
    int pos = 0;
    const int count = static_cast<int>(sizes.size());
    for (int i = 0; i < std::min(fixed, count); ++i)
        pos += sizes[i] + lineWidth;
    int visible = 0;
    for (int i = std::max(first, fixed); i < count; ++i) {
        if (pos + sizes[i] > extent)
            break;
        pos += sizes[i] + lineWidth;
        ++visible;
    }
    return visible;
}

namespace {

// The last first-cell with which the rest of the axis fits on screen.
int lastFirst(const QList<int> &sizes, int fixed, int lineWidth, int extent)
{
    const int count = static_cast<int>(sizes.size());
    // Starting from the last cell, this moves the first index back while, from one earlier, every
    // remaining cell still fits. With sizes {20,30,30,30}, 1 fixed, a line of 1 and an extent of
    // 100, index 2 shows cells 2 and 3 fully, but index 1 would need 113 pixels, so the result is
    // 2. An empty list gives fixed.
    int first = count - 1;
    while (first > fixed &&
           gridFullyVisible(sizes, fixed, first - 1, lineWidth, extent) >= count - (first - 1))
        --first;
    return std::max(fixed, first);
}

QList<int> toIntList(const StreamValue &value)
{
    // Anything but a list is rejected, and each item goes through StreamValues::toInt, which
    // decides what happens to items that are not numbers.
    if (value.tag != ValueTag::List)
        throw Exception(QStringLiteral("Invalid property value"));
    QList<int> result;
    for (const StreamValue &item : value.list)
        result.append(StreamValues::toInt(item));
    return result;
}

StreamValue fromIntList(const QList<int> &values)
{
    StreamValue v;
    v.tag = ValueTag::List;
    for (int i : values)
        v.list.append(StreamValue::fromInt(i));
    return v;
}

} // namespace

// --- TCustomGrid ----------------------------------------------------------------------------

const ClassInfo &TCustomGrid::staticClassInfo()
{
    // The defaults here match what the constructor and the member initialisers set up: five
    // columns of 64 and five rows of 24. The properties are registered but not published;
    // TDrawGrid and TStringGrid publish them through publishGrid.
    static const ClassInfo info =
        ClassBuilder<TCustomGrid, TWinControl>("TCustomGrid")
            .unpublished()
            .enumeration("BorderStyle", borderStyleEnum(), &TCustomGrid::BorderStyle,
                         &TCustomGrid::SetBorderStyle, 1)
            .integer("ColCount", &TCustomGrid::ColCount, &TCustomGrid::SetColCount, 5)
            .integer("DefaultColWidth", &TCustomGrid::DefaultColWidth,
                     &TCustomGrid::SetDefaultColWidth, 64)
            .boolean("DefaultDrawing", &TCustomGrid::DefaultDrawing,
                     &TCustomGrid::SetDefaultDrawing, true)
            .integer("DefaultRowHeight", &TCustomGrid::DefaultRowHeight,
                     &TCustomGrid::SetDefaultRowHeight, 24)
            .color("FixedColor", &TCustomGrid::FixedColor, &TCustomGrid::SetFixedColor, clBtnFace)
            .integer("FixedCols", &TCustomGrid::FixedCols, &TCustomGrid::SetFixedCols, 1)
            .integer("FixedRows", &TCustomGrid::FixedRows, &TCustomGrid::SetFixedRows, 1)
            .integer("GridLineWidth", &TCustomGrid::GridLineWidth, &TCustomGrid::SetGridLineWidth,
                     1)
            .set("Options", gridOptionEnum(), &TCustomGrid::Options, &TCustomGrid::SetOptions,
                 defaultGridOptions)
            .integer("RowCount", &TCustomGrid::RowCount, &TCustomGrid::SetRowCount, 5)
            .enumeration("ScrollBars", scrollStyleEnum(), &TCustomGrid::ScrollBars,
                         &TCustomGrid::SetScrollBars, ssBoth)
            .event("OnColumnMoved")
            .event("OnDrawCell")
            .event("OnGetEditMask")
            .event("OnGetEditText")
            .event("OnRowMoved")
            .event("OnSelectCell")
            .event("OnSetEditText")
            .event("OnTopLeftChanged")
            .build();
    return info;
}

TCustomGrid::TCustomGrid()
    : m_colWidths(5, 64)
    , m_rowHeights(5, 24)
{
    // The viewport does not fill its own background because paintEvent covers the whole viewport
    // itself. The scroll bars are set at once so that their ranges match the starting layout.
    SetBounds(0, 0, 320, 120);
    SetTabStop(true);
    SetParentColor(false);
    setClassicFrame(this, true, Ctl3D());
    viewport()->setAutoFillBackground(false);
    updateScrollBars();
}

TCustomGrid::~TCustomGrid() = default;

void TCustomGrid::SetBorderStyle(qint32 v)
{
    m_borderStyle = v;
    setClassicFrame(this, v != 0, Ctl3D());
}

void TCustomGrid::ctl3DChanged()
{
    SetBorderStyle(m_borderStyle);
    viewport()->update();
}

void TCustomGrid::SetColCount(qint32 v)
{
    // At least one column always remains. Existing widths are kept, and any new columns get the
    // current default width.
    v = std::max(1, v);
    m_colWidths.resize(v, m_defaultColWidth);
    // Fixed columns leave at least one column that scrolls.
    m_fixedCols = std::min(m_fixedCols, v - 1);
    layoutChanged();
}

void TCustomGrid::SetRowCount(qint32 v)
{
    v = std::max(1, v);
    m_rowHeights.resize(v, m_defaultRowHeight);
    m_fixedRows = std::min(m_fixedRows, v - 1);
    layoutChanged();
}

void TCustomGrid::SetDefaultColWidth(qint32 v)
{
    m_defaultColWidth = v;
    // This overwrites every width, including widths set one by one through SetColWidths or the
    // ColWidths property.
    std::fill(m_colWidths.begin(), m_colWidths.end(), v);
    layoutChanged();
}

void TCustomGrid::SetDefaultRowHeight(qint32 v)
{
    m_defaultRowHeight = v;
    std::fill(m_rowHeights.begin(), m_rowHeights.end(), v);
    layoutChanged();
}

void TCustomGrid::SetFixedColor(TColor v)
{
    m_fixedColor = v;
    viewport()->update();
}

void TCustomGrid::SetFixedCols(qint32 v)
{
    // The upper bound is ColCount() - 1, which is never below 0 because ColCount is at least 1.
    // For example, asking for 9 fixed columns in a 5-column grid gives 4.
    m_fixedCols = std::clamp(v, 0, ColCount() - 1);
    layoutChanged();
}

void TCustomGrid::SetFixedRows(qint32 v)
{
    m_fixedRows = std::clamp(v, 0, RowCount() - 1);
    layoutChanged();
}

void TCustomGrid::SetGridLineWidth(qint32 v)
{
    m_gridLineWidth = std::max(0, v);
    layoutChanged();
}

void TCustomGrid::SetOptions(qint32 v)
{
    m_options = v;
    viewport()->update();
}

void TCustomGrid::SetScrollBars(qint32 v)
{
    m_scrollBars = v;
    updateScrollBars();
}

void TCustomGrid::SetColWidths(int col, qint32 width)
{
    // A column index out of range is ignored without an error, and a negative width becomes 0.
    if (col >= 0 && col < m_colWidths.size()) {
        m_colWidths[col] = std::max(0, width);
        layoutChanged();
    }
}

void TCustomGrid::SetRowHeights(int row, qint32 height)
{
    if (row >= 0 && row < m_rowHeights.size()) {
        m_rowHeights[row] = std::max(0, height);
        layoutChanged();
    }
}

void TCustomGrid::layoutChanged()
{
    // Both the current cell and the top-left cell are kept inside the scrollable part, which may
    // have shrunk. sizeChanged then lets a descendant match its data to the new counts before
    // anything is painted.
    m_col = std::clamp(m_col, m_fixedCols, ColCount() - 1);
    m_row = std::clamp(m_row, m_fixedRows, RowCount() - 1);
    m_leftCol = std::clamp(m_leftCol, m_fixedCols, ColCount() - 1);
    m_topRow = std::clamp(m_topRow, m_fixedRows, RowCount() - 1);
    sizeChanged();
    updateScrollBars();
    viewport()->update();
}

void TCustomGrid::updateScrollBars()
{
    // The scroll bar values are cell indices, not pixels. The range runs from the first scrollable
    // cell to the last index that still shows the end of the axis, which scrollContentsBy reads
    // back as the top-left cell.
    const QSize extent = viewport()->size();
    const int maxLeft = lastFirst(m_colWidths, m_fixedCols, m_gridLineWidth, extent.width());
    const int maxTop = lastFirst(m_rowHeights, m_fixedRows, m_gridLineWidth, extent.height());
    const bool horizontal = m_scrollBars == ssHorizontal || m_scrollBars == ssBoth;
    const bool vertical = m_scrollBars == ssVertical || m_scrollBars == ssBoth;
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    horizontalScrollBar()->setRange(m_fixedCols, maxLeft);
    verticalScrollBar()->setRange(m_fixedRows, maxTop);
    horizontalScrollBar()->setValue(m_leftCol);
    verticalScrollBar()->setValue(m_topRow);
}

void TCustomGrid::widgetResized()
{
    TWinControl::widgetResized();
    updateScrollBars();
}

void TCustomGrid::scrollContentsBy(int, int)
{
    // The pixel deltas are ignored: the new top-left cell is read from the bars, and the whole
    // viewport is repainted.
    m_leftCol = horizontalScrollBar()->value();
    m_topRow = verticalScrollBar()->value();
    viewport()->update();
}

QRect TCustomGrid::CellRect(int col, int row) const
{
    // The rectangle is in viewport coordinates. Cells that are scrolled out or start past the
    // viewport get an empty rectangle, while a cell that is partly visible keeps its full size.
    const QSize extent = viewport()->size();
    const QList<GridSpan> cols =
        gridSpans(m_colWidths, m_fixedCols, m_leftCol, m_gridLineWidth, extent.width());
    const QList<GridSpan> rows =
        gridSpans(m_rowHeights, m_fixedRows, m_topRow, m_gridLineWidth, extent.height());
    const auto c =
        std::find_if(cols.begin(), cols.end(), [col](auto &s) { return s.index == col; });
    const auto r =
        std::find_if(rows.begin(), rows.end(), [row](auto &s) { return s.index == row; });
    if (c == cols.end() || r == rows.end())
        return {};
    return QRect(c->start, r->start, c->size, r->size);
}

void TCustomGrid::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const QSize extent = viewport()->size();
    painter.fillRect(QRect(QPoint(0, 0), extent), qColor());
    const QList<GridSpan> cols =
        gridSpans(m_colWidths, m_fixedCols, m_leftCol, m_gridLineWidth, extent.width());
    const QList<GridSpan> rows =
        gridSpans(m_rowHeights, m_fixedRows, m_topRow, m_gridLineWidth, extent.height());
    // On the default silver fixed colour the lines are drawn grey so that they stay distinct; on
    // other fixed colours they are drawn silver.
    const QColor lineColor = toQColor(m_fixedColor == clSilver ? clGray : clSilver);
    const QColor fixedLineColor = toQColor(clBlack);
    const bool focused = hasFocus();
    painter.setFont(toQFont(*Font()));
    for (const GridSpan &r : rows) {
        for (const GridSpan &c : cols) {
            const QRect cell(c.start, r.start, c.size, r.size);
            const bool fixed = c.index < m_fixedCols || r.index < m_fixedRows;
            const bool current = !fixed && c.index == m_col && r.index == m_row;
            // The current cell shows as selected unless the grid has the focus.
            const bool highlighted = current && (!focused || hasOption(goDrawFocusSelected));
            painter.fillRect(cell, fixed         ? toQColor(m_fixedColor)
                                   : highlighted ? toQColor(clHighlight)
                                                 : qColor());
            if (fixed && Ctl3D())
                paintRings(painter, cell, {Edges::raisedInner});
            const QString text = cellText(c.index, r.index);
            if (!text.isEmpty()) {
                painter.setPen(highlighted ? toQColor(clHighlightText) : toQColor(Font()->Color()));
                painter.drawText(cell.adjusted(2, 2, -2, -2),
                                 Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
            }
            if (current && focused) {
                QStyleOptionFocusRect option;
                option.initFrom(this);
                option.rect = cell;
                style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
            }
            if (m_gridLineWidth > 0) {
                const bool vertical = hasOption(fixed ? goFixedVertLine : goVertLine);
                const bool horizontal = hasOption(fixed ? goFixedHorzLine : goHorzLine);
                const QColor color = fixed ? fixedLineColor : lineColor;
                // The lines fill the gap that gridSpans leaves after each cell. A vertical line is
                // m_gridLineWidth wide and runs the cell's height plus the line width, so the
                // crossings between lines are covered too.
                if (vertical)
                    painter.fillRect(QRect(cell.right() + 1, cell.top(), m_gridLineWidth,
                                           cell.height() + m_gridLineWidth),
                                     color);
                if (horizontal)
                    painter.fillRect(QRect(cell.left(), cell.bottom() + 1,
                                           cell.width() + m_gridLineWidth, m_gridLineWidth),
                                     color);
            }
        }
    }
}

void TCustomGrid::mousePressEvent(QMouseEvent *event)
{
    // Only a left click changes the current cell. Each scrollable cell is hit-tested in turn, so
    // clicks on fixed cells, on grid lines or past the last cell leave the selection as it is.
    QAbstractScrollArea::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    for (int row = m_fixedRows; row < RowCount(); ++row) {
        for (int col = m_fixedCols; col < ColCount(); ++col) {
            if (CellRect(col, row).contains(pos)) {
                m_col = col;
                m_row = row;
                viewport()->update();
                Click();
                return;
            }
        }
    }
}

void TCustomGrid::defineProperties(Filer &filer)
{
    TWinControl::defineProperties(filer);
    // A column's widths are written only when some width differs from the default, which also
    // covers sizes read earlier from the stream.
    const auto differs = [](const QList<int> &sizes, int standard) {
        return std::any_of(sizes.begin(), sizes.end(), [standard](int s) { return s != standard; });
    };
    filer.defineProperty(
        "ColWidths",
        [this](const StreamValue &v) {
            const QList<int> widths = toIntList(v);
            // Only as many entries as there are columns are applied. Extra entries are dropped,
            // missing ones keep their current width, and negative widths become 0.
            for (qsizetype i = 0; i < std::min(widths.size(), m_colWidths.size()); ++i)
                m_colWidths[i] = std::max(0, widths[i]);
            layoutChanged();
        },
        [this] { return fromIntList(m_colWidths); }, differs(m_colWidths, m_defaultColWidth));
    filer.defineProperty(
        "RowHeights",
        [this](const StreamValue &v) {
            const QList<int> heights = toIntList(v);
            for (qsizetype i = 0; i < std::min(heights.size(), m_rowHeights.size()); ++i)
                m_rowHeights[i] = std::max(0, heights[i]);
            layoutChanged();
        },
        [this] { return fromIntList(m_rowHeights); }, differs(m_rowHeights, m_defaultRowHeight));
}

namespace {
// The draw grid and the string grid publish the same properties.
template<class Builder> void publishGrid(Builder &b)
{
    // ParentColor and TabStop are published with the values that the constructor sets.
    publishEach(b, {"Align", "BorderStyle", "Color", "ColCount", "Ctl3D", "DefaultColWidth",
                    "DefaultRowHeight", "DefaultDrawing", "DragCursor", "DragMode", "Enabled",
                    "FixedColor", "FixedCols", "RowCount", "FixedRows", "Font", "GridLineWidth",
                    "Options"});
    b.publish("ParentColor", false);
    publishEach(b, {"ParentCtl3D", "ParentFont", "ParentShowHint", "PopupMenu", "ScrollBars",
                    "ShowHint", "TabOrder"});
    b.publish("TabStop", true);
    publishEach(b,
                {"Visible",       "OnClick",       "OnColumnMoved",   "OnDblClick", "OnDragDrop",
                 "OnDragOver",    "OnDrawCell",    "OnEndDrag",       "OnEnter",    "OnExit",
                 "OnGetEditMask", "OnGetEditText", "OnKeyDown",       "OnKeyPress", "OnKeyUp",
                 "OnMouseDown",   "OnMouseMove",   "OnMouseUp",       "OnRowMoved", "OnSelectCell",
                 "OnSetEditText", "OnStartDrag",   "OnTopLeftChanged"});
}
} // namespace

const ClassInfo &TDrawGrid::staticClassInfo()
{
    static const ClassInfo info = [] {
        ClassBuilder<TDrawGrid, TCustomGrid> b("TDrawGrid");
        publishGrid(b);
        return b.build();
    }();
    return info;
}

// --- TStringGrid ----------------------------------------------------------------------------

const ClassInfo &TStringGrid::staticClassInfo()
{
    static const ClassInfo info = [] {
        ClassBuilder<TStringGrid, TCustomGrid> b("TStringGrid");
        publishGrid(b);
        return b.build();
    }();
    return info;
}

QString TStringGrid::Cells(int col, int row) const
{
    // This never throws: a row outside m_cells, or a column that QStringList::value cannot find,
    // gives an empty string. SetCells, by contrast, throws for out-of-range indices.
    if (row < 0 || row >= static_cast<int>(m_cells.size()))
        return {};
    return m_cells[row].value(col);
}

void TStringGrid::SetCells(int col, int row, const QString &text)
{
    if (row < 0 || row >= RowCount() || col < 0 || col >= ColCount())
        throw EListError(QStringLiteral("Grid index out of range"));
    // m_cells can lag behind RowCount and ColCount, so it is resized before being indexed.
    sizeChanged();
    m_cells[row][col] = text;
    viewport()->update();
}

void TStringGrid::sizeChanged()
{
    m_cells.resize(RowCount());
    for (QStringList &row : m_cells)
        row.resize(ColCount());
}

bool TStringGrid::hasCells() const
{
    // The filer uses this so that Cells is written only when at least one cell has text.
    return std::any_of(m_cells.begin(), m_cells.end(), [](const QStringList &row) {
        return std::any_of(row.begin(), row.end(), [](const QString &s) { return !s.isEmpty(); });
    });
}

void TStringGrid::readCells(const StreamValue &value)
{
    if (value.tag != ValueTag::List)
        throw Exception(QStringLiteral("Invalid property value"));
    // Cells are not cleared first; any cell the stream does not name keeps its text.
    sizeChanged();
    bool outside = false;
    const auto put = [&](int col, int row, const QString &text) {
        if (row >= 0 && row < RowCount() && col >= 0 && col < ColCount())
            m_cells[row][col] = text;
        else
            outside = true;
    };
    // There are two layouts: a list of row lists, where a cell's position in the lists gives its
    // column and row, or a flat list of column, row, text triples. An empty list counts as the row
    // layout and sets nothing.
    const bool byRow = std::all_of(value.list.begin(), value.list.end(),
                                   [](const StreamValue &v) { return v.tag == ValueTag::List; });
    if (byRow) {
        for (qsizetype row = 0; row < value.list.size(); ++row) {
            const QStringList texts = StreamValues::toStringList(value.list[row]);
            for (qsizetype col = 0; col < texts.size(); ++col)
                put(int(col), int(row), texts[col]);
        }
    } else {
        // A flat list must divide into whole triples. For example, [2, 1, "A"] puts "A" in column
        // 2 of row 1.
        if (value.list.size() % 3 != 0)
            throw Exception(QStringLiteral("Invalid property value"));
        for (qsizetype i = 0; i < value.list.size(); i += 3) {
            put(StreamValues::toInt(value.list[i]), StreamValues::toInt(value.list[i + 1]),
                StreamValues::toString(value.list[i + 2]));
        }
    }
    // Cells outside the grid are dropped, and this warning is given once no matter how many there
    // were.
    if (outside)
        qCWarning(lcPage) << "string grid cells outside its columns and rows left out";
    viewport()->update();
}

StreamValue TStringGrid::writeCells() const
{
    StreamValue value;
    value.tag = ValueTag::List;
    qsizetype lastRow = -1;
    // This always writes the row layout, dropping empty rows at the end and empty texts at the end
    // of each row. For example, rows {"a","",""} and {"","",""} are written as [["a"]], which
    // readCells reads back to the same cells.
    for (qsizetype row = 0; row < qsizetype(m_cells.size()); ++row) {
        if (std::any_of(m_cells[row].begin(), m_cells[row].end(),
                        [](const QString &s) { return !s.isEmpty(); }))
            lastRow = row;
    }
    for (qsizetype row = 0; row <= lastRow; ++row) {
        QStringList texts = m_cells[row];
        while (!texts.isEmpty() && texts.last().isEmpty())
            texts.removeLast();
        value.list.append(StreamValues::fromStringList(texts));
    }
    return value;
}

void TStringGrid::defineProperties(Filer &filer)
{
    TCustomGrid::defineProperties(filer);
    filer.defineProperty(
        "Cells", [this](const StreamValue &v) { readCells(v); }, [this] { return writeCells(); },
        hasCells());
}
