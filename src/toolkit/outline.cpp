/*
 * Turns tab-indented text lines into a tree and shows it in a QTreeWidget. outlineTree builds
 * OutlineNode trees from the lines. TCustomOutline rebuilds every item from scratch whenever its
 * TOutlineLines list reports a change, and maps its border, option, style and scroll-bar
 * properties onto the tree widget. TOutlineLines also reads an older "Nodes" property, either as
 * lines or as a binary block that it only keeps. TOutline publishes the properties that
 * TCustomOutline registers unpublished.
 */
#include "toolkit/outline.h"

#include "core/exception.h"
#include "toolkit/classicpaint.h"
#include "toolkit/publish.h"
#include "toolkit/toolkitenums.h"

QList<OutlineNode> outlineTree(const QStringList &lines)
{
    QList<OutlineNode> roots;
    // The chain of last nodes per level, as paths of indexes from the roots.
    QList<QList<qsizetype>> lastAt;
    for (const QString &line : lines) {
        // Counts the leading tabs. A line made only of tabs gives its full length and an empty
        // text.
        const qsizetype tabs =
            std::find_if(line.begin(), line.end(), [](QChar c) { return c != u'\t'; }) -
            line.begin();
        // The level is capped one below the deepest open level. Lines "a", "\tb", "\t\tc", "\td",
        // "\t\t\te" give e level 2, because lastAt was cut to two entries after d, so e hangs
        // under d.
        const qsizetype level = std::min<qsizetype>(tabs, lastAt.size());
        OutlineNode node{line.mid(tabs), {}};
        QList<qsizetype> path;
        if (level == 0) {
            roots.append(node);
            path = {roots.size() - 1};
        } else {
            // The parent is found by walking its index path from the roots on each line, rather
            // than by keeping node pointers, which appends may invalidate.
            path = lastAt[level - 1];
            QList<OutlineNode> *list = &roots;
            OutlineNode *parent = nullptr;
            for (qsizetype index : path) {
                parent = &(*list)[index];
                list = &parent->children;
            }
            // parent is never null here: level is at least 1, so lastAt[level - 1] holds a path of
            // at least one index.
            parent->children.append(node);
            path.append(parent->children.size() - 1);
        }
        // Drops deeper levels, so later lines cannot attach under nodes that are no longer the
        // latest at their depth. Empty input returns no roots.
        lastAt.resize(level + 1);
        lastAt[level] = path;
    }
    return roots;
}

// --- TOutlineLines --------------------------------------------------------------------------

const ClassInfo &TOutlineLines::staticClassInfo()
{
    static const ClassInfo info = ClassBuilder<TOutlineLines, TStrings>("TOutlineLines").build();
    return info;
}

void TOutlineLines::defineProperties(Filer &filer)
{
    TStrings::defineProperties(filer);
    // A binary value is kept as bytes and written back unchanged; any other value becomes the
    // lines. The last argument is true only while such bytes are held.
    filer.defineProperty(
        "Nodes",
        [this](const StreamValue &v) {
            if (v.tag == ValueTag::Binary)
                m_binaryNodes = v.bytes;
            else
                setLines(StreamValues::toStringList(v));
        },
        [this] { return StreamValue::fromBinary(m_binaryNodes); }, !m_binaryNodes.isEmpty());
}

// --- TCustomOutline -------------------------------------------------------------------------

const EnumInfo &outlineOptionEnum()
{
    // The name order follows TOutlineOption, whose values are bit positions in Options, as in 1 <<
    // ooDrawTreeRoot.
    static const EnumInfo info{"TOutlineOption",
                               {"ooDrawTreeRoot", "ooDrawFocusRect", "ooStretchBitmaps"}};
    return info;
}

const EnumInfo &outlineStyleEnum()
{
    static const EnumInfo info{"TOutlineStyle",
                               {"osText", "osPlusMinusText", "osPlusMinus", "osPictureText",
                                "osPlusMinusPictureText", "osTreeText", "osTreePictureText"}};
    return info;
}

const EnumInfo &outlineTypeEnum()
{
    static const EnumInfo info{"TOutlineType", {"otStandard", "otOwnerDraw"}};
    return info;
}

