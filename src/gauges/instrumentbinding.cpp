#include "gauges/instrumentbinding.h"

#include "bus/kivobus.h"
#include "core/exception.h"
#include "core/runstate.h"
#include "gauges/signalsettings.h"
#include "gauges/valueformat.h"
#include "toolkit/control.h"

#include <QCursor>
#include <QToolTip>

InstrumentBinding::InstrumentBinding(TControl &control, TSignalSettings &signal)
    : m_control(control)
    , m_signal(signal)
    , m_source(std::make_unique<TKivoParam>())
{
    m_colors.silent = clRed;
    // An instrument starts without a mask text (the source's own "FFFF" selects the whole word
    // just the same).
    m_source->SetParamMaskStr(QString());
    m_link.SetControl(&control);
    m_link.SetSource(m_source.get());
    m_link.OnChange = [this](TDataLink *) {
        if (onChange)
            onChange();
        else
            parameterChanged();
    };
}

InstrumentBinding::~InstrumentBinding()
{
    m_link.SetSource(nullptr);
    m_source->SetKivoBus(nullptr);
}

TKivoBus *InstrumentBinding::KivoBus() const
{
    return m_source->KivoBus();
}

void InstrumentBinding::SetKivoBus(TKivoBus *bus)
{
    m_source->SetKivoBus(bus);
}

TKivoBus *InstrumentBinding::busComponent(TComponent *component)
{
    auto *bus = dynamic_cast<TKivoBus *>(component);
    if (component && !bus)
        throw Exception(QStringLiteral("Invalid property value"));
    return bus;
}

QString InstrumentBinding::ParamMaskStr() const
{
    return m_source->GetParamMaskStr();
}

void InstrumentBinding::SetParamMaskStr(const QString &text)
{
    m_source->SetParamMaskStr(text.left(TParamMask::MaxTextLength));
}

void InstrumentBinding::SetScale(float scale)
{
    Gauges::checkReachable(m_numericType, scale, m_offset);
    m_scale = scale;
}

void InstrumentBinding::SetOffset(qint32 offset)
{
    Gauges::checkReachable(m_numericType, m_scale, offset);
    m_offset = offset;
}

void InstrumentBinding::SetDecimals(qint32 decimals)
{
    m_decimals = decimals;
    m_signal.SetValueFormat(Gauges::decimalsFormat(decimals));
}

float InstrumentBinding::busValue() const
{
    qint32 raw = m_source->Value() & 0xFFFF;
    if (!ParamMaskStr().isEmpty())
        raw = m_source->Mask()->Extract(raw);
    return Gauges::instrumentValue(quint16(raw), m_numericType, m_scale, m_offset);
}

TColor InstrumentBinding::colorFor(float value) const
{
    if (limits)
        return Gauges::currentColor(m_colors, silent(), value);
    return silent() ? m_colors.silent : m_colors.normal;
}

void InstrumentBinding::parameterChanged()
{
    if (m_source->AddressChanged()) {
        m_source->SetAddressChanged(false);
        m_control.SetHint(m_source->AddressText());
        return;
    }
    const float value = busValue();
    if (showValue)
        showValue(value);
    if (setColor)
        setColor(colorFor(value));
}

void InstrumentBinding::loaded(TColor normalColor)
{
    if (runState().pageRunning) {
        if (m_control.Hint().isEmpty()) {
            m_source->SetShowAddress(true);
            m_source->ForgetShownAddress();
        } else {
            m_source->SetShowAddress(false);
        }
    }
    m_source->SetActualGroup(m_source->GroupAddress());
    m_source->SetActualStation(m_source->StationAddress());
    m_source->StoreValue(0);
    m_colors.normal = normalColor;
}

void InstrumentBinding::rightButtonDown()
{
    if (!m_source->ShowAddress())
        return;
    m_control.SetHint(m_source->ReadMemText());
    if (m_control.effectiveShowHint()) {
        QString shown = m_control.Hint();
        shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        QToolTip::showText(QCursor::pos(), shown, m_control.widget());
    }
}

void InstrumentBinding::rightButtonUp()
{
    if (m_source->ShowAddress())
        m_source->ForgetShownAddress();
}

void InstrumentBinding::doubleClick()
{
    m_source->ReadNow();
}
