#pragma once

#include "toolkit/widgetcontrol.h"

#include <QAbstractScrollArea>
#include <vector>

// Grids: the draw grid and the string grid, drawn in the classic style.

enum TGridOption
{
    goFixedVertLine,
    goFixedHorzLine,
    goVertLine,
    goHorzLine,
    goRangeSelect,
    goDrawFocusSelected,
    goRowSizing,
    goColSizing,
    goRowMoving,
    goColMoving,
    goEditing,
    goTabs,
    goRowSelect,
    goAlwaysShowEditor,
    goThumbTracking
};
const EnumInfo &gridOptionEnum();
constexpr qint32 defaultGridOptions = (1 << goFixedVertLine) | (1 << goFixedHorzLine) |
                                      (1 << goVertLine) | (1 << goHorzLine) | (1 << goRangeSelect);

// The cells of one axis that are on screen: the fixed ones, then the scrolled ones from
// first on, each followed by a grid line of lineWidth, as far as extent reaches.
struct GridSpan
{
    int index;
    int start;
    int size;
};
QList<GridSpan> gridSpans(const QList<int> &sizes, int fixed, int first, int lineWidth, int extent);
// How many cells from first on fit completely after the fixed cells.
int gridFullyVisible(const QList<int> &sizes, int fixed, int first, int lineWidth, int extent);

class TCustomGrid : public TWidgetControl<QAbstractScrollArea, TWinControl>
{
    PAGE_CLASS

public:
    TCustomGrid();
    ~TCustomGrid() override;

    qint32 BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(qint32 v);
    qint32 ColCount() const { return static_cast<qint32>(m_colWidths.size()); }
    void SetColCount(qint32 v);
    qint32 DefaultColWidth() const { return m_defaultColWidth; }
    void SetDefaultColWidth(qint32 v);
    bool DefaultDrawing() const { return m_defaultDrawing; }
    void SetDefaultDrawing(bool v) { m_defaultDrawing = v; }
    qint32 DefaultRowHeight() const { return m_defaultRowHeight; }
    void SetDefaultRowHeight(qint32 v);
    TColor FixedColor() const { return m_fixedColor; }
    void SetFixedColor(TColor v);
    qint32 FixedCols() const { return m_fixedCols; }
    void SetFixedCols(qint32 v);
    qint32 FixedRows() const { return m_fixedRows; }
    void SetFixedRows(qint32 v);
    qint32 GridLineWidth() const { return m_gridLineWidth; }
    void SetGridLineWidth(qint32 v);
    qint32 Options() const { return m_options; }
    void SetOptions(qint32 v);
    qint32 RowCount() const { return static_cast<qint32>(m_rowHeights.size()); }
    void SetRowCount(qint32 v);
    qint32 ScrollBars() const { return m_scrollBars; }
    void SetScrollBars(qint32 v);

    qint32 ColWidths(int col) const { return m_colWidths.value(col); }
    void SetColWidths(int col, qint32 width);
    qint32 RowHeights(int row) const { return m_rowHeights.value(row); }
    void SetRowHeights(int row, qint32 height);
    qint32 Col() const { return m_col; }
    qint32 Row() const { return m_row; }
    qint32 LeftCol() const { return m_leftCol; }
    qint32 TopRow() const { return m_topRow; }

    // The cell's rectangle in the viewport, or a null rectangle when it is not on screen.
    QRect CellRect(int col, int row) const;

    void defineProperties(Filer &filer) override;

protected:
    // The text a cell shows (none in a draw grid).
    virtual QString cellText(int col, int row) const { return {}; }
    virtual void sizeChanged() {}
    void paintEvent(QPaintEvent *event) override;
    void ctl3DChanged() override;
    void widgetResized() override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void layoutChanged();
    void updateScrollBars();
    bool hasOption(TGridOption option) const { return m_options & (1 << option); }

    qint32 m_borderStyle = 1;
    qint32 m_defaultColWidth = 64;
    bool m_defaultDrawing = true;
    qint32 m_defaultRowHeight = 24;
    TColor m_fixedColor = clBtnFace;
    qint32 m_fixedCols = 1;
    qint32 m_fixedRows = 1;
    qint32 m_gridLineWidth = 1;
    qint32 m_options = defaultGridOptions;
    qint32 m_scrollBars = 3;
    QList<int> m_colWidths;
    QList<int> m_rowHeights;
    qint32 m_col = 1;
    qint32 m_row = 1;
    qint32 m_leftCol = 1;
    qint32 m_topRow = 1;
};

class TDrawGrid : public TCustomGrid
{
    PAGE_CLASS
};

// A grid of texts. The cells that hold text are stored as the custom property "Cells": a list
// with one list of texts per row (trailing empty texts and rows left out). Reading also takes
// a flat list of (column, row, text) triples.
class TStringGrid : public TCustomGrid
{
    PAGE_CLASS

public:
    QString Cells(int col, int row) const;
    void SetCells(int col, int row, const QString &text);

    void defineProperties(Filer &filer) override;

protected:
    QString cellText(int col, int row) const override { return Cells(col, row); }
    void sizeChanged() override;

private:
    void readCells(const StreamValue &value);
    StreamValue writeCells() const;
    bool hasCells() const;

    std::vector<QStringList> m_cells; // by row
};
