/*
 * Caches an instrument's composed image: get repaints it in full when it is not valid or the size
 * differs, and paint draws into it only after a composition.
 */
#include "gauges/gaugepicture.h"

#include <QPainter>

const QImage &GaugePicture::get(QSize size, const Draw &paintAll)
{
    if (!m_valid || m_image.size() != size) {
        m_image = QImage(size, QImage::Format_ARGB32_Premultiplied);
        if (!m_image.isNull()) {
            m_image.fill(Qt::transparent);
            QPainter painter(&m_image);
            paintAll(painter);
        }
        // This is set even when allocation gave a null image, which get keeps returning for this
        // size and which paint refuses.
        m_valid = true;
    }
    return m_image;
}

bool GaugePicture::paint(const Draw &draw)
{
    if (!m_valid || m_image.isNull())
        return false;
    QPainter painter(&m_image);
    draw(painter);
    return true;
}
