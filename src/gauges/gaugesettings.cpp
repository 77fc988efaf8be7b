/*
 * Stores one handler name for the nested OnChange, whatever event is asked for, and never calls
 * it.
 */
#include "gauges/gaugesettings.h"

QByteArray TGaugeSettings::eventMethod(QByteArrayView) const
{
    return m_onChangeMethod;
}

void TGaugeSettings::setEventMethod(const QByteArray &, const QByteArray &method)
{
    m_onChangeMethod = method;
}
