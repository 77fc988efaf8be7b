#pragma once

#include "bus/boundsource.h"
#include "bus/modulesource.h"
#include "toolkit/edits.h"

#include <memory>

// A single-line field that shows what a module source brings (a module text, a heat-meter
// value). Double click and Enter start the source's transfer and show its outcome; a failed
// transfer turns the background to SilentColor and keeps the text. Enter and Escape do
// nothing else in the field.
class TPKModuleEdit : public TCustomEdit
{
    PAGE_CLASS

public:
    ~TPKModuleEdit() override;

    TColor SilentColor() const { return m_silentColor; }
    void SetSilentColor(TColor color) { m_silentColor = color; }
    TColor NormalColor() const { return m_normalColor; }

    void Loaded() override;

protected:
    explicit TPKModuleEdit(std::unique_ptr<TKivoModuleSourceBase> source);

    TKivoModuleSourceBase &moduleSource() const { return m_bound.source(); }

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
    TBoundSource<TKivoModuleSourceBase> m_bound;
    TColor m_silentColor = clRed;
    TColor m_normalColor = clWindow;
};
