/*
 * Turns an image list's stored stream into separate images. readHeader checks the "IL" mark and
 * reads the little-endian header fields, and bitmapAt cuts out the BMP files that follow. decode
 * slices the image bitmap into cells of the header's width and height and clears pixels where the
 * mask bitmap is set. TImageList keeps the raw bytes for writing back and the decoded images for
 * use, and it drops the images when Width or Height changes.
 */
#include "toolkit/imagelist.h"

#include "core/exception.h"
#include "core/logging.h"
#include "page/classinfo.h"

#include <QtEndian>

namespace ImageListData {

namespace {

constexpr int headerSize = 28;

[[noreturn]] void invalid()
{
    throw Exception(QStringLiteral("Invalid property value"));
}

template<class T> T read(const QByteArray &data, qsizetype offset)
{
    // Reads unaligned little-endian values; callers check beforehand that the bytes lie within
    // data.
    return qFromLittleEndian<T>(data.constData() + offset);
}

// The BMP file starting at offset, or empty when there is none.
QByteArray bitmapAt(const QByteArray &data, qsizetype offset)
{
    // Needs 14 bytes at offset, which covers the "BM" mark and the size field read next.
    if (offset + 14 > data.size() || data.mid(offset, 2) != "BM")
        return {};
    const quint32 size = read<quint32>(data, offset + 2);
    // A size field that is too small or runs past the end is not relied on, and everything from
    // offset on is returned for QImage to parse. The 64-bit sum keeps a huge size from wrapping.
    if (size < 14 || quint64(offset) + size > quint64(data.size()))
        return data.mid(offset);
    return data.mid(offset, size);
}

} // namespace

Header readHeader(const QByteArray &data)
{
    // The 28-byte check also covers every fixed-offset read below, the last of which ends at byte
    // 20.
    if (data.size() < headerSize || !data.startsWith("IL"))
        invalid();
    Header h;
    h.version = read<quint16>(data, 2);
    h.count = read<quint16>(data, 4);
    h.capacity = read<quint16>(data, 6);
    h.grow = read<quint16>(data, 8);
    h.width = read<quint16>(data, 10);
    h.height = read<quint16>(data, 12);
    h.background = read<quint32>(data, 14);
    h.flags = read<quint16>(data, 18);
    return h;
}

QList<QImage> decode(const QByteArray &data)
{
    const Header h = readHeader(data);
    // The images' bitmap starts right after the header, and its length places the mask bitmap that
    // follows it.
    const QByteArray imageFile = bitmapAt(data, headerSize);
    const QImage all = QImage::fromData(imageFile, "BMP");
    // A zero cell size would divide by zero in the column count, so such a list yields no images.
    if (all.isNull() || h.width == 0 || h.height == 0)
        return {};
    QImage mask;
    if (h.flags & masked)
        mask = QImage::fromData(bitmapAt(data, headerSize + imageFile.size()), "BMP");
    // Cells are laid out row by row. A 64-pixel-wide bitmap with 16x16 cells gives 4 columns, so
    // image 5 sits at (16, 16). A bitmap narrower than one cell still counts as one column.
    const int columns = std::max(1, all.width() / h.width);
    QList<QImage> images;
    for (int i = 0; i < h.count; ++i) {
        const QRect cell((i % columns) * h.width, (i / columns) * h.height, h.width, h.height);
        // Converting to ARGB32 gives each pixel an alpha channel, so writing 0 below makes it
        // fully transparent.
        QImage image = all.copy(cell).convertToFormat(QImage::Format_ARGB32);
        if (!mask.isNull()) {
            const QImage cellMask = mask.copy(cell);
            // A set (white) mask pixel is background.
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    // Mask pixels lighter than mid-grey count as set.
                    if (qGray(cellMask.pixel(x, y)) > 127)
                        image.setPixel(x, y, 0);
                }
            }
        }
        images.append(image);
    }
    return images;
}

} // namespace ImageListData

const EnumInfo &drawingStyleEnum()
{
    static const EnumInfo info{"TDrawingStyle",
                               {"dsFocus", "dsSelected", "dsNormal", "dsTransparent"}};
    return info;
}

const EnumInfo &imageTypeEnum()
{
    static const EnumInfo info{"TImageType", {"itImage", "itMask"}};
    return info;
}

const ClassInfo &TImageList::staticClassInfo()
{
    static const ClassInfo info =
        ClassBuilder<TImageList, TComponent>("TImageList")
            .integer("AllocBy", &TImageList::AllocBy, &TImageList::SetAllocBy, 4)
            .color("BkColor", &TImageList::BkColor, &TImageList::SetBkColor, clNone)
            .color("BlendColor", &TImageList::BlendColor, &TImageList::SetBlendColor, clNone)
            .enumeration("DrawingStyle", drawingStyleEnum(), &TImageList::DrawingStyle,
                         &TImageList::SetDrawingStyle, dsNormal)
            .integer("Height", &TImageList::Height, &TImageList::SetHeight, 16)
            .enumeration("ImageType", imageTypeEnum(), &TImageList::ImageType,
                         &TImageList::SetImageType, itImage)
            .boolean("Masked", &TImageList::Masked, &TImageList::SetMasked, true)
            .boolean("ShareImages", &TImageList::ShareImages, &TImageList::SetShareImages, false)
            .integer("Width", &TImageList::Width, &TImageList::SetWidth, 16)
            .event("OnChange")
            .build();
    return info;
}

void TImageList::SetHeight(qint32 v)
{
    if (v != m_height) {
        m_height = v;
        m_images.clear();
    }
}

void TImageList::SetWidth(qint32 v)
{
    if (v != m_width) {
        m_width = v;
        m_images.clear();
    }
}

QImage TImageList::image(qint32 index) const
{
    // An out-of-range index, negative included, yields a null image instead of failing.
    return index >= 0 && index < m_images.size() ? m_images[index] : QImage();
}

void TImageList::setData(const QByteArray &data)
{
    m_data = data;
    try {
        // readHeader throws for data that is not an image list stream. The exception is caught
        // here so that loading the component carries on with an empty list.
        m_images = ImageListData::decode(data);
    } catch (const Exception &) {
        m_images.clear();
    }
    // Warns only when there was data to decode, so setting empty data stays silent.
    if (m_images.isEmpty() && !data.isEmpty())
        qCWarning(lcPage) << "image list whose images do not decode, kept but not shown";
}

void TImageList::defineProperties(Filer &filer)
{
    TComponent::defineProperties(filer);
    // The bytes are written only when there are some. On reading they go through setData, so
    // loading decodes them at once.
    filer.defineBinaryProperty(
        "Bitmap", [this](const QByteArray &data) { setData(data); }, [this] { return m_data; },
        !m_data.isEmpty());
}