const ClassInfo &TCustomOutline::staticClassInfo()
{
    using T = TCustomOutline;
    // Registered unpublished; TOutline publishes them. The Options default 0b011 sets the
    // ooDrawTreeRoot and ooDrawFocusRect bits, matching m_options.
    static const ClassInfo info =
        ClassBuilder<T, TWinControl>("TCustomOutline")
            .unpublished()
            .enumeration("BorderStyle", borderStyleEnum(), &T::BorderStyle, &T::SetBorderStyle, 1)
            .integer("ItemHeight", &T::ItemHeight, &T::SetItemHeight)
            .string("ItemSeparator", &T::ItemSeparator, &T::SetItemSeparator)
            .object("Lines", &T::Lines)
            .set("Options", outlineOptionEnum(), &T::Options, &T::SetOptions, 0b011)
            .enumeration("OutlineStyle", outlineStyleEnum(), &T::OutlineStyle, &T::SetOutlineStyle,
                         osTreePictureText)
            .object("PictureClosed", &T::PictureClosed)
            .object("PictureLeaf", &T::PictureLeaf)
            .object("PictureMinus", &T::PictureMinus)
            .object("PictureOpen", &T::PictureOpen)
            .object("PicturePlus", &T::PicturePlus)
            .enumeration("ScrollBars", scrollStyleEnum(), &T::ScrollBars, &T::SetScrollBars, ssBoth)
            .enumeration("Style", outlineTypeEnum(), &T::Style, &T::SetStyle, otStandard)
            .event("OnCollapse")
            .event("OnDrawItem")
            .event("OnExpand")
            .build();
    return info;
}

TCustomOutline::TCustomOutline()
    : m_lines(std::make_unique<TOutlineLines>())
{
    // Indexes 0..4 are the Closed, Leaf, Minus, Open and Plus pictures, as the accessors read
    // them.
    for (auto &picture : m_pictures)
        picture = std::make_unique<TBitmap>();
    SetBounds(0, 0, 121, 97);
    SetTabStop(true);
    SetParentColor(false);
    // With no header and one column, the widget shows a plain tree of text.
    setHeaderHidden(true);
    setColumnCount(1);
    setClassicFrame(this, true, Ctl3D());
    // Each change to the lines rebuilds the whole tree; the destructor detaches this.
    m_lines->onChange = [this] { rebuild(); };
    QObject::connect(this, &QTreeWidget::itemClicked, this, [this] { Click(); });
}

TCustomOutline::~TCustomOutline()
{
    m_lines->onChange = nullptr;
}

void TCustomOutline::SetBorderStyle(qint32 v)
{
    m_borderStyle = v;
    // Any nonzero style draws the frame. ctl3DChanged calls this again so the frame follows Ctl3D.
    setClassicFrame(this, v != 0, Ctl3D());
}

void TCustomOutline::SetOptions(qint32 v)
{
    m_options = v;
    // Only the ooDrawTreeRoot bit counts here, so 0b011 turns decoration on. This ignores
    // OutlineStyle, so whichever of the two setters runs last decides.
    setRootIsDecorated(v & (1 << ooDrawTreeRoot));
}

void TCustomOutline::SetOutlineStyle(qint32 v)
{
    m_outlineStyle = v;
    // osText and osPictureText never decorate the root; the other styles decorate it only when the
    // ooDrawTreeRoot bit is set.
    setRootIsDecorated(v != osText && v != osPictureText && (m_options & (1 << ooDrawTreeRoot)));
}

void TCustomOutline::SetScrollBars(qint32 v)
{
    m_scrollBars = v;
    // ssBoth turns both bars on as needed; any value that is neither direction nor ssBoth turns
    // both off.
    const bool horizontal = v == ssHorizontal || v == ssBoth;
    const bool vertical = v == ssVertical || v == ssBoth;
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TCustomOutline::rebuild()
{
    // All items are removed and rebuilt from the lines, so expanded and selected items are not
    // kept.
    clear();
    // A std::function is used because the recursive lambda must name itself.
    std::function<void(QTreeWidgetItem *, const OutlineNode &)> fill =
        [&](QTreeWidgetItem *item, const OutlineNode &node) {
            item->setText(0, node.text);
            for (const OutlineNode &child : node.children)
                fill(new QTreeWidgetItem(item), child);
        };
    for (const OutlineNode &node : outlineTree(m_lines->lines()))
        fill(new QTreeWidgetItem(this), node);
}

const ClassInfo &TOutline::staticClassInfo()
{
    static const ClassInfo info = [] {
        ClassBuilder<TOutline, TCustomOutline> b("TOutline");
        publishEach(b,
                    {"Align", "BorderStyle", "Color", "Ctl3D", "DragCursor", "DragMode", "Enabled",
                     "Font", "ItemHeight", "ItemSeparator", "Lines", "Options", "OutlineStyle"});
        // Stored default false, matching the constructor's SetParentColor(false).
        b.publish("ParentColor", false);
        publishEach(b, {"ParentCtl3D", "ParentFont", "ParentShowHint", "PictureClosed",
                        "PictureLeaf", "PictureMinus", "PictureOpen", "PicturePlus", "PopupMenu",
                        "ScrollBars", "ShowHint", "Style", "TabOrder"});
        b.publish("TabStop", true);
        publishEach(b, {"Visible", "OnClick", "OnCollapse", "OnDblClick", "OnDragDrop",
                        "OnDragOver", "OnDrawItem", "OnEndDrag", "OnEnter", "OnExit", "OnExpand",
                        "OnKeyDown", "OnKeyPress", "OnKeyUp", "OnMouseDown", "OnMouseMove",
                        "OnMouseUp", "OnStartDrag"});
        return b.build();
    }();
    return info;
}
