#include "toolkit/graphics.h"

#include "page/classinfo.h"

#include <QBuffer>
#include <QImageReader>

const ClassInfo &TIcon::staticClassInfo()
{
    static const ClassInfo info = ClassBuilder<TIcon, TPersistent>("TIcon").build();
    return info;
}

void TIcon::setData(const QByteArray &data)
{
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
