/*
 * Converts tree view nodes to and from a binary Data property and shows them in a QTreeWidget.
 * TreeNodesData::decode and encode handle a little-endian layout: a node count, then each node as
 * a size, six numbers, a one-byte text length and Latin-1 text, followed by its children.
 * TTreeNodes keeps both the raw bytes and the decoded list and reports every change through
 * onChange. TCustomTreeView sets that callback to rebuild its items from the list, and it also
 * rebuilds when its image list or sort type changes.
 */
#include "toolkit/treeview.h"

#include "core/exception.h"
#include "core/logging.h"
#include "toolkit/classicpaint.h"
#include "toolkit/imagelist.h"
#include "toolkit/publish.h"
#include "toolkit/toolkitenums.h"

#include <QPixmap>
#include <QtEndian>

namespace TreeNodesData {

namespace {

constexpr int fixedPart = 6 * 4 + 1; // six numbers and the text's length byte

[[noreturn]] void invalid()
{
    throw Exception(QStringLiteral("Invalid property value"));
}

// Reads from a byte array it only references, so it must not outlive that array. Every read is
// checked against the array's size first, and a bad length or count throws through invalid().
class Reader
{
public:
    explicit Reader(const QByteArray &data)
        : m_data(data)
    {}

    qint32 int32()
    {
        need(4);
        const auto v = qFromLittleEndian<qint32>(m_data.constData() + m_pos);
        m_pos += 4;
        return v;
    }

    TreeNodeData node(int depth)
    {
        // The depth limit bounds the recursion over children, so very deeply nested data is
        // rejected instead of exhausting the stack.
        if (depth > 1000)
            invalid();
        // size counts the bytes after the size field itself. For the text "Root" it is 25 + 4 =
        // 29, so the node takes 33 bytes before its children.
        const qint32 size = int32();
        if (size < fixedPart)
            invalid();
        // Checking the whole record up front also guarantees that the length byte read below,
        // which lies within the 25 fixed bytes, is present.
        need(size);
        const qsizetype start = m_pos;
        TreeNodeData n;
        n.imageIndex = int32();
        n.selectedIndex = int32();
        n.stateIndex = int32();
        n.overlayIndex = int32();
        n.data = int32();
        const qint32 count = int32();
        // The length byte is read in place without advancing, since the jump to start + size below
        // moves past the text anyway.
        const int length = static_cast<quint8>(m_data[m_pos]);
        if (fixedPart + length > size)
            invalid();
        n.text = QString::fromLatin1(m_data.mid(m_pos + 1, length));
        // Jumping by size skips any bytes a record holds beyond its text, so children are read
        // from where the record ends.
        m_pos = start + size;
        if (count < 0)
            invalid();
        for (qint32 i = 0; i < count; ++i)
            n.children.append(node(depth + 1));
        return n;
    }

    bool atEnd() const { return m_pos >= m_data.size(); }

private:
    void need(qsizetype bytes) const
    {
        if (bytes < 0 || m_pos + bytes > m_data.size())
            invalid();
    }

    const QByteArray &m_data;
    qsizetype m_pos = 0;
};

void put(QByteArray &out, qint32 v)
{
    char bytes[4];
    qToLittleEndian(v, bytes);
    out.append(bytes, 4);
}

void encodeNode(QByteArray &out, const TreeNodeData &n)
{
    // The text length must fit in one byte, so text beyond 255 Latin-1 characters is cut, and
    // decoding the result gives the shorter text.
    const QByteArray text = n.text.toLatin1().left(255);
    // The size written matches what Reader::node expects: the fixed part plus the text, with no
    // extra bytes.
    put(out, fixedPart + static_cast<qint32>(text.size()));
    put(out, n.imageIndex);
    put(out, n.selectedIndex);
    put(out, n.stateIndex);
    put(out, n.overlayIndex);
    put(out, n.data);
    put(out, static_cast<qint32>(n.children.size()));
    out.append(char(text.size()));
    out.append(text);
    // Children follow their parent's record directly, in the same depth-first order that decode
    // reads them.
    for (const TreeNodeData &child : n.children)
        encodeNode(out, child);
}

} // namespace

QList<TreeNodeData> decode(const QByteArray &data)
{
    Reader reader(data);
    // Bytes after the last top-level node are not checked; decode stops once it has read count
    // nodes.
    const qint32 count = reader.int32();
    if (count < 0)
        invalid();
    QList<TreeNodeData> nodes;
    for (qint32 i = 0; i < count; ++i)
        nodes.append(reader.node(0));
    return nodes;
}

QByteArray encode(const QList<TreeNodeData> &nodes)
{
    QByteArray out;
    put(out, static_cast<qint32>(nodes.size()));
    for (const TreeNodeData &n : nodes)
        encodeNode(out, n);
    return out;
}

} // namespace TreeNodesData

