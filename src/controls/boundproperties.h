#pragma once

#include "bus/busenums.h"
#include "page/classinfo.h"

// The address properties that every bound control publishes as its own and forwards to its
// parameter source. T has source() (a TKivoParamBase) and KivoBus()/SetKivoBus(TKivoBus *).
//
//   addressProperties(b);                  // KivoBus .. GroupAddress
//   b.string("ParamMaskStr", ...);         // each control checks its mask in its own way
//   mainAddressProperties(b);              // MainAddress, MainMemType

template<class T, class Base> void addressProperties(ClassBuilder<T, Base> &b)
{
    b.component("KivoBus", &T::KivoBus, &T::SetKivoBus);
    b.integer(
        "StationAddress", [](const T &c) { return c.source().StationAddress(); },
        [](T &c, qint64 v) { c.source().SetStationAddress(quint16(v)); }, 1);
    b.integer(
        "ParameterNr", [](const T &c) { return c.source().ParameterNr(); },
        [](T &c, qint64 v) { c.source().SetParameterNr(quint16(v)); }, 1);
    b.enumeration(
        "CommType", commTypeEnum(), [](const T &c) { return c.source().CommType(); },
        [](T &c, qint64 v) { c.source().SetCommType(TKvCommType(v)); }, ctReadWrite);
    b.enumeration(
        "MemoryType", memoryTypeEnum(), [](const T &c) { return c.source().MemoryType(); },
        [](T &c, qint64 v) { c.source().SetMemoryType(TKvMemoryType(v)); }, mtRam);
    b.integer(
        "GroupAddress", [](const T &c) { return c.source().GroupAddress(); },
        [](T &c, qint64 v) { c.source().SetGroupAddress(quint16(v)); }, 0);
}

template<class T, class Base> void mainAddressProperties(ClassBuilder<T, Base> &b)
{
    b.boolean(
        "MainAddress", [](const T &c) { return c.source().MainAddress(); },
        [](T &c, qint64 v) { c.source().SetMainAddress(v != 0); }, false);
    b.boolean(
        "MainMemType", [](const T &c) { return c.source().MainMemType(); },
        [](T &c, qint64 v) { c.source().SetMainMemType(v != 0); }, false);
}
