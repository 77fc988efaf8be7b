#include "boundcontrols.h"

#include "bus/registerbus.h"

void PrintTo(const LinkReport &report, std::ostream *os)
{
    *os << "{value " << report.value << ", error " << report.error << '}';
}

const ClassInfo &TTestBound::staticClassInfo()
{
    using C = TTestBound;
    static const ClassInfo info =
        ClassBuilder<C, TComponent>("TTestBound")
            .component("KivoBus", &C::KivoBus, &C::SetKivoBus)
            .integer(
                "GroupAddress", [](const C &c) { return c.source().GroupAddress(); },
                [](C &c, qint64 v) { c.source().SetGroupAddress(quint16(v)); }, 0)
            .integer(
                "StationAddress", [](const C &c) { return c.source().StationAddress(); },
                [](C &c, qint64 v) { c.source().SetStationAddress(quint16(v)); }, 1)
            .integer(
                "ParameterNr", [](const C &c) { return c.source().ParameterNr(); },
                [](C &c, qint64 v) { c.source().SetParameterNr(quint16(v)); }, 1)
            .enumeration(
                "MemoryType", memoryTypeEnum(), [](const C &c) { return c.source().MemoryType(); },
                [](C &c, qint64 v) { c.source().SetMemoryType(TKvMemoryType(v)); }, mtRam)
            .enumeration(
                "CommType", commTypeEnum(), [](const C &c) { return c.source().CommType(); },
                [](C &c, qint64 v) { c.source().SetCommType(TKvCommType(v)); }, ctReadWrite)
            .boolean(
                "MainAddress", [](const C &c) { return c.source().MainAddress(); },
                [](C &c, qint64 v) { c.source().SetMainAddress(v != 0); }, false)
            .boolean(
                "MainMemType", [](const C &c) { return c.source().MainMemType(); },
                [](C &c, qint64 v) { c.source().SetMainMemType(v != 0); }, false)
            .string(
                "ParamMaskStr", [](const C &c) { return c.source().GetParamMaskStr(); },
                [](C &c, const QString &v) { c.source().SetParamMaskStr(v); })
            .build();
    return info;
}

TTestBound::TTestBound(std::unique_ptr<TKivoParamBase> source)
    : m_source(std::move(source))
{
    m_link.SetControl(this);
    m_link.SetSource(m_source.get());
    m_link.OnChange = [this](TDataLink *link) {
        reports.append({link->Source()->Value(), link->Source()->ErrorFlag()});
    };
}

TTestBound::~TTestBound() = default;

const ClassInfo &TTestParamControl::staticClassInfo()
{
    static const ClassInfo info =
        ClassBuilder<TTestParamControl, TTestBound>("TTestParamControl").build();
    return info;
}

TTestParamControl::TTestParamControl()
    : TTestBound(std::make_unique<TKivoParam>())
{}

const ClassInfo &TTestParam32Control::staticClassInfo()
{
    static const ClassInfo info =
        ClassBuilder<TTestParam32Control, TTestBound>("TTestParam32Control").build();
    return info;
}

TTestParam32Control::TTestParam32Control()
    : TTestBound(std::make_unique<TKivoParam32>())
{}

const ClassInfo &TTestForm::staticClassInfo()
{
    static const ClassInfo info = ClassBuilder<TTestForm, TComponent>("TTestForm").build();
    return info;
}

ClassRegistry &busTestRegistry()
{
    static ClassRegistry registry = [] {
        ClassRegistry r;
        registerBusClasses(r);
        r.registerClass<TTestForm>();
        r.registerClass<TTestParamControl>();
        r.registerClass<TTestParam32Control>();
        return r;
    }();
    return registry;
}
