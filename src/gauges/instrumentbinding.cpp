/*
 * Links an instrument to its bus parameter. Every report of the source runs parameterChanged,
 * which either puts an address text into the hint or maps the word to a value and hands the value
 * and colour to the instrument's callbacks. write runs the mapping backwards into the masked
 * field. loaded, called after the page is read, sets up the address hint and stores the normal
 * colour.
 */
#include "gauges/instrumentbinding.h"

#include "core/exception.h"
#include "core/runstate.h"
#include "gauges/drawing.h"
#include "gauges/signalsettings.h"
#include "gauges/valueformat.h"
#include "toolkit/control.h"

#include <QCursor>
#include <QToolTip>

InstrumentBinding::InstrumentBinding(TControl &control, TBoundSource<TKivoParam> &bound,
                                     TSignalSettings &signal)
    : m_control(control)
    , m_bound(bound)
    , m_signal(signal)
{
    m_colors.silent = clRed;
    // An instrument starts without a mask text (the source's own "FFFF" selects the whole word
    // just the same).
    source().SetParamMaskStr(QString());
    // Every report of the bound source goes through parameterChanged.
    m_bound.onChange([this] { parameterChanged(); });
}

void InstrumentBinding::SetScale(float scale)
{
    // The check uses the current offset and runs before the store, so a throw leaves the old scale
    // in place.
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
    // Only the low 16 bits are used; with a mask text, the mask's field is taken from them before
    // the mapping.
    qint32 raw = source().Value() & 0xFFFF;
    if (!source().GetParamMaskStr().isEmpty())
        raw = source().Mask()->Extract(raw);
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
    // An address text takes precedence: it goes into the hint, and no value or colour is shown for
    // this report.
    if (const std::optional<QString> address = source().takeAddressText()) {
        m_control.SetHint(*address);
        return;
    }
    if (silent()) {
        if (showSilent)
            showSilent();
        if (setColor)
            setColor(m_colors.silent);
        return;
    }
    const float value = busValue();
    if (showValue)
        showValue(value);
    if (setColor)
        setColor(colorFor(value));
}

TColor InstrumentBinding::write(float value)
{
    // This is the inverse of the mapping: value 25.0 with offset 5 and scale 0.5 gives (25 - 5) /
    // 0.5 = 40 raw.
    const double raw = Gauges::round((double(value) - m_offset) / double(m_scale));
    TKivoParam &s = source();
    const bool masked = !s.GetParamMaskStr().isEmpty();
    if (masked && raw > s.Mask()->MaxValue()) {
        parameterChanged();
        throw Exception(QStringLiteral("Value above max value"));
    }
    qint32 word = qint32(raw);
    // The new field goes into the word read last, with the field's old bits cleared and the other
    // bits kept; the result is cut to 16 bits.
    if (masked)
        word = (s.Mask()->Position(word) | s.Mask()->ClearField(s.Value())) & 0xFFFF;
    s.SetValue(word);
    return silent() ? m_colors.silent : m_colors.normal;
}

// The address hint works as for the bound controls: a control without a hint of its own shows
// its parameter's address, to arrive with the first poll; a hint that came from the address is
// cleared when the page does not run.
void InstrumentBinding::loaded(TColor normalColor)
{
    TKivoParam &s = source();
    if (!runState().pageRunning) {
        if (!s.AddressText().isEmpty() && m_control.Hint() == s.AddressText())
            m_control.SetHint(QString());
    } else if (m_control.Hint().isEmpty()) {
        s.SetShowAddress(true);
        s.ForgetShownAddress();
    } else {
        s.SetShowAddress(false);
    }
    // The actual group and station start from the configured addresses, and the stored value
    // starts at 0.
    s.SetActualGroup(s.GroupAddress());
    s.SetActualStation(s.StationAddress());
    s.StoreValue(0);
    m_colors.normal = normalColor;
}

void InstrumentBinding::rightButtonDown()
{
    if (!source().ShowAddress())
        return;
    m_control.SetHint(source().ReadMemText());
    if (m_control.effectiveShowHint()) {
        QString shown = m_control.Hint();
        // CR-LF pairs become single line breaks for the tooltip.
        shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        QToolTip::showText(QCursor::pos(), shown, m_control.widget());
    }
}

void InstrumentBinding::rightButtonUp()
{
    if (source().ShowAddress())
        source().ForgetShownAddress();
}

void InstrumentBinding::doubleClick()
{
    source().ReadNow();
}
