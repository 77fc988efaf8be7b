/*
 * Implements the picture control. The picture's change callback rebuilds the shown image, with its
 * transparent colour removed when asked, resizes the control for AutoSize and repaints. Painting
 * draws that shown image in the rectangle imageDestRect picks, and a left button released inside
 * the control raises Click.
 */
#include "toolkit/image.h"

#include "toolkit/publish.h"

#include <QMouseEvent>
#include <QPainter>

// Stretch wins over center. Centring gives negative offsets when the picture is larger than the
// client: a 200x100 picture in a 105x105 control starts at (-47, 2), so it is cropped evenly on
// both sides.
QRect imageDestRect(const QSize &client, const QSize &picture, bool stretch, bool center)
{
    if (stretch)
        return QRect(QPoint(0, 0), client);
    if (center)
        return QRect((client.width() - picture.width()) / 2,
                     (client.height() - picture.height()) / 2, picture.width(), picture.height());
    return QRect(QPoint(0, 0), picture);
}

const ClassInfo &TImage::staticClassInfo()
{
    static const ClassInfo info = [] {
        ClassBuilder<TImage, TGraphicControl> b("TImage");
        b.publish("Align");
        b.boolean("AutoSize", &TImage::AutoSize, &TImage::SetAutoSize, false);
        b.boolean("Center", &TImage::Center, &TImage::SetCenter, false);
        publishEach(b, {"DragCursor", "DragMode", "Enabled"});
        b.boolean("IncrementalDisplay", &TImage::IncrementalDisplay, &TImage::SetIncrementalDisplay,
                  false);
        b.publish("ParentShowHint");
        b.object("Picture", &TImage::Picture);
        publishEach(b, {"PopupMenu", "ShowHint"});
        b.boolean("Stretch", &TImage::Stretch, &TImage::SetStretch, false);
        b.boolean("Transparent", &TImage::Transparent, &TImage::SetTransparent, false);
        publishEach(b, {"Visible", "OnClick", "OnDblClick", "OnDragDrop", "OnDragOver", "OnEndDrag",
                        "OnMouseDown", "OnMouseMove", "OnMouseUp"});
        b.event("OnProgress");
        b.publish("OnStartDrag");
        return b.build();
    }();
    return info;
}

TImage::TImage()
    : m_picture(std::make_unique<TPicture>())
{
    SetBounds(0, 0, 105, 105);
    // The picture reports its changes through this callback, so AutoSize and Transparent stay in
    // step with its content.
    m_picture->onChange = [this] { pictureChanged(); };
}

TImage::~TImage()
{
    // Detaches the callback before the picture is destroyed along with the control, so it can no
    // longer reach this object.
    m_picture->onChange = nullptr;
}

void TImage::SetAutoSize(bool v)
{
    m_autoSize = v;
    // Re-running pictureChanged applies the setting at once, resizing to the current picture when
    // AutoSize is switched on.
    pictureChanged();
}

void TImage::SetCenter(bool v)
{
    m_center = v;
    update();
}

void TImage::SetStretch(bool v)
{
    m_stretch = v;
    update();
}

void TImage::SetTransparent(bool v)
{
    m_transparent = v;
    // Transparency changes what is drawn, so the shown image is rebuilt rather than only
    // repainted.
    pictureChanged();
}

void TImage::pictureChanged()
{
    const QImage &image = m_picture->image();
    // A transparent bitmap leaves out the colour of its bottom-left pixel.
    if (m_transparent && m_picture->isBitmap() && !image.isNull())
        m_shown =
            PictureData::withTransparentColor(image, PictureData::autoTransparentColor(image));
    else
        m_shown = image;
    // An empty picture leaves the bounds alone instead of shrinking the control to nothing.
    if (m_autoSize && !image.isNull())
        SetBounds(Left(), Top(), image.width(), image.height());
    update();
}

void TImage::paintEvent(QPaintEvent *)
{
    if (m_shown.isNull())
        return;
    QPainter painter(this);
    // Stretched pictures scale with nearest-neighbour sampling, which keeps pixel edges sharp.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(imageDestRect(size(), m_shown.size(), m_stretch, m_center), m_shown);
}

void TImage::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a release over the control counts as a click, so dragging off before releasing cancels
    // it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Click();
}
