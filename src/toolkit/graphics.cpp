/*
 * Reads and writes the binary "Data" of pictures and turns pen and brush settings into their Qt
 * forms. The PictureData helpers find the BMP or other file inside stored bytes, split off and
 * rebuild a picture's class-name prefix, and decode images through QImageReader. TBitmap and
 * TPicture keep both the bytes and the decoded QImage: setImage and setBitmap re-encode the bytes,
 * while setData keeps the given bytes and decodes them. TPen and TBrush notify through onChange
 * only when a value really changes, and they translate their numbers into a QPen or QBrush when
 * one is asked for.
 */
#include "toolkit/graphics.h"

#include "core/exception.h"
#include "core/logging.h"
#include "page/classinfo.h"
#include "toolkit/qtconvert.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QtEndian>

namespace PictureData {

namespace {

[[noreturn]] void invalid()
{
    throw Exception(QStringLiteral("Invalid property value"));
}

quint32 sizePrefix(const QByteArray &data)
{
    // This reads four bytes, so the caller must first make sure that data holds at least four.
    return qFromLittleEndian<quint32>(data.constData());
}

// Data that may carry its size in a 32-bit number before it.
QByteArray withoutSizePrefix(const QByteArray &data, QByteArrayView magic)
{
    // The prefix check needs the data to have room for four bytes plus the magic, and the stated
    // size must fit in what follows. For example, 4 prefix bytes stating 10, then "BM" and 8 more
    // bytes, give 14 bytes in all. This is prefixed with an exact match, so bytes 4 to 13 are
    // returned.
    const bool bare = data.startsWith(magic);
    const bool prefixed = data.size() >= 4 + magic.size() && data.mid(4).startsWith(magic) &&
                          sizePrefix(data) <= quint32(data.size() - 4);
    // A bare file whose first bytes happen to read as a fitting size is rare; the size must
    // then also match the data exactly to win.
    if (prefixed && (!bare || sizePrefix(data) == quint32(data.size() - 4)))
        return data.mid(4, sizePrefix(data));
    if (bare)
        return data;
    // An empty result means the magic appears neither at the start nor after four bytes; callers
    // treat that as invalid data.
    return {};
}

QImage readImage(const QByteArray &bytes, const char *format)
{
    // QBuffer needs a non-const QByteArray, so the const input is copied. QByteArray shares its
    // storage implicitly, so the copy is cheap. A null format makes QImageReader detect the format
    // from the content.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    return reader.read();
}

} // namespace

QByteArray bitmapFile(const QByteArray &data)
{
    QByteArray file = withoutSizePrefix(data, "BM");
    if (file.isEmpty())
        invalid();
    return file;
}

QImage decodeBitmap(const QByteArray &data)
{
    return readImage(bitmapFile(data), "bmp");
}

QByteArray encodeBitmap(const QImage &image)
{
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "bmp").write(image);
    // The four bytes written before the file hold its length in little-endian order. A 70-byte BMP
    // gets the prefix 70, 0, 0, 0, which is the layout that withoutSizePrefix accepts.
    QByteArray data(4, '\0');
    qToLittleEndian<quint32>(quint32(file.size()), data.data());
    return data + file;
}

Graphic split(const QByteArray &pictureData)
{
    if (pictureData.isEmpty())
        invalid();
    // The length byte is read as unsigned, so names of up to 255 bytes are allowed. For example, a
    // leading 7 followed by "TBitmap" gives the class "TBitmap", and everything after byte 8
    // becomes the graphic's data.
    const int length = static_cast<quint8>(pictureData[0]);
    if (length == 0 || 1 + length > pictureData.size())
        invalid();
    return {pictureData.mid(1, length), pictureData.mid(1 + length)};
}

QByteArray join(const Graphic &graphic)
{
    // This is the inverse of split: the length byte, the name, then the data. For any data that
    // split accepts, join(split(d)) returns d.
    return char(graphic.className.size()) + graphic.className + graphic.data;
}

QImage decodeGraphic(const Graphic &graphic)
{
    const QByteArray &name = graphic.className;
    // Unlike bitmapFile, a bitmap without a BMP file gives a null image here instead of throwing,
    // so a picture keeps bytes it cannot show. Class names are compared without regard to case.
    if (name.compare("TBitmap", Qt::CaseInsensitive) == 0) {
        const QByteArray file = withoutSizePrefix(graphic.data, "BM");
        return file.isEmpty() ? QImage() : readImage(file, "bmp");
    }
    if (name.compare("TIcon", Qt::CaseInsensitive) == 0)
        return readImage(graphic.data, "ico");
    if (name.compare("TJPEGImage", Qt::CaseInsensitive) == 0) {
        // A JPEG file begins with these two bytes; the stored data may carry the same four-byte
        // size prefix as a bitmap.
        const QByteArray file = withoutSizePrefix(graphic.data, "\xFF\xD8");
        return file.isEmpty() ? QImage() : readImage(file, "jpeg");
    }
    if (name.compare("TMetafile", Qt::CaseInsensitive) == 0)
        return {};
    // A graphic class of another library: show it when Qt recognises the data.
    QImage image = readImage(graphic.data, nullptr);
    // The second attempt skips four bytes in case the data starts with a size, as bitmaps and
    // JPEGs may.
    if (image.isNull() && graphic.data.size() > 4)
        image = readImage(graphic.data.mid(4), nullptr);
    return image;
}

