// The binary and list custom properties of toolkit classes, as pure conversions.

#include "core/exception.h"
#include "toolkit/comctrls.h"
#include "toolkit/edits.h"
#include "toolkit/graphics.h"
#include "toolkit/imagelist.h"
#include "toolkit/listview.h"
#include "toolkit/outline.h"
#include "toolkit/treeview.h"
#include "toolkittestutil.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Writes the image through Qt's BMP writer into an in-memory buffer and returns the complete file
// bytes, which the tests then use both as input and as the expected result.
QByteArray bmpFile(const QImage &image)
{
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "bmp").write(image);
    return file;
}

// Gives the four little-endian bytes of v, so 26 becomes 1A 00 00 00 and -1 becomes FF FF FF FF;
// the binary records below are built by joining such pieces.
QByteArray int32(qint32 v)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(v, bytes.data());
    return bytes;
}

} // namespace

TEST(PictureData, BitmapWithOrWithoutItsSizeInFront)
{
    const QImage image = borderedImage(5, 4, qRgb(255, 0, 0), qRgb(0, 128, 128));
    const QByteArray file = bmpFile(image);
    // A four-byte length of the file in front of it is accepted and stripped, and a file without
    // it comes back unchanged, so both stored forms give the same bare bitmap.
    EXPECT_EQ(PictureData::bitmapFile(int32(file.size()) + file), file);
    EXPECT_EQ(PictureData::bitmapFile(file), file);
    EXPECT_EQ(PictureData::decodeBitmap(PictureData::encodeBitmap(image)).pixel(2, 2),
              qRgb(255, 0, 0));
    // A length prefix of 4 followed by four bytes that are no bitmap is refused, as is input with
    // no bytes at all.
    EXPECT_THROW(PictureData::bitmapFile(QByteArray("\x04\0\0\0abcd", 8)), Exception);
    EXPECT_THROW(PictureData::bitmapFile(QByteArray()), Exception);
}

TEST(PictureData, GraphicClassNameBeforeTheData)
{
    const QByteArray file = bmpFile(borderedImage(3, 3, qRgb(0, 0, 255), qRgb(0, 0, 0)));
    // The leading byte 7 is the length of the class name "TBitmap", which has seven characters;
    // the BMP file follows right after the name.
    const PictureData::Graphic graphic = PictureData::split("\x07TBitmap" + file);
    EXPECT_EQ(graphic.className, QByteArray("TBitmap"));
    EXPECT_EQ(graphic.data, file);
    // join must rebuild exactly the bytes split was given, so the two are inverses of each other.
    EXPECT_EQ(PictureData::join(graphic), "\x07TBitmap" + file);
    EXPECT_EQ(PictureData::decodeGraphic(graphic).pixel(1, 1), qRgb(0, 0, 255));
    // A graphic of a class other than a bitmap, carrying four bytes of data, yields a null image
    // instead of an exception.
    EXPECT_TRUE(PictureData::decodeGraphic({"TMetafile", "\xD7\xCD\xC6\x9A"}).isNull());
    // The length byte 9 asks for nine name bytes, but only the seven of "TBitmap" follow.
    EXPECT_THROW(PictureData::split("\x09TBitmap"), Exception) << "name runs past the end";
}

TEST(PictureData, TransparentColourIsTheBottomLeftPixel)
{
    QImage image = borderedImage(4, 4, qRgb(255, 0, 0), qRgb(0, 128, 128));
    // In a 4 x 4 image, (0, 3) is the bottom-left pixel, so giving it its own colour makes that
    // colour the one chosen automatically.
    image.setPixel(0, 3, qRgb(1, 2, 3));
    EXPECT_EQ(PictureData::autoTransparentColor(image), qRgb(1, 2, 3));
    // Pixels of the given colour lose their alpha, as the corner (0, 0) shows, while pixels of any
    // other colour keep theirs, including the bottom-left one set above.
    const QImage transparent = PictureData::withTransparentColor(image, qRgb(0, 128, 128));
    EXPECT_EQ(qAlpha(transparent.pixel(0, 0)), 0);
    EXPECT_EQ(transparent.pixel(0, 3), qRgb(1, 2, 3));
    EXPECT_EQ(transparent.pixel(1, 1), qRgb(255, 0, 0));
}

