#pragma once

#include "page/colors.h"
#include "page/persistent.h"
#include "page/typeinfo.h"

#include <QBrush>
#include <QImage>
#include <QPen>
#include <functional>

// Pictures a page stores as binary custom properties ("Data"), and the pen and brush of
// shapes.

// The binary formats of pictures. A bitmap's data is a BMP file, which the classic writer
// precedes with its size as a 32-bit number; a picture's data begins with the graphic's class
// name as a short string ("TBitmap", "TIcon", "TMetafile", "TJPEGImage") followed by that
// graphic's own data.
namespace PictureData {

// The BMP file inside a bitmap's data, with or without the size before it. Throws
// Exception("Invalid property value") for data that holds no BMP file.
QByteArray bitmapFile(const QByteArray &data);
// The decoded bitmap (a null image when the BMP file cannot be decoded).
QImage decodeBitmap(const QByteArray &data);
// A bitmap's data as the classic writer stores it: the size, then the BMP file.
QByteArray encodeBitmap(const QImage &image);

struct Graphic
{
    QByteArray className;
    QByteArray data; // the graphic's own data
};
// Splits a picture's data; throws Exception("Invalid property value") when it is empty or
// the class name runs past its end.
Graphic split(const QByteArray &pictureData);
QByteArray join(const Graphic &graphic);
// The image of a graphic, or a null image for one the viewer cannot show (metafiles, classes
// it does not know, data that does not decode).
QImage decodeGraphic(const Graphic &graphic);

// The colour a bitmap treats as transparent when it picks one itself: its bottom-left pixel.
QRgb autoTransparentColor(const QImage &image);
// A copy in which every pixel of colour is transparent.
QImage withTransparentColor(const QImage &image, QRgb color);

} // namespace PictureData

// A bitmap held by a property ("Glyph.Data", "PicturePlus.Data").
class TBitmap : public TPersistent
{
    PAGE_CLASS

public:
    const QImage &image() const { return m_image; }
    void setImage(const QImage &image);
    bool isEmpty() const { return m_image.isNull(); }
    qint32 Width() const { return m_image.width(); }
    qint32 Height() const { return m_image.height(); }
    // The data as it was read (written back unchanged).
    const QByteArray &data() const { return m_data; }
    // Throws Exception("Invalid property value") for data that holds no bitmap.
    void setData(const QByteArray &data);

    std::function<void()> onChange;

    void defineProperties(Filer &filer) override;

private:
    void changed();

    QByteArray m_data;
    QImage m_image;
};

// A picture of any graphic class ("Picture.Data").
class TPicture : public TPersistent
{
    PAGE_CLASS

public:
    // The graphic's class name; empty while the picture holds nothing.
    const QByteArray &graphicClass() const { return m_graphic.className; }
    const QImage &image() const { return m_image; }
    bool isEmpty() const { return m_graphic.className.isEmpty(); }
    qint32 Width() const { return m_image.width(); }
    qint32 Height() const { return m_image.height(); }
    // A bitmap can be transparent; icons carry their own transparency.
    bool isBitmap() const { return m_graphic.className == "TBitmap"; }

    QByteArray data() const;
    // Throws Exception("Invalid property value") for data without a graphic class name.
    void setData(const QByteArray &data);
    void setBitmap(const QImage &image);
    void clear();

    std::function<void()> onChange;

    void defineProperties(Filer &filer) override;

private:
    void changed();

    PictureData::Graphic m_graphic;
    QImage m_image;
};

// An icon ("Icon.Data"): the bytes of an .ico file.
class TIcon : public TPersistent
{
    PAGE_CLASS

public:
    const QByteArray &data() const { return m_data; }
    void setData(const QByteArray &data);
    bool isEmpty() const { return m_data.isEmpty(); }
    QImage image() const;

    void defineProperties(Filer &filer) override;

private:
    QByteArray m_data;
};

enum TPenStyle
{
    psSolid,
    psDash,
    psDot,
    psDashDot,
    psDashDotDot,
    psClear,
    psInsideFrame
};
enum TPenMode
{
    pmBlack,
    pmWhite,
    pmNop,
    pmNot,
    pmCopy,
    pmNotCopy,
    pmMergePenNot,
    pmMaskPenNot,
    pmMergeNotPen,
    pmMaskNotPen,
    pmMerge,
    pmNotMerge,
    pmMask,
    pmNotMask,
    pmXor,
    pmNotXor
};
enum TBrushStyle
{
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross
};
const EnumInfo &penStyleEnum();
const EnumInfo &penModeEnum();
const EnumInfo &brushStyleEnum();

class TPen : public TPersistent
{
    PAGE_CLASS

public:
    TColor Color() const { return m_color; }
    void SetColor(TColor color);
    qint32 Mode() const { return m_mode; }
    void SetMode(qint32 mode);
    qint32 Style() const { return m_style; }
    void SetStyle(qint32 style);
    qint32 Width() const { return m_width; }
    void SetWidth(qint32 width);

    // The pen as Qt draws it; like the classic canvas, wide pens are always solid.
    QPen qPen() const;

    std::function<void()> onChange;

private:
    void changed();

    TColor m_color = clBlack;
    qint32 m_mode = pmCopy;
    qint32 m_style = psSolid;
    qint32 m_width = 1;
};

class TBrush : public TPersistent
{
    PAGE_CLASS

public:
    TColor Color() const { return m_color; }
    void SetColor(TColor color);
    qint32 Style() const { return m_style; }
    void SetStyle(qint32 style);

    QBrush qBrush() const;

    std::function<void()> onChange;

private:
    void changed();

    TColor m_color = clWhite;
    qint32 m_style = bsSolid;
};
