#pragma once

#include "bus/busenums.h"
#include "bus/moduleenums.h"
#include "bus/modulesource.h"

// A module text: the text of the module's text function (mtText), or a memory text kept in
// consecutive EEPROM parameters from ParameterNr on (mtMemText), two characters a word with the
// first in the high byte, ended by a zero byte: at most 80 characters in at most 40 words.
// Texts move on request only (TransferText); a poll only keeps the address hint.
class TKivoText : public TKivoModuleSourceBase
{
    PAGE_CLASS

public:
    static constexpr int MaxTextLength = 80;
    static constexpr int MaxTextWords = MaxTextLength / 2;

    TKivoText();

    void Poll() override;
    // Sends text (cut to 80 characters) or, when it is empty or the text is read-only
    // (ctRead), reads the module's text. Failures leave their error word in TextError and
    // the last good Text as it is.
    void TransferText(const QString &text);

    TKvTextType TextType() const { return m_textType; }
    void SetTextType(TKvTextType type) { m_textType = type; }
    TKvCommType CommType() const { return m_commType; }
    void SetCommType(TKvCommType type) { m_commType = type; }
    quint16 ParameterNr() const { return m_parameterNr; }
    void SetParameterNr(quint16 parameter) { m_parameterNr = parameter; }
    quint16 TextError() const { return m_textError; }
    // Passed to the module's text function as its option flag.
    quint16 Numbered() const { return m_numbered; }
    void SetNumbered(quint16 numbered) { m_numbered = numbered; }
    QString Text() const { return m_text; }

protected:
    std::optional<quint16> hintParameter() const override;

private:
    void exchangeText(qint32 handle, const QByteArray &sent);
    void writeMemText(qint32 handle, const QByteArray &sent);
    void readMemText(qint32 handle);

    TKvTextType m_textType = mtText;
    TKvCommType m_commType = ctReadWrite;
    quint16 m_parameterNr = 256;
    quint16 m_textError = 0;
    quint16 m_numbered = 1;
    QString m_text;
};
