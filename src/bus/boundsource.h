#pragma once

#include "bus/datalink.h"
#include "bus/kivosource.h"

#include <functional>
#include <memory>

class TComponent;
class TKivoBus;

// What every bound control or component does with its data source, in one place: it owns the
// source and the data link to it, tells the link what to call when the source reports
// (OnChange) and when an edited value is to be handed over (OnUpdate), forwards its KivoBus
// property to the source, and on destruction detaches the link and takes the source off its
// bus before freeing it. The control holds one TBoundSource member per source:
//
//   class TPKCheckbox : public TCustomCheckBox
//   {
//       ...
//       TBoundSource<TKivoParam> m_bound{this};
//   };
//
//   TPKCheckbox::TPKCheckbox()
//   {
//       m_bound.onChange([this] { Display(); });
//       m_bound.onUpdate([this] { Write(); });
//   }
//
// and publishes the source's address as its own properties with BindingProperties
// (bus/bindingproperties.h).
class TSourceBinding
{
public:
    ~TSourceBinding();
    TSourceBinding(const TSourceBinding &) = delete;
    TSourceBinding &operator=(const TSourceBinding &) = delete;

    TKivoBus *KivoBus() const;
    void SetKivoBus(TKivoBus *bus);

    // handler runs at every report of the source (the link's OnChange).
    void onChange(std::function<void()> handler);
    // handler runs when the link hands an edited value over (the link's OnUpdate).
    void onUpdate(std::function<void()> handler);

    TDataLink &link() { return m_link; }

protected:
    // control: the component the link belongs to.
    TSourceBinding(TComponent *control, std::unique_ptr<TKivoSource> source);

    TKivoSource &baseSource() const { return *m_source; }

private:
    std::unique_ptr<TKivoSource> m_source;
    TDataLink m_link;
};

// The binding of a control to a source of class Source (or of a class derived from it, given
// to the constructor).
template<class Source> class TBoundSource : public TSourceBinding
{
public:
    explicit TBoundSource(TComponent *control)
        : TBoundSource(control, std::make_unique<Source>())
    {}
    TBoundSource(TComponent *control, std::unique_ptr<Source> source)
        : TSourceBinding(control, std::move(source))
    {}

    Source &source() const { return static_cast<Source &>(baseSource()); }
    Source *operator->() const { return &source(); }
};
