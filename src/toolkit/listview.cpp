/*
 * Reads and writes the binary list of list-view items, and registers the list-view, column and
 * icon-option classes with their published properties and defaults. TListItems keeps both the
 * decoded items and the raw bytes, so data that fails to decode is still written back through
 * defineProperties. TCustomListView owns its columns, icon options and items. The column
 * collection and the items call back into rebuild(), which clears the QTreeWidget and refills it
 * from the view style, columns, items and image lists. The setters for checkboxes, image lists,
 * headers, sort type and view style also end in rebuild(), and the destructor unhooks the
 * callbacks before the owned objects go.
 */
#include "toolkit/listview.h"

#include "core/exception.h"
#include "core/logging.h"
#include "toolkit/classicpaint.h"
#include "toolkit/imagelist.h"
#include "toolkit/publish.h"
#include "toolkit/toolkitenums.h"

#include <QHeaderView>
#include <QPixmap>
#include <QtEndian>

namespace ListItemsData {

namespace {

// Single failure path for decoding: every short read and every negative count ends here, so decode
// reports one message for all malformed input.
[[noreturn]] void invalid()
{
    throw Exception(QStringLiteral("Invalid property value"));
}

// Forward-only little-endian cursor over the stored bytes. Each read checks the remaining length
// before it moves m_pos, so a read past the end throws instead of reading outside the array. It
// holds a reference, so the array must outlive the reader, as the parameter of decode does.
class Reader
{
public:
    explicit Reader(const QByteArray &data)
        : m_data(data)
    {}

    qint32 int32()
    {
        need(4);
        // Reads the four bytes at m_pos as a little-endian signed value, whatever the host byte
        // order.
        const auto v = qFromLittleEndian<qint32>(m_data.constData() + m_pos);
        m_pos += 4;
        return v;
    }

    QString shortString()
    {
        need(1);
        // The length byte is read unsigned, so a string holds 0 to 255 characters. For example, a
        // byte 5 followed by five letters gives length 5 and moves m_pos on by 6.
        const int length = static_cast<quint8>(m_data[m_pos]);
        // The length byte and the text are checked together, so a length that runs past the end is
        // rejected before mid() is called.
        need(1 + length);
        // Each byte becomes one character, which matches the toLatin1 conversion in putString.
        const QString s = QString::fromLatin1(m_data.mid(m_pos + 1, length));
        m_pos += 1 + length;
        return s;
    }

private:
    void need(qsizetype bytes) const
    {
        // m_pos + bytes equal to the size is allowed, because then the read ends exactly at the
        // last byte.
        if (m_pos + bytes > m_data.size())
            invalid();
    }

    const QByteArray &m_data;
    // Offset of the next unread byte; it only moves forward.
    qsizetype m_pos = 0;
};

// Appends v as four little-endian bytes; Reader::int32 reads them back.
void put(QByteArray &out, qint32 v)
{
    char bytes[4];
    qToLittleEndian(v, bytes);
    out.append(bytes, 4);
}

void putString(QByteArray &out, const QString &s)
{
    // Text is cut to 255 bytes so that its length fits the single length byte. For example, a
    // 300-character caption is stored as its first 255 characters, and decode returns only those.
    const QByteArray bytes = s.toLatin1().left(255);
    out.append(char(bytes.size()));
    out.append(bytes);
}

} // namespace

// Follows the layout described in the header. It reads two header numbers, then for each item five
// numbers, a caption and as many sub-item strings as its count. Any shortfall throws through
// invalid(). On success the items come back in stored order.
QList<ListItemData> decode(const QByteArray &data)
{
    Reader reader(data);
    reader.int32(); // the total size, checked by reading
    const qint32 count = reader.int32();
    // A negative count is rejected; a count of zero yields an empty list.
    if (count < 0)
        invalid();
    QList<ListItemData> items;
    for (qint32 i = 0; i < count; ++i) {
        ListItemData item;
        item.imageIndex = reader.int32();
        item.stateIndex = reader.int32();
        item.overlayIndex = reader.int32();
        // The sub-item count comes before data and caption, but the sub-item strings follow the
        // caption, so the count is held until the caption has been read.
        const qint32 subItems = reader.int32();
        item.data = reader.int32();
        item.caption = reader.shortString();
        if (subItems < 0)
            invalid();
        for (qint32 s = 0; s < subItems; ++s)
            item.subItems.append(reader.shortString());
        items.append(item);
    }
    return items;
}

// The body is built first because the first header number is the total length, and that length
// includes the eight header bytes.
QByteArray encode(const QList<ListItemData> &items)
{
    QByteArray body;
    for (const ListItemData &item : items) {
        put(body, item.imageIndex);
        put(body, item.stateIndex);
        put(body, item.overlayIndex);
        // The count is taken from the list itself, so it always matches the strings written below.
        put(body, static_cast<qint32>(item.subItems.size()));
        put(body, item.data);
        putString(body, item.caption);
        for (const QString &sub : item.subItems)
            putString(body, sub);
    }
    QByteArray out;
    // Example: one item with caption A and no sub-items gives a body of 5*4 + 1 + 1 = 22 bytes, so
    // the first number is 30 and the count is 1.
    put(out, static_cast<qint32>(body.size() + 8));
    put(out, static_cast<qint32>(items.size()));
    return out + body;
}

} // namespace ListItemsData

