#pragma once

#include "page/persistent.h"

#include <QImage>

// Pictures a page stores as binary custom properties ("Data").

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
