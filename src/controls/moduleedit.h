#pragma once

#include "bus/datalink.h"
#include "bus/modulesource.h"
#include "toolkit/edits.h"

#include <memory>

class TKivoBus;

// A single-line field that shows what a module source brings (a module text, a heat-meter
// value). Double click and Enter start the source's transfer and show its outcome; a failed
// transfer turns the background to SilentColor and keeps the text. Enter and Escape do
// nothing else in the field.
class TPKModuleEdit : public TCustomEdit
{
    PAGE_CLASS

public:
    ~TPKModuleEdit() override;

    TKivoBus *KivoBus() const { return m_source->KivoBus(); }
    void SetKivoBus(TKivoBus *bus) { m_source->SetKivoBus(bus); }
    bool MainAddress() const { return m_source->MainAddress(); }
    void SetMainAddress(bool on) { m_source->SetMainAddress(on); }
    quint16 StationAddress() const { return m_source->StationAddress(); }
    void SetStationAddress(quint16 station) { m_source->SetStationAddress(station); }
    quint16 GroupAddress() const { return m_source->GroupAddress(); }
    void SetGroupAddress(quint16 group) { m_source->SetGroupAddress(group); }
    TColor SilentColor() const { return m_silentColor; }
    void SetSilentColor(TColor color) { m_silentColor = color; }
    TColor NormalColor() const { return m_normalColor; }

    void Loaded() override;

protected:
    explicit TPKModuleEdit(std::unique_ptr<TKivoModuleSourceBase> source);

    TKivoModuleSourceBase &moduleSource() const { return *m_source; }

    // The operator's request (double click, Enter).
    virtual void transfer() = 0;
    // The source's error word of its last request.
    virtual quint16 transferError() const = 0;
    // The text the source has for the field; empty leaves the field's text as it is.
    virtual QString sourceText() const = 0;

    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

    // A report of the source: a rebuilt address goes to the hint; otherwise the field shows
    // SilentColor after a failed request, else the source's text in the colour it had at load.
    void sourceChanged();

private:
    std::unique_ptr<TKivoModuleSourceBase> m_source;
    TDataLink m_link;
    TColor m_silentColor = clRed;
    TColor m_normalColor = clWindow;
};