// --- TTreeNodes -----------------------------------------------------------------------------

const ClassInfo &TTreeNodes::staticClassInfo()
{
    static const ClassInfo info = ClassBuilder<TTreeNodes, TPersistent>("TTreeNodes").build();
    return info;
}

void TTreeNodes::setNodes(const QList<TreeNodeData> &nodes)
{
    m_nodes = nodes;
    // An empty list stores no bytes, so defineProperties writes no Data property for it.
    m_data = nodes.isEmpty() ? QByteArray() : TreeNodesData::encode(nodes);
    changed();
}

void TTreeNodes::setData(const QByteArray &data)
{
    m_data = data;
    // The raw bytes are kept even when they do not decode, so defineProperties still writes them
    // back unchanged while the tree shows nothing.
    try {
        m_nodes = TreeNodesData::decode(data);
    } catch (const Exception &) {
        m_nodes.clear();
        qCWarning(lcPage) << "tree view nodes that do not decode, kept but not shown";
    }
    changed();
}

void TTreeNodes::changed()
{
    if (onChange)
        onChange();
}

int TTreeNodes::Count() const
{
    // A std::function rather than a plain lambda, so that it can call itself. It counts every node
    // at every depth: two roots with three children under the first give 5.
    std::function<int(const QList<TreeNodeData> &)> count = [&](const QList<TreeNodeData> &list) {
        int n = static_cast<int>(list.size());
        for (const TreeNodeData &node : list)
            n += count(node.children);
        return n;
    };
    return count(m_nodes);
}

void TTreeNodes::defineProperties(Filer &filer)
{
    // Data is written only when there are stored bytes.
    filer.defineBinaryProperty(
        "Data", [this](const QByteArray &data) { setData(data); }, [this] { return m_data; },
        !m_data.isEmpty());
}

// --- TCustomTreeView ------------------------------------------------------------------------

const ClassInfo &TCustomTreeView::staticClassInfo()
{
    using T = TCustomTreeView;
    // TTreeView below chooses by name which of these properties and events it publishes.
    static const ClassInfo info =
        ClassBuilder<T, TWinControl>("TCustomTreeView")
            .unpublished()
            .boolean("AutoExpand", &T::AutoExpand, &T::SetAutoExpand, false)
            .enumeration("BorderStyle", borderStyleEnum(), &T::BorderStyle, &T::SetBorderStyle, 1)
            .integer("ChangeDelay", &T::ChangeDelay, &T::SetChangeDelay, 0)
            .boolean("HideSelection", &T::HideSelection, &T::SetHideSelection, true)
            .boolean("HotTrack", &T::HotTrack, &T::SetHotTrack, false)
            .component("Images", &T::Images, &T::SetImages)
            .integer("Indent", &T::Indent, &T::SetIndent)
            .object("Items", &T::Items)
            .boolean("ReadOnly", &T::ReadOnly, &T::SetReadOnly, false)
            .boolean("RightClickSelect", &T::RightClickSelect, &T::SetRightClickSelect, false)
            .boolean("RowSelect", &T::RowSelect, &T::SetRowSelect, false)
            .boolean("ShowButtons", &T::ShowButtons, &T::SetShowButtons, true)
            .boolean("ShowLines", &T::ShowLines, &T::SetShowLines, true)
            .boolean("ShowRoot", &T::ShowRoot, &T::SetShowRoot, true)
            .enumeration("SortType", sortTypeEnum(), &T::SortType, &T::SetSortType, stNone)
            .component("StateImages", &T::StateImages, &T::SetStateImages)
            .boolean("ToolTips", &T::ToolTips, &T::SetToolTips, true)
            .event("OnChange")
            .event("OnChanging")
            .event("OnCollapsed")
            .event("OnCollapsing")
            .event("OnCompare")
            .event("OnDeletion")
            .event("OnEdited")
            .event("OnEditing")
            .event("OnExpanded")
            .event("OnExpanding")
            .event("OnGetImageIndex")
            .event("OnGetSelectedIndex")
            .build();
    return info;
}

TCustomTreeView::TCustomTreeView()
    : m_items(std::make_unique<TTreeNodes>())
{
    SetBounds(0, 0, 121, 97);
    SetTabStop(true);
    SetParentColor(false);
    // One column without a header, so the widget shows a plain tree.
    setHeaderHidden(true);
    setColumnCount(1);
    setIndentation(19);
    setClassicFrame(this, true, Ctl3D());
    // Every change to Items, whether through setNodes or setData, clears and refills the widget.
    m_items->onChange = [this] { rebuild(); };
    // Any item click is reported as Click, whichever item it was.
    QObject::connect(this, &QTreeWidget::itemClicked, this, [this] { Click(); });
}

