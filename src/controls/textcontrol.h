#pragma once

#include "bus/moduletext.h"
#include "controls/moduleedit.h"

// A field that reads or writes a module text (TKivoText): double click or Enter sends the
// field's text, or reads the module's text when the field is empty or the text is read-only.
// A character typed right after the Alt key went down is appended to the end of the text; any
// other key in between (but a modifier) ends that.
class TPKText : public TPKModuleEdit
{
    PAGE_CLASS

public:
    TPKText();

    TKivoText &source() const { return static_cast<TKivoText &>(moduleSource()); }

    bool Numbered() const { return source().Numbered() != 0; }
    void SetNumbered(bool on) { source().SetNumbered(on ? 1 : 0); }
    quint16 ParameterNr() const { return source().ParameterNr(); }
    void SetParameterNr(quint16 parameter) { source().SetParameterNr(parameter); }
    TKvTextType TextType() const { return source().TextType(); }
    void SetTextType(TKvTextType type) { source().SetTextType(type); }
    TKvCommType CommType() const { return source().CommType(); }
    void SetCommType(TKvCommType type) { source().SetCommType(type); }

protected:
    void transfer() override;
    quint16 transferError() const override { return source().TextError(); }
    QString sourceText() const override { return source().Text(); }

    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_altDown = false;
};
