#pragma once

#include <QImage>
#include <QRect>
#include <functional>

class QPainter;

// The off-screen picture of an instrument: composed in full when it is due, then copied to
// the screen in one step; moving parts are redrawn into it in place.
class GaugePicture
{
public:
    using Draw = std::function<void(QPainter &)>;

    // The picture at size, composed with paintAll first when it is due or the size changed.
    const QImage &get(QSize size, const Draw &paintAll);
    // Redraws part of a composed picture; false (nothing drawn) while it is not composed.
    bool paint(const Draw &draw);
    void invalidate() { m_valid = false; }
    bool valid() const { return m_valid; }

private:
    QImage m_image;
    bool m_valid = false;
};
