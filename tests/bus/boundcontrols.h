#pragma once

#include "bus/boundsource.h"
#include "bus/kivobus.h"
#include "bus/kivoparam.h"
#include "page/classinfo.h"
#include "page/registry.h"

#include <QList>
#include <memory>
#include <ostream>

// Minimal bound controls for the tests: components without a widget bound to one parameter
// source, publishing the source's address properties as their own and recording every report
// they receive.
struct LinkReport
{
    qint32 value;
    quint16 error;
    bool operator==(const LinkReport &) const = default;
};
void PrintTo(const LinkReport &report, std::ostream *os);

class TTestBound : public TComponent
{
    PAGE_CLASS

public:
    ~TTestBound() override;

    TKivoParamBase &source() const { return m_bound.source(); }
    TDataLink &link() { return m_bound.link(); }
    QList<LinkReport> reports;

protected:
    explicit TTestBound(std::unique_ptr<TKivoParamBase> source);

private:
    TBoundSource<TKivoParamBase> m_bound;
};

class TTestParamControl : public TTestBound
{
    PAGE_CLASS

public:
    TTestParamControl();
    TKivoParam &param() const { return static_cast<TKivoParam &>(source()); }
};

class TTestParam32Control : public TTestBound
{
    PAGE_CLASS

public:
    TTestParam32Control();
    TKivoParam32 &param() const { return static_cast<TKivoParam32 &>(source()); }
};

// The root of a test page.
class TTestForm : public TComponent
{
    PAGE_CLASS
};

// The bus classes and the test classes above.
ClassRegistry &busTestRegistry();