TCustomTreeView::~TCustomTreeView()
{
    // Drops the callback, so a change to the node list from here on does not rebuild a widget that
    // is being destroyed.
    m_items->onChange = nullptr;
}

void TCustomTreeView::SetBorderStyle(qint32 v)
{
    m_borderStyle = v;
    // Any nonzero border style turns the classic frame on.
    setClassicFrame(this, v != 0, Ctl3D());
}

void TCustomTreeView::SetImages(TImageList *images)
{
    m_images = images;
    // Rebuilds because icons are set only while items are filled. State images are not drawn by
    // rebuild, so SetStateImages below just stores the pointer.
    rebuild();
}

void TCustomTreeView::SetStateImages(TImageList *images)
{
    m_stateImages = images;
}

void TCustomTreeView::SetShowButtons(bool v)
{
    m_showButtons = v;
    // Root decorations show only when both ShowRoot and ShowButtons are true; SetShowRoot applies
    // the same rule.
    setRootIsDecorated(m_showRoot && m_showButtons);
}

void TCustomTreeView::SetShowRoot(bool v)
{
    m_showRoot = v;
    setRootIsDecorated(m_showRoot && m_showButtons);
}

void TCustomTreeView::SetSortType(qint32 v)
{
    m_sortType = v;
    rebuild();
}

void TCustomTreeView::rebuild()
{
    // Starts from an empty widget each time, so the shown tree follows the stored node list. Each
    // new item is created with its parent item or the tree as parent, which takes ownership of it.
    clear();
    std::function<void(QTreeWidgetItem *, const TreeNodeData &)> fill =
        [&](QTreeWidgetItem *item, const TreeNodeData &node) {
            item->setText(0, node.text);
            // Only imageIndex gives an icon, and only when an image list is set and has a non-null
            // image at that index.
            if (m_images) {
                const QImage image = m_images->image(node.imageIndex);
                if (!image.isNull())
                    item->setIcon(0, QIcon(QPixmap::fromImage(image)));
            }
            for (const TreeNodeData &child : node.children)
                fill(new QTreeWidgetItem(item), child);
        };
    for (const TreeNodeData &node : m_items->nodes())
        fill(new QTreeWidgetItem(this), node);
    // Only stText and stBoth sort, by text in ascending order. stNone and stData keep the stored
    // order, and switching back to them restores it because the items are rebuilt from the list.
    if (m_sortType == stText || m_sortType == stBoth)
        sortItems(0, Qt::AscendingOrder);
}

void TCustomTreeView::Notification(TComponent *component, Operation operation)
{
    TWinControl::Notification(component, operation);
    // Only removal matters here: a removed image list must not stay referenced.
    if (operation != Operation::Remove)
        return;
    if (component == m_images)
        SetImages(nullptr);
    if (component == m_stateImages)
        m_stateImages = nullptr;
}

const ClassInfo &TTreeView::staticClassInfo()
{
    static const ClassInfo info = [] {
        ClassBuilder<TTreeView, TCustomTreeView> b("TTreeView");
        publishEach(b, {"Align", "AutoExpand", "BorderStyle", "ChangeDelay", "Color", "Ctl3D",
                        "DragCursor", "DragMode", "Enabled", "Font", "HideSelection", "HotTrack",
                        "Images", "Indent", "Items"});
        // ParentColor and TabStop are published with defaults false and true, matching what the
        // constructor sets.
        b.publish("ParentColor", false);
        publishEach(b, {"ParentCtl3D", "ParentFont", "ParentShowHint", "PopupMenu", "ReadOnly",
                        "RightClickSelect", "RowSelect", "ShowButtons", "ShowHint", "ShowLines",
                        "ShowRoot", "SortType", "StateImages", "TabOrder"});
        b.publish("TabStop", true);
        publishEach(b, {"ToolTips",     "Visible",         "OnChange",
                        "OnChanging",   "OnClick",         "OnCollapsed",
                        "OnCollapsing", "OnCompare",       "OnDblClick",
                        "OnDeletion",   "OnDragDrop",      "OnDragOver",
                        "OnEdited",     "OnEditing",       "OnEndDrag",
                        "OnEnter",      "OnExit",          "OnExpanding",
                        "OnExpanded",   "OnGetImageIndex", "OnGetSelectedIndex",
                        "OnKeyDown",    "OnKeyPress",      "OnKeyUp",
                        "OnMouseDown",  "OnMouseMove",     "OnMouseUp",
                        "OnStartDrag"});
        return b.build();
    }();
    return info;
}