QRgb autoTransparentColor(const QImage &image)
{
    // A null image has no pixel to read, so 0 is returned instead.
    if (image.isNull())
        return 0;
    return image.pixel(0, image.height() - 1);
}

QImage withTransparentColor(const QImage &image, QRgb color)
{
    // Converting to ARGB32 makes each scan line an array of one QRgb per pixel. Only the colour
    // bits are compared, so the alpha of both the key and the pixel is ignored. Matching pixels
    // become 0, which is fully transparent.
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = color & RGB_MASK;
    for (int y = 0; y < result.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        std::replace_if(
            line, line + result.width(), [key](QRgb p) { return (p & RGB_MASK) == key; }, 0u);
    }
    return result;
}

} // namespace PictureData

// --- TBitmap --------------------------------------------------------------------------------

const ClassInfo &TBitmap::staticClassInfo()
{
    static const ClassInfo info = ClassBuilder<TBitmap, TPersistent>("TBitmap").build();
    return info;
}

void TBitmap::setImage(const QImage &image)
{
    // A null image clears the data. Any other image is re-encoded with the size prefix, so the
    // data written later is a fresh BMP, not the bytes read before.
    m_image = image;
    m_data = image.isNull() ? QByteArray() : PictureData::encodeBitmap(image);
    changed();
}

void TBitmap::setData(const QByteArray &data)
{
    if (data.isEmpty()) {
        m_data.clear();
        m_image = QImage();
    } else {
        // decodeBitmap throws before any member changes, so data without a BMP file leaves the
        // bitmap as it was and sends no notification. A BMP that Qt cannot decode is still kept in
        // m_data.
        m_image = PictureData::decodeBitmap(data);
        m_data = data;
        if (m_image.isNull())
            qCWarning(lcPage) << "bitmap data that does not decode, kept but not shown";
    }
    changed();
}

void TBitmap::defineProperties(Filer &filer)
{
    // The last argument makes the filer write Data only when there are bytes to write.
    filer.defineBinaryProperty(
        "Data", [this](const QByteArray &data) { setData(data); }, [this] { return m_data; },
        !m_data.isEmpty());
}

void TBitmap::changed()
{
    if (onChange)
        onChange();
}

// --- TPicture -------------------------------------------------------------------------------

const ClassInfo &TPicture::staticClassInfo()
{
    static const ClassInfo info = ClassBuilder<TPicture, TPersistent>("TPicture").build();
    return info;
}

QByteArray TPicture::data() const
{
    return isEmpty() ? QByteArray() : PictureData::join(m_graphic);
}

void TPicture::setData(const QByteArray &data)
{
    // split throws before the picture changes, so empty data or data with a broken class name
    // leaves the old picture in place. This differs from TBitmap::setData, which accepts empty
    // data as a clear.
    PictureData::Graphic graphic = PictureData::split(data);
    m_image = PictureData::decodeGraphic(graphic);
    if (m_image.isNull())
        qCWarning(lcPage) << "picture of class" << graphic.className
                          << "that the viewer cannot show, kept";
    m_graphic = std::move(graphic);
    changed();
}

void TPicture::setBitmap(const QImage &image)
{
    // The new graphic's data uses the prefixed bitmap layout, so reading it back through setData
    // decodes the same image.
    m_graphic = {"TBitmap", PictureData::encodeBitmap(image)};
    m_image = image;
    changed();
}

void TPicture::clear()
{
    // An empty class name is what isEmpty tests, so after this the picture writes no Data.
    m_graphic = {};
    m_image = QImage();
    changed();
}

void TPicture::defineProperties(Filer &filer)
{
    filer.defineBinaryProperty(
        "Data", [this](const QByteArray &data) { setData(data); }, [this] { return data(); },
        !isEmpty());
}

void TPicture::changed()
{
    if (onChange)
        onChange();
}

// --- TIcon ----------------------------------------------------------------------------------

const ClassInfo &TIcon::staticClassInfo()
{
    static const ClassInfo info = ClassBuilder<TIcon, TPersistent>("TIcon").build();
    return info;
}

void TIcon::setData(const QByteArray &data)
{
    // Unlike TBitmap and TPicture, this keeps the bytes without decoding them and has no change
    // notification; image() decodes them again on every call.
    m_data = data;
}

QImage TIcon::image() const
{
    QByteArray bytes = m_data;
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "ico");
    return reader.read();
}

