#pragma once

#include "page/strings.h"
#include "toolkit/graphics.h"
#include "toolkit/widgetcontrol.h"

#include <QTreeWidget>
#include <array>

// The outline: a tree given as text lines, each line's leading tabs giving its level.

struct OutlineNode
{
    QString text;
    QList<OutlineNode> children;
    bool operator==(const OutlineNode &) const = default;
};
// The tree of tab-indented lines; a line indented deeper than one level below the line
// before it hangs one level below that line.
QList<OutlineNode> outlineTree(const QStringList &lines);

// The lines of an outline ("Lines.Strings"); older pages store them as "Lines.Nodes", a list
// of the same lines, or as a binary block that the viewer keeps without showing.
class TOutlineLines : public TStrings
{
    PAGE_CLASS

public:
    void defineProperties(Filer &filer) override;

private:
    QByteArray m_binaryNodes;
};

enum TOutlineOption
{
    ooDrawTreeRoot,
    ooDrawFocusRect,
    ooStretchBitmaps
};
enum TOutlineStyle
{
    osText,
    osPlusMinusText,
    osPlusMinus,
    osPictureText,
    osPlusMinusPictureText,
    osTreeText,
    osTreePictureText
};
enum TOutlineType
{
    otStandard,
    otOwnerDraw
};
const EnumInfo &outlineOptionEnum();
const EnumInfo &outlineStyleEnum();
const EnumInfo &outlineTypeEnum();

class TCustomOutline : public TWidgetControl<QTreeWidget, TWinControl>
{
    PAGE_CLASS

public:
    TCustomOutline();
    ~TCustomOutline() override;

    qint32 BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(qint32 v);
    qint32 ItemHeight() const { return m_itemHeight; }
    void SetItemHeight(qint32 v) { m_itemHeight = v; }
    QString ItemSeparator() const { return m_itemSeparator; }
    void SetItemSeparator(const QString &v) { m_itemSeparator = v; }
    TOutlineLines *Lines() const { return m_lines.get(); }
    qint32 Options() const { return m_options; }
    void SetOptions(qint32 v);
    qint32 OutlineStyle() const { return m_outlineStyle; }
    void SetOutlineStyle(qint32 v);
    TBitmap *PictureClosed() const { return m_pictures[0].get(); }
    TBitmap *PictureLeaf() const { return m_pictures[1].get(); }
    TBitmap *PictureMinus() const { return m_pictures[2].get(); }
    TBitmap *PictureOpen() const { return m_pictures[3].get(); }
    TBitmap *PicturePlus() const { return m_pictures[4].get(); }
    qint32 ScrollBars() const { return m_scrollBars; }
    void SetScrollBars(qint32 v);
    qint32 Style() const { return m_style; }
    void SetStyle(qint32 v) { m_style = v; }

protected:
    void ctl3DChanged() override { SetBorderStyle(m_borderStyle); }

private:
    void rebuild();

    qint32 m_borderStyle = 1;
    qint32 m_itemHeight = 16;
    QString m_itemSeparator = QStringLiteral("\\");
    std::unique_ptr<TOutlineLines> m_lines;
    qint32 m_options = 0b011;
    qint32 m_outlineStyle = osTreePictureText;
    std::array<std::unique_ptr<TBitmap>, 5> m_pictures;
    qint32 m_scrollBars = 3;
    qint32 m_style = otStandard;
};

class TOutline : public TCustomOutline
{
    PAGE_CLASS
};
