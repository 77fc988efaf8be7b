#pragma once

#include "page/colors.h"
#include "page/component.h"
#include "page/typeinfo.h"

#include <QImage>
#include <QList>

// The image list's stored form ("Bitmap"): the common controls' image list stream, a header
// of 28 bytes ("IL", version, image count, capacity, growth, image width and height,
// background colour, flags, overlay indexes) followed by a BMP file with the images in rows
// and, for masked lists, a BMP file with their masks.
namespace ImageListData {
struct Header
{
    quint16 version = 0;
    quint16 count = 0;
    quint16 capacity = 0;
    quint16 grow = 0;
    quint16 width = 0;
    quint16 height = 0;
    quint32 background = 0;
    quint16 flags = 0;
};
constexpr quint16 masked = 0x0001;

// Throws Exception("Invalid property value") for data that is not an image list stream.
Header readHeader(const QByteArray &data);
// The images of the stream, transparent where the mask is set.
QList<QImage> decode(const QByteArray &data);
} // namespace ImageListData

enum TDrawingStyle
{
    dsFocus,
    dsSelected,
    dsNormal,
    dsTransparent
};
enum TImageType
{
    itImage,
    itMask
};
const EnumInfo &drawingStyleEnum();
const EnumInfo &imageTypeEnum();

// A list of equally sized images for tree views, list views and tab controls. Not a control.
class TImageList : public TComponent
{
    PAGE_CLASS

public:
    qint32 AllocBy() const { return m_allocBy; }
    void SetAllocBy(qint32 v) { m_allocBy = v; }
    TColor BkColor() const { return m_bkColor; }
    void SetBkColor(TColor v) { m_bkColor = v; }
    TColor BlendColor() const { return m_blendColor; }
    void SetBlendColor(TColor v) { m_blendColor = v; }
    qint32 DrawingStyle() const { return m_drawingStyle; }
    void SetDrawingStyle(qint32 v) { m_drawingStyle = v; }
    qint32 Height() const { return m_height; }
    void SetHeight(qint32 v);
    qint32 ImageType() const { return m_imageType; }
    void SetImageType(qint32 v) { m_imageType = v; }
    bool Masked() const { return m_masked; }
    void SetMasked(bool v) { m_masked = v; }
    bool ShareImages() const { return m_shareImages; }
    void SetShareImages(bool v) { m_shareImages = v; }
    qint32 Width() const { return m_width; }
    void SetWidth(qint32 v);

    qint32 Count() const { return static_cast<qint32>(m_images.size()); }
    // The image at index, or a null image outside the list.
    QImage image(qint32 index) const;
    // The stored form; data that does not decode is kept as read and the list stays empty.
    const QByteArray &data() const { return m_data; }
    void setData(const QByteArray &data);

    void defineProperties(Filer &filer) override;

private:
    qint32 m_allocBy = 4;
    TColor m_bkColor = clNone;
    TColor m_blendColor = clNone;
    qint32 m_drawingStyle = dsNormal;
    qint32 m_height = 16;
    qint32 m_imageType = itImage;
    bool m_masked = true;
    bool m_shareImages = false;
    qint32 m_width = 16;
    QByteArray m_data;
    QList<QImage> m_images;
};
