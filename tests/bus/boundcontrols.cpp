/*
 * Builds the class descriptions of the test bound controls and the registry that page loading uses
 * in bus tests. TTestBound publishes its source's address properties as its own through
 * bindingProperties, and both concrete controls inherit them while adding none of their own. Each
 * report the source sends is appended to reports as a value and error flag pair.
 */
#include "boundcontrols.h"

#include "bus/bindingproperties.h"
#include "bus/registerbus.h"

// Lets GoogleTest print a LinkReport in failure messages.
void PrintTo(const LinkReport &report, std::ostream *os)
{
    *os << "{value " << report.value << ", error " << report.error << '}';
}

const ClassInfo &TTestBound::staticClassInfo()
{
    using C = TTestBound;
    // Built on the first call only; every later call returns the same description.
    static const ClassInfo info = [] {
        ClassBuilder<C, TComponent> b("TTestBound");
        // The source's address properties become properties of the control, so a page can set them
        // by name.
        bindingProperties(b, &C::m_bound)
            .kivoBus()
            .groupAddress()
            .stationAddress()
            .parameterNr()
            .memoryType()
            .commType()
            .mainAddress()
            .mainMemType()
            .paramMaskStr();
        return b.build();
    }();
    return info;
}

TTestBound::TTestBound(std::unique_ptr<TKivoParamBase> source)
    : m_bound(this, std::move(source))
{
    // Records each change as a report, which the tests compare against what the source should
    // deliver.
    m_bound.onChange([this] { reports.append({m_bound->Value(), m_bound->ErrorFlag()}); });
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
    // The bus classes first, then the three test classes; built once and shared by every caller.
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
