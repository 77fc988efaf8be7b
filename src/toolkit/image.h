#pragma once

#include "toolkit/graphics.h"
#include "toolkit/widgetcontrol.h"

#include <QWidget>

// Where an image control draws its picture: the whole control when stretched, centred or at
// the top-left corner in the picture's own size otherwise.
QRect imageDestRect(const QSize &client, const QSize &picture, bool stretch, bool center);

class TImage : public TWidgetControl<QWidget, TGraphicControl>
{
    PAGE_CLASS

public:
    TImage();
    ~TImage() override;

    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool v);
    bool Center() const { return m_center; }
    void SetCenter(bool v);
    bool IncrementalDisplay() const { return m_incrementalDisplay; }
    void SetIncrementalDisplay(bool v) { m_incrementalDisplay = v; }
    TPicture *Picture() const { return m_picture.get(); }
    bool Stretch() const { return m_stretch; }
    void SetStretch(bool v);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool v);

    // The picture as drawn (a transparent bitmap without its background colour).
    const QImage &shownImage() const { return m_shown; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void pictureChanged();

    bool m_autoSize = false;
    bool m_center = false;
    bool m_incrementalDisplay = false;
    std::unique_ptr<TPicture> m_picture;
    bool m_stretch = false;
    bool m_transparent = false;
    QImage m_shown;
};
