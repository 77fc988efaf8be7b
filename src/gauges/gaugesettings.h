#pragma once

#include "page/persistent.h"

#include <QByteArray>
#include <functional>

// The base of the settings objects an instrument nests (bevels, bar, signal, sectors, tank).
// The instrument hooks OnChange to its settings-changed operation. A page may also store a
// handler name under the nested OnChange; it is kept and written back, and never called, since
// the instrument's own hook is what keeps the picture up to date.
class TGaugeSettings : public TPersistent
{
public:
    std::function<void()> OnChange;

    QByteArray eventMethod(QByteArrayView event) const;
    void setEventMethod(const QByteArray &event, const QByteArray &method);

protected:
    void changed()
    {
        if (OnChange)
            OnChange();
    }

private:
    QByteArray m_onChangeMethod;
};
