#pragma once

#include "page/persistent.h"

#include <functional>

class TComponent;
class TKivoSource;

// The link between a data source and the control that shows it. The source tells the control
// through OnChange that its value or answered state changed; the control keeps an edited value
// (Modified) until Flush asks it, through OnUpdate, to hand the value to the source.
//
// A link belongs to its control; the source only refers to it. Destroying a link detaches it.
class TDataLink : public TPersistent
{
public:
    using Event = std::function<void(TDataLink *)>;

    // The kind of report that tells a link its source's value or answered state changed; the
    // link runs OnChange for it and ignores other kinds.
    static constexpr int ValueChanged = 0;

    TDataLink() = default;
    ~TDataLink() override;
    TDataLink(const TDataLink &) = delete;
    TDataLink &operator=(const TDataLink &) = delete;

    // A report of the source. The value is not passed on: handlers read the source.
    virtual void Notify(int kind, qint32 value);
    // Hands an edited value over: OnUpdate while Modified, then Modified is cleared.
    virtual void Flush();

    // Detaches from the current source and attaches to source (nullptr: none).
    void SetSource(TKivoSource *source);
    TKivoSource *Source() const { return m_source; }

    bool Modified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }
    TComponent *Control() const { return m_control; }
    void SetControl(TComponent *control) { m_control = control; }

    Event OnChange;
    Event OnUpdate;

private:
    friend class TKivoSource;

    bool m_modified = false;
    TComponent *m_control = nullptr;
    TKivoSource *m_source = nullptr;
};
