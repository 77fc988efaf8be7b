/*
 * Moves a module text between this source and a bus station through the bus system's direct calls.
 * TransferText picks the route from the text type and the communication type: an exchange with the
 * module's text function, a word-by-word write of a memory text into consecutive parameters, or a
 * read of those words up to the first zero byte. Results land in m_text and m_textError; a
 * successful exchange or read notifies the links, while a write only updates the text. Poll only
 * refreshes the address hint, and only once the port is open.
 */
#include "bus/moduletext.h"

#include "access/kivosystem.h"
#include "access/systeminstance.h"
#include "bus/datalink.h"
#include "page/classinfo.h"

namespace {

// Memory texts end at the top of the parameter range rather than wrap round to parameter 0.
constexpr quint16 ErrorPastLastParameter = 1;

std::optional<quint16> textParameter(quint16 first, qsizetype word)
{
    // Summed in 64 bits so the sum can pass 0xFFFF: first 0xFFFE with word 3 gives 0x10001, which
    // is above the range, so nullopt.
    const qint64 parameter = qint64(first) + word;
    if (parameter > 0xFFFF)
        return std::nullopt;
    return quint16(parameter);
}

} // namespace

const ClassInfo &TKivoText::staticClassInfo()
{
    static const ClassInfo info = ClassBuilder<TKivoText, TKivoSource>("TKivoText").build();
    return info;
}

TKivoText::TKivoText() = default;

std::optional<quint16> TKivoText::hintParameter() const
{
    // Only a memory text has a parameter number for the hint.
    if (m_textType == mtMemText)
        return m_parameterNr;
    return std::nullopt;
}

void TKivoText::Poll()
{
    // A negative handle means the port is not open, so no hint is built.
    if (openPortHandle() < 0)
        return;
    showAddressIfChanged();
}

void TKivoText::TransferText(const QString &text)
{
    // A read-only source sends nothing, so the empty array leads into the reading branches below.
    const QByteArray sent =
        m_commType == ctRead ? QByteArray() : text.left(MaxTextLength).toLatin1();
    const qint32 handle = openPortHandle();
    if (handle < 0)
        return;
    // For a memory text, something to send means a write; otherwise a read, unless the source is
    // write-only, in which case nothing moves.
    if (m_textType == mtText)
        exchangeText(handle, sent);
    else if (!sent.isEmpty())
        writeMemText(handle, sent);
    else if (m_commType != ctWrite)
        readMemText(handle);
}

void TKivoText::exchangeText(qint32 handle, const QByteArray &sent)
{
    QByteArray received;
    qint32 receivedLength = 0;
    quint16 status2 = 0;
    KivoSystem()->KivoTextExDirekt(handle, ActualGroup(), ActualStation(), sent, -1, received,
                                   receivedLength, m_numbered != 0, m_textError, status2);
    // A write-only source ignores the answer, and on an error m_text keeps the last good text.
    if (m_textError != 0 || m_commType == ctWrite)
        return;
    m_text = moduleText(received.left(receivedLength));
    NotifyLinks(TDataLink::ValueChanged, 0);
}

void TKivoText::writeMemText(qint32 handle, const QByteArray &sent)
{
    TKivoSystemType &system = *KivoSystem();
    quint16 error = 0;
    // Two characters per word, rounded up: 5 characters take 3 words, and the third word holds the
    // fifth character over a zero low byte.
    const qsizetype words = (sent.size() + 1) / 2;
    for (qsizetype i = 0; i < words && error == 0; ++i) {
        const std::optional<quint16> parameter = textParameter(m_parameterNr, i);
        if (!parameter) {
            error = ErrorPastLastParameter;
            break;
        }
        // An odd length ends in a word whose low byte is the terminator.
        const quint8 high = quint8(sent.at(2 * i));
        const quint8 low = 2 * i + 1 < sent.size() ? quint8(sent.at(2 * i + 1)) : 0;
        system.KivoMemoryWriteDirekt(handle, ActualGroup(), ActualStation(), *parameter,
                                     quint16((high << 8) | low), error);
    }
    // After an even length the terminator is the high byte of the next word, whose low byte
    // belongs to nobody and is kept. A text of the full 40 words needs none: reading stops
    // there anyway, and the parameter behind it is not the text's to change.
    const std::optional<quint16> next = textParameter(m_parameterNr, words);
    if (error == 0 && sent.size() % 2 == 0 && words < MaxTextWords && next) {
        quint16 word = 0;
        system.KivoEEPromReadDirekt(handle, ActualGroup(), ActualStation(), *next, word, error);
        if (error == 0)
            system.KivoMemoryWriteDirekt(handle, ActualGroup(), ActualStation(), *next,
                                         word & 0x00FF, error);
    }
    // Holds the error of the first failing call, or ErrorPastLastParameter when the text would run
    // past parameter 0xFFFF; m_text changes only on success.
    m_textError = error;
    if (error == 0)
        m_text = QString::fromLatin1(sent);
}

void TKivoText::readMemText(qint32 handle)
{
    TKivoSystemType &system = *KivoSystem();
    QByteArray result;
    quint16 error = 0;
    // Reads at most 40 words and stops at the first error or zero byte; words 0x4142 and 0x4300
    // give "ABC".
    for (qsizetype i = 0; i < MaxTextWords; ++i) {
        const std::optional<quint16> parameter = textParameter(m_parameterNr, i);
        if (!parameter)
            break;
        quint16 word = 0;
        system.KivoEEPromReadDirekt(handle, ActualGroup(), ActualStation(), *parameter, word,
                                    error);
        const char high = char(word >> 8);
        const char low = char(word & 0xFF);
        if (error != 0 || high == 0)
            break;
        result += high;
        if (low == 0)
            break;
        result += low;
    }
    m_textError = error;
    // A failed read keeps the last good text and notifies no one.
    if (error != 0)
        return;
    m_text = QString::fromLatin1(result);
    NotifyLinks(TDataLink::ValueChanged, 0);
}
