/*
 * Carries out the link's reports, hand-overs and attaching. The link list lives in the source, so
 * SetSource works through its AddLink and RemoveLink.
 */
#include "bus/datalink.h"

#include "bus/kivosource.h"

TDataLink::~TDataLink()
{
    SetSource(nullptr);
}

void TDataLink::Notify(int kind, qint32)
{
    if (kind == ValueChanged && OnChange)
        OnChange(this);
}

void TDataLink::Flush()
{
    if (!m_modified)
        return;
    if (OnUpdate)
        OnUpdate(this);
    // Modified is cleared only after the handler has run, so the handler still sees it set.
    m_modified = false;
}

void TDataLink::SetSource(TKivoSource *source)
{
    if (source == m_source)
        return;
    if (m_source)
        m_source->RemoveLink(this);
    if (source)
        source->AddLink(this);
}
