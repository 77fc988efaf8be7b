#pragma once

#include "bus/bindingproperties.h"
#include "bus/boundsource.h"
#include "bus/kivoparam.h"
#include "gauges/gaugeenums.h"
#include "gauges/instrumentvalue.h"
#include "page/classinfo.h"

#include <functional>
#include <memory>

class TControl;
class TKivoBus;
class TSignalSettings;

// What an instrument makes of its bound parameter (a TBoundSource<TKivoParam> the instrument
// holds and publishes with bindingProperties): the value mapping (NumericType, Scale, Offset),
// the number of decimals (the signal's value format), the colours of the moving part (silent,
// limits, normal), the address hint and the mouse.
//
// Each report of the source is a parameter change: an address text for the hint, or a value
// for the instrument (showValue), followed by the colour of its moving part (setColor).
class InstrumentBinding
{
public:
    InstrumentBinding(TControl &control, TBoundSource<TKivoParam> &bound, TSignalSettings &signal);
    InstrumentBinding(const InstrumentBinding &) = delete;
    InstrumentBinding &operator=(const InstrumentBinding &) = delete;

    // What the instrument does with a change: show the value, and take the colour into the
    // setting that holds it. A binding without limits (meters, dial, sliders) only tells
    // silent from normal.
    std::function<void(float value)> showValue;
    std::function<void(TColor color)> setColor;
    bool limits = false;
    // While the module is silent the instrument keeps the value it showed last (in the silent
    // colour): a bar or tank at 0 would show no silent colour at all. An instrument that shows
    // silence by a value of its own (the trend) sets showSilent.
    std::function<void()> showSilent;

    TKivoParam &source() const { return m_bound.source(); }

    qint32 NumericType() const { return m_numericType; }
    void SetNumericType(qint32 type) { m_numericType = type; }
    float Scale() const { return m_scale; }
    // Both throw Exception("Value above max value!") when the largest reachable value would
    // be above 999000; the old value stays.
    void SetScale(float scale);
    qint32 Offset() const { return m_offset; }
    void SetOffset(qint32 offset);
    qint32 Decimals() const { return m_decimals; }
    // Sets the signal's value format.
    void SetDecimals(qint32 decimals);
    TColor SilentColor() const { return m_colors.silent; }
    void SetSilentColor(TColor color) { m_colors.silent = color; }
    TColor MaxColor() const { return m_colors.max; }
    void SetMaxColor(TColor color) { m_colors.max = color; }
    TColor MinColor() const { return m_colors.min; }
    void SetMinColor(TColor color) { m_colors.min = color; }
    float MaxVal() const { return m_colors.maxVal; }
    void SetMaxVal(float value) { m_colors.maxVal = value; }
    float MinVal() const { return m_colors.minVal; }
    void SetMinVal(float value) { m_colors.minVal = value; }

    // The colour the settings held when the page was loaded.
    TColor normalColor() const { return m_colors.normal; }

    // The source's value as the instrument shows it: the word (its field with a mask), read
    // signed or unsigned, scaled and offset.
    float busValue() const;
    bool silent() const { return source().ErrorFlag() != 0; }
    TColor colorFor(float value) const;

    // The parameter change: the address text into the hint, or the value and the colour to
    // the instrument.
    void parameterChanged();

    // The write of the instruments the operator moves (sliders, dial): the value in raw units,
    // merged into the masked field of the word read last, through the source (which honours
    // CommType). A raw value beyond the mask's field throws Exception("Value above max value")
    // after the display went back to the bus value; nothing is written. Returns the colour the
    // moving part takes now: silent or normal.
    TColor write(float value);

    // After the page was read: the address hint as the bound controls set it up (the source
    // from its own address with the value 0), and the normal colour from the instrument's
    // setting.
    void loaded(TColor normalColor);

    // The mouse on the instrument: the right button shows the parameter's memory texts while
    // it is held; a double click reads the parameter at once.
    void rightButtonDown();
    void rightButtonUp();
    void doubleClick();

private:
    TControl &m_control;
    TBoundSource<TKivoParam> &m_bound;
    TSignalSettings &m_signal;
    qint32 m_numericType = Gauges::ntDecimal;
    float m_scale = 1.0f;
    qint32 m_offset = 0;
    qint32 m_decimals = 0;
    Gauges::LimitColors m_colors{};
};

// The parameter's address as the instruments publish it (KivoBus, StationAddress, ParameterNr,
// CommType for the instruments that write, MemoryType, GroupAddress, ParamMaskStr, MainAddress,
// MainMemType), given the instrument's bindingProperties:
//
//   instrumentAddress(bindingProperties(b, &T::m_bound), false);
template<class Bound> void instrumentAddress(const Bound &bound, bool commType)
{
    bound.kivoBus().stationAddress().parameterNr();
    if (commType)
        bound.commType();
    bound.memoryType().groupAddress().paramMaskStr().mainAddress().mainMemType();
}

// The properties of the value mapping and the colours, in the order the instruments publish
// them after the parameter's address:
//
//   bindingMapping(b, &T::binding, decimals);   // NumericType, Scale, Offset (+ Decimals)
//   bindingColors(b, &T::binding, limits);      // SilentColor (+ MaxColor, MinColor, MaxVal,
//   MinVal)
//
// T::binding is a const member function returning InstrumentBinding &.
template<class T, class Base, class Get>
void bindingMapping(ClassBuilder<T, Base> &b, Get get, bool decimals)
{
    b.enumeration(
        "NumericType", Gauges::numericTypeEnum(),
        [get](const T &c) { return (c.*get)().NumericType(); },
        [get](T &c, qint64 v) { (c.*get)().SetNumericType(qint32(v)); });
    b.floating(
        "Scale", [get](const T &c) { return (c.*get)().Scale(); },
        [get](T &c, long double v) { (c.*get)().SetScale(float(v)); });
    b.integer(
        "Offset", [get](const T &c) { return (c.*get)().Offset(); },
        [get](T &c, qint64 v) { (c.*get)().SetOffset(qint32(v)); }, 0);
    if (decimals) {
        b.integer(
            "Decimals", [get](const T &c) { return (c.*get)().Decimals(); },
            [get](T &c, qint64 v) { (c.*get)().SetDecimals(qint32(quint16(v))); }, 0);
    }
}

template<class T, class Base, class Get>
void bindingColors(ClassBuilder<T, Base> &b, Get get, bool limits)
{
    b.color(
        "SilentColor", [get](const T &c) { return (c.*get)().SilentColor(); },
        [get](T &c, qint64 v) { (c.*get)().SetSilentColor(TColor(v)); });
    if (!limits)
        return;
    b.color(
        "MaxColor", [get](const T &c) { return (c.*get)().MaxColor(); },
        [get](T &c, qint64 v) { (c.*get)().SetMaxColor(TColor(v)); });
    b.color(
        "MinColor", [get](const T &c) { return (c.*get)().MinColor(); },
        [get](T &c, qint64 v) { (c.*get)().SetMinColor(TColor(v)); });
    b.floating(
        "MaxVal", [get](const T &c) { return (c.*get)().MaxVal(); },
        [get](T &c, long double v) { (c.*get)().SetMaxVal(float(v)); });
    b.floating(
        "MinVal", [get](const T &c) { return (c.*get)().MinVal(); },
        [get](T &c, long double v) { (c.*get)().SetMinVal(float(v)); });
}