// --- TListItems, TListColumn, TIconOptions --------------------------------------------------

const ClassInfo &TListItems::staticClassInfo()
{
    // No published properties are registered; the content is stored only through defineProperties.
    static const ClassInfo info = ClassBuilder<TListItems, TPersistent>("TListItems").build();
    return info;
}

// Re-encodes the items so that m_data always matches them. An empty list stores no bytes at all
// rather than an encoded empty list.
void TListItems::setItems(const QList<ListItemData> &items)
{
    m_items = items;
    m_data = items.isEmpty() ? QByteArray() : ListItemsData::encode(items);
    changed();
}

// Keeps the raw bytes even when they fail to decode, so the page is written back unchanged and
// only the shown items are cleared. changed() runs in both cases, so the view refreshes either
// way.
void TListItems::setData(const QByteArray &data)
{
    m_data = data;
    try {
        m_items = ListItemsData::decode(data);
    } catch (const Exception &) {
        m_items.clear();
        qCWarning(lcPage) << "list view items that do not decode, kept but not shown";
    }
    changed();
}

// TCustomListView points onChange at its rebuild(); with no listener, a change is only stored.
void TListItems::changed()
{
    if (onChange)
        onChange();
}

// Reading goes through setData, so loaded bytes are decoded and the view is refreshed. Writing
// returns m_data as stored, whether or not it decoded.
void TListItems::defineProperties(Filer &filer)
{
    filer.defineBinaryProperty(
        "Data", [this](const QByteArray &data) { setData(data); }, [this] { return m_data; },
        !m_data.isEmpty());
}

const ClassInfo &TListColumn::staticClassInfo()
{
    using T = TListColumn;
    // These defaults match the member initialisers in the header, for example Width 50 and
    // ImageIndex -1.
    static const ClassInfo info =
        ClassBuilder<T, TCollectionItem>("TListColumn")
            .enumeration("Alignment", alignmentEnum(), &T::Alignment, &T::SetAlignment, 0)
            .boolean("AutoSize", &T::AutoSize, &T::SetAutoSize, false)
            .string("Caption", &T::Caption, &T::SetCaption)
            .integer("ImageIndex", &T::ImageIndex, &T::SetImageIndex, -1)
            .integer("MaxWidth", &T::MaxWidth, &T::SetMaxWidth, 0)
            .integer("MinWidth", &T::MinWidth, &T::SetMinWidth, 0)
            .integer("Width", &T::Width, &T::SetWidth, 50)
            .build();
    return info;
}

// These four setters call changed(). The ImageIndex, MinWidth and MaxWidth setters in the header
// only store their value.
void TListColumn::SetAlignment(qint32 v)
{
    m_alignment = v;
    changed();
}

void TListColumn::SetAutoSize(bool v)
{
    m_autoSize = v;
    changed();
}

void TListColumn::SetCaption(const QString &caption)
{
    m_caption = caption;
    changed();
}

void TListColumn::SetWidth(qint32 v)
{
    m_width = v;
    changed();
}

const EnumInfo &iconArrangementEnum()
{
    // Names are listed in enumerator order, so index 0 is iaTop.
    static const EnumInfo info{"TIconArrangement", {"iaTop", "iaLeft"}};
    return info;
}

const ClassInfo &TIconOptions::staticClassInfo()
{
    using T = TIconOptions;
    static const ClassInfo info =
        ClassBuilder<T, TPersistent>("TIconOptions")
            .enumeration("Arrangement", iconArrangementEnum(), &T::Arrangement, &T::SetArrangement,
                         iaTop)
            .boolean("AutoArrange", &T::AutoArrange, &T::SetAutoArrange, false)
            .boolean("WrapText", &T::WrapText, &T::SetWrapText, true)
            .build();
    return info;
}

const EnumInfo &viewStyleEnum()
{
    // Names are listed in TViewStyle order; rebuild compares m_viewStyle against those
    // enumerators.
    static const EnumInfo info{"TViewStyle", {"vsIcon", "vsSmallIcon", "vsList", "vsReport"}};
    return info;
}

// --- TCustomListView ------------------------------------------------------------------------