TEST(TreeNodesData, DecodesNestedNodes)
{
    // One root "A" with one child "B" (image 2).
    const QByteArray child = int32(26) + int32(2) + int32(2) + int32(-1) + int32(-1) + int32(0) +
                             int32(0) +
                             QByteArray("\x01"
                                        "B");
    // Each record holds six int32 fields after a leading size, then a length-prefixed text; the
    // size 26 counts what follows it, 6 * 4 bytes plus the 2 bytes "\x01A". The root's last field,
    // 1, announces one child, and its sixth field, 7, comes back as data.
    const QByteArray root = int32(26) + int32(0) + int32(0) + int32(-1) + int32(-1) + int32(7) +
                            int32(1) +
                            QByteArray("\x01"
                                       "A");
    // The first int32 gives the number of top-level nodes; the child's record follows its parent's
    // record directly.
    const QList<TreeNodeData> nodes = TreeNodesData::decode(int32(1) + root + child);
    ASSERT_EQ(nodes.size(), 1);
    EXPECT_EQ(nodes[0].text, QStringLiteral("A"));
    EXPECT_EQ(nodes[0].data, 7);
    ASSERT_EQ(nodes[0].children.size(), 1);
    EXPECT_EQ(nodes[0].children[0].text, QStringLiteral("B"));
    EXPECT_EQ(nodes[0].children[0].imageIndex, 2);
    // Encoding the decoded tree must reproduce the input bytes exactly.
    EXPECT_EQ(TreeNodesData::encode(nodes), int32(1) + root + child);
}

TEST(TreeNodesData, RefusesDataThatDoesNotAddUp)
{
    const QByteArray root = int32(26) + int32(0) + int32(0) + int32(-1) + int32(-1) + int32(0) +
                            int32(1) +
                            QByteArray("\x01"
                                       "A");
    // The root announces one child, but the data ends after the root.
    EXPECT_THROW(TreeNodesData::decode(int32(1) + root), Exception) << "the child is missing";
    // A size of 3 is smaller than the fixed fields of a record.
    EXPECT_THROW(TreeNodesData::decode(int32(1) + int32(3)), Exception) << "record too small";
    // A negative node count is refused, while a count of zero gives an empty list.
    EXPECT_THROW(TreeNodesData::decode(int32(-1)), Exception);
    EXPECT_TRUE(TreeNodesData::decode(int32(0)).isEmpty());
}

TEST(ListItemsData, RoundTripWithSubItems)
{
    ListItemData first;
    first.caption = QStringLiteral("Boiler");
    first.subItems = {QStringLiteral("65"), QStringLiteral("On")};
    ListItemData second;
    second.caption = QStringLiteral("Pump");
    second.imageIndex = 3;
    const QByteArray data = ListItemsData::encode({first, second});
    // The first four bytes hold the length of the whole encoding, including those four bytes
    // themselves.
    EXPECT_EQ(qFromLittleEndian<qint32>(data.constData()), data.size());
    EXPECT_EQ(ListItemsData::decode(data), QList<ListItemData>({first, second}));
    // Dropping the last byte makes the data shorter than that stored length, so decode throws.
    EXPECT_THROW(ListItemsData::decode(data.left(data.size() - 1)), Exception);
}

