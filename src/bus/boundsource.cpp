#include "bus/boundsource.h"

TSourceBinding::TSourceBinding(TComponent *control, std::unique_ptr<TKivoSource> source)
    : m_source(std::move(source))
{
    m_link.SetControl(control);
    m_link.SetSource(m_source.get());
}

TSourceBinding::~TSourceBinding()
{
    // The link first: taking the source off its bus must not report to a control that is
    // going away.
    m_link.SetSource(nullptr);
    m_source->SetKivoBus(nullptr);
}

TKivoBus *TSourceBinding::KivoBus() const
{
    return m_source->KivoBus();
}

void TSourceBinding::SetKivoBus(TKivoBus *bus)
{
    m_source->SetKivoBus(bus);
}

void TSourceBinding::onChange(std::function<void()> handler)
{
    m_link.OnChange = [handler = std::move(handler)](TDataLink *) { handler(); };
}

void TSourceBinding::onUpdate(std::function<void()> handler)
{
    m_link.OnUpdate = [handler = std::move(handler)](TDataLink *) { handler(); };
}