const ClassInfo &TCustomListView::staticClassInfo()
{
    using T = TCustomListView;
    // The properties and events are declared here; TListView below chooses which of them, and
    // which inherited ones, it publishes.
    static const ClassInfo info =
        ClassBuilder<T, TWinControl>("TCustomListView")
            .unpublished()
            .integer("AllocBy", &T::AllocBy, &T::SetAllocBy, 0)
            .enumeration("BorderStyle", borderStyleEnum(), &T::BorderStyle, &T::SetBorderStyle, 1)
            .boolean("Checkboxes", &T::Checkboxes, &T::SetCheckboxes, false)
            .boolean("ColumnClick", &T::ColumnClick, &T::SetColumnClick, true)
            .collection("Columns", &T::Columns)
            .boolean("FlatScrollBars", &T::FlatScrollBars, &T::SetFlatScrollBars, false)
            .boolean("FullDrag", &T::FullDrag, &T::SetFullDrag, false)
            .boolean("GridLines", &T::GridLines, &T::SetGridLines, false)
            .boolean("HideSelection", &T::HideSelection, &T::SetHideSelection, true)
            .boolean("HotTrack", &T::HotTrack, &T::SetHotTrack, false)
            .object("IconOptions", &T::IconOptions)
            .object("Items", &T::Items)
            .component("LargeImages", &T::LargeImages, &T::SetLargeImages)
            .boolean("MultiSelect", &T::MultiSelect, &T::SetMultiSelect, false)
            .boolean("OwnerDraw", &T::OwnerDraw, &T::SetOwnerDraw, false)
            .boolean("ReadOnly", &T::ReadOnly, &T::SetReadOnly, false)
            .boolean("RowSelect", &T::RowSelect, &T::SetRowSelect, false)
            .boolean("ShowColumnHeaders", &T::ShowColumnHeaders, &T::SetShowColumnHeaders, true)
            .component("SmallImages", &T::SmallImages, &T::SetSmallImages)
            .enumeration("SortType", sortTypeEnum(), &T::SortType, &T::SetSortType, stNone)
            .component("StateImages", &T::StateImages, &T::SetStateImages)
            .enumeration("ViewStyle", viewStyleEnum(), &T::ViewStyle, &T::SetViewStyle, vsIcon)
            .event("OnChange")
            .event("OnChanging")
            .event("OnColumnClick")
            .event("OnCompare")
            .event("OnDeletion")
            .event("OnEdited")
            .event("OnEditing")
            .event("OnInsert")
            .build();
    return info;
}

// Columns and items are hooked to rebuild() before the first rebuild, so later edits to either
// refresh the tree. The QTreeWidget is used as a flat list: root decoration is off and each stored
// item becomes a top-level row.
TCustomListView::TCustomListView()
    : m_columns(std::make_unique<TCollection>([] { return new TListColumn; }))
    , m_iconOptions(std::make_unique<TIconOptions>())
    , m_items(std::make_unique<TListItems>())
{
    SetBounds(0, 0, 250, 150);
    SetTabStop(true);
    SetParentColor(false);
    setRootIsDecorated(false);
    setClassicFrame(this, true, Ctl3D());
    m_columns->onUpdate = [this](TCollectionItem *) { rebuild(); };
    m_items->onChange = [this] { rebuild(); };
    // A click on any row runs the component's Click().
    QObject::connect(this, &QTreeWidget::itemClicked, this, [this] { Click(); });
    rebuild();
}

// The callbacks are cleared first, so nothing calls rebuild() on this view while the owned columns
// and items are torn down.
TCustomListView::~TCustomListView()
{
    m_columns->onUpdate = nullptr;
    m_items->onChange = nullptr;
}

TListColumn *TCustomListView::column(int index) const
{
    // The collection is built with a factory that creates TListColumn objects, which is what this
    // cast relies on.
    return static_cast<TListColumn *>(m_columns->Items(index));
}

void TCustomListView::SetBorderStyle(qint32 v)
{
    m_borderStyle = v;
    // Any non-zero style shows the classic frame. ctl3DChanged calls this again, so the frame
    // follows Ctl3D().
    setClassicFrame(this, v != 0, Ctl3D());
}

void TCustomListView::SetCheckboxes(bool v)
{
    m_checkboxes = v;
    rebuild();
}

void TCustomListView::SetLargeImages(TImageList *images)
{
    m_largeImages = images;
    rebuild();
}

void TCustomListView::SetSmallImages(TImageList *images)
{
    m_smallImages = images;
    rebuild();
}