TEST(ImageListData, ImagesFromTheGridAndTheirMask)
{
    // Two 2 x 2 images side by side; the mask takes out the right column of the second.
    QImage images(4, 2, QImage::Format_RGB32);
    images.fill(qRgb(255, 0, 0));
    // (2, 0) is the top-left pixel of the second 2 x 2 image in the strip.
    images.setPixel(2, 0, qRgb(0, 255, 0));
    QImage mask(4, 2, QImage::Format_Mono);
    mask.fill(0);
    // Setting bits at x = 3 in both rows covers the right column of the second image; colour index
    // 1 is white.
    mask.setPixel(3, 0, 1);
    mask.setPixel(3, 1, 1);
    mask.setColor(0, qRgb(0, 0, 0));
    mask.setColor(1, qRgb(255, 255, 255));
    // The header is "IL" followed by six 16-bit fields, an int32 of -1, two bytes and eight bytes
    // of 0xFF; the image strip and the mask follow as two BMP files.
    QByteArray header("IL");
    for (quint16 v : {quint16(0x101), quint16(2), quint16(4), quint16(4), quint16(2), quint16(2)})
        header += QByteArray(reinterpret_cast<const char *>(&v), 2);
    header += int32(-1) + QByteArray("\x01\0", 2) + QByteArray(8, '\xFF');
    const QList<QImage> decoded = ImageListData::decode(header + bmpFile(images) + bmpFile(mask));
    ASSERT_EQ(decoded.size(), 2);
    EXPECT_EQ(decoded[0].pixel(1, 1), qRgb(255, 0, 0));
    EXPECT_EQ(decoded[1].pixel(0, 0), qRgb(0, 255, 0));
    // (1, 0) of the second image is (3, 0) in the strip, which the mask covers, so it comes out
    // fully transparent.
    EXPECT_EQ(qAlpha(decoded[1].pixel(1, 0)), 0);
    EXPECT_EQ(ImageListData::readHeader(header).width, 2);
    // Three bytes are too few for a header.
    EXPECT_THROW(ImageListData::readHeader("IL\x01"), Exception);
}

TEST(EditMask, ClassicMasksInQtTerms)
{
    // As the cases show, a classic 9 becomes a Qt 0 and a classic 0 becomes a Qt 9. The middle
    // field and a leading '!' are dropped, and the blank character is kept or defaults to '_'.
    // Letters that Qt would read as mask characters get a backslash, '_' turns into a space, and
    // "<>" becomes "!".
    const std::pair<const char *, const char *> cases[] = {
        {"", ""},
        {"!99:99;1;_", "00:00;_"},
        {"000-LL;0; ", "999-AA; "},
        {">lll<ccc", ">aaa<xxx;_"},
        {"aA\\9#;1;*", "nN\\9#;*"},
        {"N_D", "\\N \\D;_"},
        {">L<>l", ">A!a;_"},
    };
    for (const auto &[classic, qt] : cases)
        EXPECT_EQ(qtInputMask(QString::fromLatin1(classic)), QString::fromLatin1(qt)) << classic;
}

TEST(HotKeyText, ModifiersAndKey)
{
    // In these cases the low byte is the key, 0x41 giving A and 0x70 giving F1, while the high
    // byte 0x80 gives Alt and 0x60 gives Ctrl + Shift; a value of zero reads as "None".
    EXPECT_EQ(hotKeyText(0x8041), QStringLiteral("Alt + A"));
    EXPECT_EQ(hotKeyText(0x6070), QStringLiteral("Ctrl + Shift + F1"));
    EXPECT_EQ(hotKeyText(0), QStringLiteral("None"));
}

TEST(OutlineTree, TabsGiveTheLevel)
{
    // The number of leading tabs sets the level: "A" and "B" hang under "Root", and "A1" hangs
    // under "A". "\t\t\tDeep" comes after a level-0 line, so it is three levels deeper than its
    // parent allows.
    const QList<OutlineNode> tree =
        outlineTree({"Root", "\tA", "\t\tA1", "\tB", "Second", "\t\t\tDeep"});
    ASSERT_EQ(tree.size(), 2);
    ASSERT_EQ(tree[0].children.size(), 2);
    EXPECT_EQ(tree[0].children[0].children[0].text, QStringLiteral("A1"));
    EXPECT_EQ(tree[0].children[1].text, QStringLiteral("B"));
    ASSERT_EQ(tree[1].children.size(), 1) << "a line too deep hangs one level down";
    EXPECT_EQ(tree[1].children[0].text, QStringLiteral("Deep"));
}