void TIcon::defineProperties(Filer &filer)
{
    filer.defineBinaryProperty(
        "Data", [this](const QByteArray &data) { setData(data); }, [this] { return m_data; },
        !m_data.isEmpty());
}

// --- TPen and TBrush ------------------------------------------------------------------------

const EnumInfo &penStyleEnum()
{
    // The names follow the order of TPenStyle, so each name's index is the number that Style
    // stores. The same holds for the other two lists here.
    static const EnumInfo info{
        "TPenStyle",
        {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame"}};
    return info;
}

const EnumInfo &penModeEnum()
{
    static const EnumInfo info{"TPenMode",
                               {"pmBlack", "pmWhite", "pmNop", "pmNot", "pmCopy", "pmNotCopy",
                                "pmMergePenNot", "pmMaskPenNot", "pmMergeNotPen", "pmMaskNotPen",
                                "pmMerge", "pmNotMerge", "pmMask", "pmNotMask", "pmXor",
                                "pmNotXor"}};
    return info;
}

const EnumInfo &brushStyleEnum()
{
    static const EnumInfo info{"TBrushStyle",
                               {"bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal",
                                "bsBDiagonal", "bsCross", "bsDiagCross"}};
    return info;
}

const ClassInfo &TPen::staticClassInfo()
{
    static const ClassInfo info =
        ClassBuilder<TPen, TPersistent>("TPen")
            .color("Color", &TPen::Color, &TPen::SetColor, clBlack)
            .enumeration("Mode", penModeEnum(), &TPen::Mode, &TPen::SetMode, pmCopy)
            .enumeration("Style", penStyleEnum(), &TPen::Style, &TPen::SetStyle, psSolid)
            .integer("Width", &TPen::Width, &TPen::SetWidth, 1)
            .build();
    return info;
}

void TPen::SetColor(TColor color)
{
    if (color != m_color) {
        m_color = color;
        changed();
    }
}

void TPen::SetMode(qint32 mode)
{
    if (mode != m_mode) {
        m_mode = mode;
        changed();
    }
}

void TPen::SetStyle(qint32 style)
{
    if (style != m_style) {
        m_style = style;
        changed();
    }
}

void TPen::SetWidth(qint32 width)
{
    // A negative width is ignored and the old width stays.
    if (width >= 0 && width != m_width) {
        m_width = width;
        changed();
    }
}

QPen TPen::qPen() const
{
    // A clear style or a mode that leaves the screen unchanged draws nothing, so no pen is used at
    // all.
    if (m_style == psClear || m_mode == pmNop)
        return Qt::NoPen;
    QPen pen(toQColor(m_color));
    // A width of 0 is drawn as 1 pixel, and that is also the case in which the dash patterns below
    // apply.
    pen.setWidth(std::max(1, m_width));
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setCapStyle(Qt::FlatCap);
    // Qt measures dash patterns in units of the pen width. Applying them only at widths of 1 or
    // less keeps them in pixels, and it leaves wider pens solid.
    if (m_width <= 1) {
        // The dash patterns of the classic canvas, in pixels.
        switch (m_style) {
        case psDash:
            pen.setDashPattern({18, 6});
            break;
        case psDot:
            pen.setDashPattern({3, 3});
            break;
        case psDashDot:
            pen.setDashPattern({9, 6, 3, 6});
            break;
        case psDashDotDot:
            pen.setDashPattern({9, 3, 3, 3, 3, 3});
            break;
        default:
            break;
        }
    }
    return pen;
}

void TPen::changed()
{
    if (onChange)
        onChange();
}

const ClassInfo &TBrush::staticClassInfo()
{
    static const ClassInfo info =
        ClassBuilder<TBrush, TPersistent>("TBrush")
            .color("Color", &TBrush::Color, &TBrush::SetColor, clWhite)
            .enumeration("Style", brushStyleEnum(), &TBrush::Style, &TBrush::SetStyle, bsSolid)
            .build();
    return info;
}

void TBrush::SetColor(TColor color)
{
    if (color != m_color) {
        m_color = color;
        changed();
    }
}

void TBrush::SetStyle(qint32 style)
{
    if (style != m_style) {
        m_style = style;
        changed();
    }
}

QBrush TBrush::qBrush() const
{
    // This is indexed by TBrushStyle: a style of 1 (bsClear) gives Qt::NoBrush. A number outside
    // the table falls back to a solid brush.
    static constexpr Qt::BrushStyle styles[] = {
        Qt::SolidPattern, Qt::NoBrush,      Qt::HorPattern,   Qt::VerPattern,
        Qt::FDiagPattern, Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    const Qt::BrushStyle style =
        m_style >= 0 && m_style < qint32(std::size(styles)) ? styles[m_style] : Qt::SolidPattern;
    return QBrush(toQColor(m_color), style);
}

void TBrush::changed()
{
    if (onChange)
        onChange();
}
