#pragma once

#include "bus/datalink.h"
#include "bus/kivobus.h"
#include "bus/kivoparam.h"
#include "page/classinfo.h"
#include "page/registry.h"

#include <QList>
#include <memory>
#include <ostream>

// Minimal bound controls for the tests: components without a widget that own one parameter
// source and a data link, publish the source's address properties as their own and record
// every report they receive.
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

    TKivoParamBase &source() const { return *m_source; }
    TDataLink &link() { return m_link; }
    QList<LinkReport> reports;

    TKivoBus *KivoBus() const { return m_source->KivoBus(); }
    void SetKivoBus(TKivoBus *bus) { m_source->SetKivoBus(bus); }

protected:
    explicit TTestBound(std::unique_ptr<TKivoParamBase> source);

private:
    std::unique_ptr<TKivoParamBase> m_source;
    TDataLink m_link;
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
