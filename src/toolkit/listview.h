/*
 * Declares the list-view component and its parts: the stored item record and its binary codec, the
 * item list that keeps both raw and decoded forms, columns, icon options and the two enums with
 * their name tables. TCustomListView owns the columns, icon options and items, and holds plain
 * pointers to image lists, which Notification clears when those components are removed. The inline
 * setters only store their value, while the out-of-line setters also update the widget or notify a
 * listener.
 */
#pragma once

#include "page/collection.h"
#include "toolkit/widgetcontrol.h"

#include <QTreeWidget>

class TImageList;

// One item of a list view as stored.
struct ListItemData
{
    QString caption;
    qint32 imageIndex = 0;
    qint32 stateIndex = -1;
    qint32 overlayIndex = -1;
    // Stored and written back as it is; the view never reads it.
    qint32 data = 0;
    QStringList subItems;
    // Member-wise equality, which includes the order of the sub-items.
    bool operator==(const ListItemData &) const = default;
};

// The list view's stored items ("Items.Data"): the total size and the item count as 32-bit
// numbers, then per item its image, state image and overlay indexes, sub-item count and data
// (32-bit numbers), its caption and its sub-items as short strings.
namespace ListItemsData {
// Throws Exception("Invalid property value") for data that ends early or does not add up.
QList<ListItemData> decode(const QByteArray &data);
// Reverses decode for strings of up to 255 Latin-1 characters; longer text is cut.
QByteArray encode(const QList<ListItemData> &items);
} // namespace ListItemsData

// The items of a list view. Stored data that does not decode is kept as it was read and
// written back unchanged; the list then shows no items.
class TListItems : public TPersistent
{
    PAGE_CLASS

public:
    // The decoded items; empty when the stored data did not decode.
    const QList<ListItemData> &items() const { return m_items; }
    void setItems(const QList<ListItemData> &items);
    int Count() const { return static_cast<int>(m_items.size()); }
    // The bytes as last set or encoded; defineProperties writes these back.
    const QByteArray &data() const { return m_data; }
    void setData(const QByteArray &data);

    // Single listener, called after every setItems and setData; the owning view points it at
    // rebuild().
    std::function<void()> onChange;

    void defineProperties(Filer &filer) override;

private:
    void changed();

    QList<ListItemData> m_items;
    QByteArray m_data;
};

class TListColumn : public TCollectionItem
{
    PAGE_CLASS

public:
    qint32 Alignment() const { return m_alignment; }
    void SetAlignment(qint32 v);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool v);
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);
    qint32 ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(qint32 v) { m_imageIndex = v; }
    qint32 MaxWidth() const { return m_maxWidth; }
    void SetMaxWidth(qint32 v) { m_maxWidth = v; }
    qint32 MinWidth() const { return m_minWidth; }
    void SetMinWidth(qint32 v) { m_minWidth = v; }
    qint32 Width() const { return m_width; }
    void SetWidth(qint32 v);

private:
    qint32 m_alignment = 0;
    bool m_autoSize = false;
    QString m_caption;
    qint32 m_imageIndex = -1;
    qint32 m_maxWidth = 0;
    qint32 m_minWidth = 0;
    qint32 m_width = 50;
};

enum TIconArrangement
{
    iaTop,
    iaLeft
};
const EnumInfo &iconArrangementEnum();

class TIconOptions : public TPersistent
{
    PAGE_CLASS

public:
    qint32 Arrangement() const { return m_arrangement; }
    void SetArrangement(qint32 v) { m_arrangement = v; }
    bool AutoArrange() const { return m_autoArrange; }
    void SetAutoArrange(bool v) { m_autoArrange = v; }
    bool WrapText() const { return m_wrapText; }
    void SetWrapText(bool v) { m_wrapText = v; }

private:
    qint32 m_arrangement = iaTop;
    bool m_autoArrange = false;
    bool m_wrapText = true;
};

enum TViewStyle
{
    vsIcon,
    vsSmallIcon,
    vsList,
    vsReport
};
const EnumInfo &viewStyleEnum();

