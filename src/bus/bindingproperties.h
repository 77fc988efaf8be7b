#pragma once

#include "bus/boundsource.h"
#include "bus/busenums.h"
#include "bus/kivobus.h"
#include "page/classinfo.h"

#include <QByteArray>
#include <type_traits>

// Publishes the address of a control's bound source as the control's own properties: their
// getters and setters forward to the source, nothing is stored twice. Each call adds one
// property (or a block of them) in the order of the calls, which is the order of the page
// files:
//
//   ClassBuilder<C, TCustomCheckBox> b("TPKCheckbox");
//   const auto bound = bindingProperties(b, &C::m_bound);
//   bound.parameterAddress();               // KivoBus .. GroupAddress
//   b.string("ParamMaskStr", ...);          // each control checks its mask in its own way
//   bound.mainAddress().mainMemType();
//
// A control with two sources gives the second a suffix: bindingProperties(b, &C::m_second, "2")
// publishes KivoBus2, StationAddress2, ...
template<class T, class Base, class Owner, class Source> class BindingProperties
{
    static_assert(std::is_base_of_v<Owner, T>);

public:
    using Member = TBoundSource<Source> Owner::*;

    BindingProperties(ClassBuilder<T, Base> &builder, Member member, const char *suffix)
        : m_builder(builder)
        , m_member(member)
        , m_suffix(suffix)
    {}

    // The bus component; a component of another class is refused ("Invalid property value").
    const BindingProperties &kivoBus() const
    {
        const Member m = m_member;
        m_builder.component(
            name("KivoBus"), [m](const T &c) { return (c.*m).KivoBus(); },
            [m](T &c, TComponent *component) {
                auto *bus = dynamic_cast<TKivoBus *>(component);
                if (component && !bus)
                    ClassInfoDetail::throwInvalidValue();
                (c.*m).SetKivoBus(bus);
            });
        return *this;
    }

    const BindingProperties &stationAddress() const
    {
        const Member m = m_member;
        m_builder.integer(
            name("StationAddress"), [m](const T &c) { return (c.*m)->StationAddress(); },
            [m](T &c, qint64 v) { (c.*m)->SetStationAddress(quint16(v)); }, 1);
        return *this;
    }

    const BindingProperties &groupAddress() const
    {
        const Member m = m_member;
        m_builder.integer(
            name("GroupAddress"), [m](const T &c) { return (c.*m)->GroupAddress(); },
            [m](T &c, qint64 v) { (c.*m)->SetGroupAddress(quint16(v)); }, 0);
        return *this;
    }

    const BindingProperties &mainAddress() const
    {
        const Member m = m_member;
        m_builder.boolean(
            name("MainAddress"), [m](const T &c) { return (c.*m)->MainAddress(); },
            [m](T &c, qint64 v) { (c.*m)->SetMainAddress(v != 0); }, false);
        return *this;
    }

    // The properties below need a parameter source (TKivoParamBase).

    const BindingProperties &parameterNr() const
    {
        const Member m = m_member;
        m_builder.integer(
            name("ParameterNr"), [m](const T &c) { return (c.*m)->ParameterNr(); },
            [m](T &c, qint64 v) { (c.*m)->SetParameterNr(quint16(v)); }, 1);
        return *this;
    }

    const BindingProperties &commType() const
    {
        const Member m = m_member;
        m_builder.enumeration(
            name("CommType"), commTypeEnum(), [m](const T &c) { return (c.*m)->CommType(); },
            [m](T &c, qint64 v) { (c.*m)->SetCommType(TKvCommType(v)); }, ctReadWrite);
        return *this;
    }

    const BindingProperties &memoryType() const
    {
        const Member m = m_member;
        m_builder.enumeration(
            name("MemoryType"), memoryTypeEnum(), [m](const T &c) { return (c.*m)->MemoryType(); },
            [m](T &c, qint64 v) { (c.*m)->SetMemoryType(TKvMemoryType(v)); }, mtRam);
        return *this;
    }

    const BindingProperties &mainMemType() const
    {
        const Member m = m_member;
        m_builder.boolean(
            name("MainMemType"), [m](const T &c) { return (c.*m)->MainMemType(); },
            [m](T &c, qint64 v) { (c.*m)->SetMainMemType(v != 0); }, false);
        return *this;
    }

    // The mask text as the source takes it (cut to 15 characters, checked by the mask).
    const BindingProperties &paramMaskStr() const
    {
        const Member m = m_member;
        m_builder.string(
            name("ParamMaskStr"), [m](const T &c) { return (c.*m)->GetParamMaskStr(); },
            [m](T &c, const QString &v) { (c.*m)->SetParamMaskStr(v); });
        return *this;
    }

    // The parameter address in the order of the bound parameter controls: KivoBus,
    // StationAddress, ParameterNr, CommType, MemoryType, GroupAddress.
    const BindingProperties &parameterAddress() const
    {
        return kivoBus().stationAddress().parameterNr().commType().memoryType().groupAddress();
    }

private:
    // The builder keeps its own copy of the name.
    const char *name(const char *base) const
    {
        m_name = QByteArray(base) + m_suffix;
        return m_name.constData();
    }

    ClassBuilder<T, Base> &m_builder;
    Member m_member;
    QByteArray m_suffix;
    mutable QByteArray m_name;
};

template<class T, class Base, class Owner, class Source>
BindingProperties<T, Base, Owner, Source> bindingProperties(ClassBuilder<T, Base> &builder,
                                                            TBoundSource<Source> Owner::*member,
                                                            const char *suffix = "")
{
    return {builder, member, suffix};
}
