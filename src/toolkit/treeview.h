#pragma once

#include "toolkit/widgetcontrol.h"

#include <QTreeWidget>

class TImageList;

// One node of a tree view as stored.
struct TreeNodeData
{
    QString text;
    qint32 imageIndex = 0;
    qint32 selectedIndex = 0;
    qint32 stateIndex = -1;
    qint32 overlayIndex = -1;
    qint32 data = 0;
    QList<TreeNodeData> children;
    bool operator==(const TreeNodeData &) const = default;
};

// The tree view's stored nodes ("Items.Data"): the number of top-level nodes as a 32-bit
// number, then each node depth first: its record size, image, selected image, state image and
// overlay indexes, data and child count (32-bit numbers), its text as a short string, then its
// children.
namespace TreeNodesData {
// Throws Exception("Invalid property value") for data that ends early or does not add up.
QList<TreeNodeData> decode(const QByteArray &data);
QByteArray encode(const QList<TreeNodeData> &nodes);
} // namespace TreeNodesData

// The nodes of a tree view. Stored data that does not decode is kept as it was read and
// written back unchanged; the tree then shows no nodes.
class TTreeNodes : public TPersistent
{
    PAGE_CLASS

public:
    const QList<TreeNodeData> &nodes() const { return m_nodes; }
    void setNodes(const QList<TreeNodeData> &nodes);
    int Count() const; // every node, children included
    const QByteArray &data() const { return m_data; }
    void setData(const QByteArray &data);

    std::function<void()> onChange;

    void defineProperties(Filer &filer) override;

private:
    void changed();

    QList<TreeNodeData> m_nodes;
    QByteArray m_data;
};

class TCustomTreeView : public TWidgetControl<QTreeWidget, TWinControl>
{
    PAGE_CLASS

public:
    TCustomTreeView();
    ~TCustomTreeView() override;

    bool AutoExpand() const { return m_autoExpand; }
    void SetAutoExpand(bool v) { m_autoExpand = v; }
    qint32 BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(qint32 v);
    qint32 ChangeDelay() const { return m_changeDelay; }
    void SetChangeDelay(qint32 v) { m_changeDelay = v; }
    bool HideSelection() const { return m_hideSelection; }
    void SetHideSelection(bool v) { m_hideSelection = v; }
    bool HotTrack() const { return m_hotTrack; }
    void SetHotTrack(bool v) { m_hotTrack = v; }
    TImageList *Images() const { return m_images; }
    void SetImages(TImageList *images);
    qint32 Indent() const { return indentation(); }
    void SetIndent(qint32 v) { setIndentation(v); }
    TTreeNodes *Items() const { return m_items.get(); }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool v) { m_readOnly = v; }
    bool RightClickSelect() const { return m_rightClickSelect; }
    void SetRightClickSelect(bool v) { m_rightClickSelect = v; }
    bool RowSelect() const { return m_rowSelect; }
    void SetRowSelect(bool v) { m_rowSelect = v; }
    bool ShowButtons() const { return m_showButtons; }
    void SetShowButtons(bool v);
    bool ShowLines() const { return m_showLines; }
    void SetShowLines(bool v) { m_showLines = v; }
    bool ShowRoot() const { return m_showRoot; }
    void SetShowRoot(bool v);
    qint32 SortType() const { return m_sortType; }
    void SetSortType(qint32 v);
    TImageList *StateImages() const { return m_stateImages; }
    void SetStateImages(TImageList *images);
    bool ToolTips() const { return m_toolTips; }
    void SetToolTips(bool v) { m_toolTips = v; }

    void Notification(TComponent *component, Operation operation) override;

protected:
    void ctl3DChanged() override { SetBorderStyle(m_borderStyle); }

private:
    void rebuild();

    bool m_autoExpand = false;
    qint32 m_borderStyle = 1;
    qint32 m_changeDelay = 0;
    bool m_hideSelection = true;
    bool m_hotTrack = false;
    TImageList *m_images = nullptr;
    std::unique_ptr<TTreeNodes> m_items;
    bool m_readOnly = false;
    bool m_rightClickSelect = false;
    bool m_rowSelect = false;
    bool m_showButtons = true;
    bool m_showLines = true;
    bool m_showRoot = true;
    qint32 m_sortType = 0;
    TImageList *m_stateImages = nullptr;
    bool m_toolTips = true;
};

class TTreeView : public TCustomTreeView
{
    PAGE_CLASS
};