// Wraps a QTreeWidget used as a flat list. The page-level settings live in the fields below, and
// rebuild() turns them into rows and header columns.
class TCustomListView : public TWidgetControl<QTreeWidget, TWinControl>
{
    PAGE_CLASS

public:
    TCustomListView();
    ~TCustomListView() override;

    qint32 AllocBy() const { return m_allocBy; }
    void SetAllocBy(qint32 v) { m_allocBy = v; }
    qint32 BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(qint32 v);
    bool Checkboxes() const { return m_checkboxes; }
    void SetCheckboxes(bool v);
    bool ColumnClick() const { return m_columnClick; }
    void SetColumnClick(bool v) { m_columnClick = v; }
    // Owned by the view and hooked to rebuild() for the view's lifetime.
    TCollection *Columns() const { return m_columns.get(); }
    TListColumn *column(int index) const;
    bool FlatScrollBars() const { return m_flatScrollBars; }
    void SetFlatScrollBars(bool v) { m_flatScrollBars = v; }
    bool FullDrag() const { return m_fullDrag; }
    void SetFullDrag(bool v) { m_fullDrag = v; }
    bool GridLines() const { return m_gridLines; }
    void SetGridLines(bool v) { m_gridLines = v; }
    bool HideSelection() const { return m_hideSelection; }
    void SetHideSelection(bool v) { m_hideSelection = v; }
    bool HotTrack() const { return m_hotTrack; }
    void SetHotTrack(bool v) { m_hotTrack = v; }
    TIconOptions *IconOptions() const { return m_iconOptions.get(); }
    TListItems *Items() const { return m_items.get(); }
    // Not owned; Notification clears it when the image list is removed.
    TImageList *LargeImages() const { return m_largeImages; }
    void SetLargeImages(TImageList *images);
    bool MultiSelect() const { return m_multiSelect; }
    void SetMultiSelect(bool v);
    bool OwnerDraw() const { return m_ownerDraw; }
    void SetOwnerDraw(bool v) { m_ownerDraw = v; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool v) { m_readOnly = v; }
    bool RowSelect() const { return m_rowSelect; }
    void SetRowSelect(bool v) { m_rowSelect = v; }
    bool ShowColumnHeaders() const { return m_showColumnHeaders; }
    void SetShowColumnHeaders(bool v);
    TImageList *SmallImages() const { return m_smallImages; }
    void SetSmallImages(TImageList *images);
    qint32 SortType() const { return m_sortType; }
    void SetSortType(qint32 v);
    TImageList *StateImages() const { return m_stateImages; }
    // Only stores the pointer; rebuild does not use state images, so there is nothing to refresh.
    void SetStateImages(TImageList *images) { m_stateImages = images; }
    qint32 ViewStyle() const { return m_viewStyle; }
    void SetViewStyle(qint32 v);

    void Notification(TComponent *component, Operation operation) override;

protected:
    // Re-applies the current border style so that the frame follows the new Ctl3D setting.
    void ctl3DChanged() override { SetBorderStyle(m_borderStyle); }

private:
    void rebuild();

    qint32 m_allocBy = 0;
    // SetBorderStyle treats 0 as no frame, so the default of 1 shows the frame.
    qint32 m_borderStyle = 1;
    bool m_checkboxes = false;
    bool m_columnClick = true;
    std::unique_ptr<TCollection> m_columns;
    bool m_flatScrollBars = false;
    bool m_fullDrag = false;
    bool m_gridLines = false;
    bool m_hideSelection = true;
    bool m_hotTrack = false;
    std::unique_ptr<TIconOptions> m_iconOptions;
    std::unique_ptr<TListItems> m_items;
    TImageList *m_largeImages = nullptr;
    bool m_multiSelect = false;
    bool m_ownerDraw = false;
    bool m_readOnly = false;
    bool m_rowSelect = false;
    bool m_showColumnHeaders = true;
    TImageList *m_smallImages = nullptr;
    qint32 m_sortType = 0;
    TImageList *m_stateImages = nullptr;
    qint32 m_viewStyle = vsIcon;
};

// Adds no members; it differs from TCustomListView only in the names its staticClassInfo
// publishes.
class TListView : public TCustomListView
{
    PAGE_CLASS
};