void TCustomListView::SetMultiSelect(bool v)
{
    m_multiSelect = v;
    // The selection mode is applied straight to the widget; no rebuild is needed because the rows
    // do not change.
    setSelectionMode(v ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void TCustomListView::SetShowColumnHeaders(bool v)
{
    m_showColumnHeaders = v;
    rebuild();
}

void TCustomListView::SetSortType(qint32 v)
{
    m_sortType = v;
    rebuild();
}

void TCustomListView::SetViewStyle(qint32 v)
{
    m_viewStyle = v;
    rebuild();
}

// Rebuilds every row from the stored state each time, so selection and check marks set in the
// widget are lost on each call.
void TCustomListView::rebuild()
{
    clear();
    const bool report = m_viewStyle == vsReport;
    // Only the report view shows columns; the other views show the captions.
    const int columns = report ? std::max(1, m_columns->Count()) : 1;
    // In report view at least one column is kept, so captions still show when no columns are
    // defined. For example, 0 columns gives 1 and 3 columns gives 3.
    setColumnCount(columns);
    // Headers show only in report view with ShowColumnHeaders on.
    setHeaderHidden(!report || !m_showColumnHeaders);
    if (report) {
        QStringList captions;
        for (int i = 0; i < m_columns->Count(); ++i) {
            captions.append(column(i)->Caption());
            setColumnWidth(i, column(i)->Width());
        }
        setHeaderLabels(captions);
        for (int i = 0; i < m_columns->Count(); ++i) {
            const qint32 a = column(i)->Alignment();
            // Alignment 1 maps to right, 2 to centre, and any other value to left.
            headerItem()->setTextAlignment(i, a == 1   ? Qt::AlignRight
                                              : a == 2 ? Qt::AlignHCenter
                                                       : Qt::AlignLeft);
        }
    }
    // Only the icon view uses LargeImages; the small icon, list and report views all use
    // SmallImages.
    TImageList *images = m_viewStyle == vsIcon ? m_largeImages : m_smallImages;
    for (const ListItemData &data : m_items->items()) {
        auto *item = new QTreeWidgetItem(this);
        item->setText(0, data.caption);
        if (report) {
            // Sub-item s goes into column s+1, and sub-items beyond the last column are dropped.
            // For example, 3 sub-items with 2 columns show only the first.
            for (int s = 0; s < data.subItems.size() && s + 1 < columns; ++s)
                item->setText(s + 1, data.subItems[s]);
        }
        if (images) {
            const QImage image = images->image(data.imageIndex);
            // When image() returns a null image, the row is left without an icon.
            if (!image.isNull())
                item->setIcon(0, QIcon(QPixmap::fromImage(image)));
        }
        if (m_checkboxes)
            item->setCheckState(0, Qt::Unchecked);
    }
    // stText and stBoth sort the rows by caption in ascending order; other sort types keep the
    // stored order.
    if (m_sortType == stText || m_sortType == stBoth)
        sortItems(0, Qt::AscendingOrder);
}

// Clears pointers to image lists that are being removed. The large and small lists go through
// their setters, so the view rebuilds without their icons. The state images only reset the field,
// since rebuild does not use them.
void TCustomListView::Notification(TComponent *component, Operation operation)
{
    TWinControl::Notification(component, operation);
    if (operation != Operation::Remove)
        return;
    if (component == m_largeImages)
        SetLargeImages(nullptr);
    if (component == m_smallImages)
        SetSmallImages(nullptr);
    if (component == m_stateImages)
        m_stateImages = nullptr;
}

const ClassInfo &TListView::staticClassInfo()
{
    // Publishes inherited and declared names in alphabetical order. ParentColor and TabStop are
    // published with false and true, the values the constructor sets.
    static const ClassInfo info = [] {
        ClassBuilder<TListView, TCustomListView> b("TListView");
        publishEach(b,
                    {"Align",         "AllocBy",        "BorderStyle", "Checkboxes", "Color",
                     "Columns",       "ColumnClick",    "Ctl3D",       "DragCursor", "DragMode",
                     "Enabled",       "FlatScrollBars", "Font",        "FullDrag",   "GridLines",
                     "HideSelection", "HotTrack",       "IconOptions", "Items",      "LargeImages",
                     "MultiSelect",   "OwnerDraw"});
        b.publish("ParentColor", false);
        publishEach(b, {"ParentCtl3D", "ParentFont", "ParentShowHint", "PopupMenu", "ReadOnly",
                        "RowSelect", "ShowColumnHeaders", "ShowHint", "SmallImages", "SortType",
                        "StateImages", "TabOrder"});
        b.publish("TabStop", true);
        publishEach(b, {"ViewStyle",     "Visible",     "OnChange",   "OnChanging", "OnClick",
                        "OnColumnClick", "OnCompare",   "OnDblClick", "OnDeletion", "OnDragDrop",
                        "OnDragOver",    "OnEdited",    "OnEditing",  "OnEndDrag",  "OnEnter",
                        "OnExit",        "OnInsert",    "OnKeyDown",  "OnKeyPress", "OnKeyUp",
                        "OnMouseDown",   "OnMouseMove", "OnMouseUp",  "OnStartDrag"});
        return b.build();
    }();
    return info;
}
