/*
 * Polls a heat meter through its module. While the meter type is known, each cycle reads the
 * meter's standing telegram with KivoTextReadExList and turns it into the text of the chosen
 * quantity. While the type is still hmtQ41, the module is instead asked directly for an 820 and
 * then an 840 telegram to settle the type. Decoded texts are cached together with the telegram,
 * meter type and decimal separator they came from, so an unchanged telegram is not decoded again.
 * show is the only place that changes DisplayText and notifies the links.
 */
#include "bus/heatsource.h"

#include "access/kivosystem.h"
#include "access/systeminstance.h"
#include "bus/datalink.h"
#include "page/classinfo.h"

#include <QLocale>

namespace {

quint16 meterTextNumber(TKvHeatMeterType type)
{
    return type == hmt840 ? TKivoSystemType::MeterType840 : TKivoSystemType::MeterType820;
}

int recordKind(TKvHeatMeterType type)
{
    return type == hmt840 ? HeatRecordKind840 : HeatRecordKind820;
}

int recordLength(TKvHeatMeterType type)
{
    return type == hmt840 ? HeatRecordLength840 : HeatRecordLength820;
}

} // namespace

const ClassInfo &TKivoHeat::staticClassInfo()
{
    static const ClassInfo info = ClassBuilder<TKivoHeat, TKivoSource>("TKivoHeat").build();
    return info;
}

TKivoHeat::TKivoHeat() = default;

void TKivoHeat::Poll()
{
    if (openPortHandle() < 0)
        return;
    showAddressIfChanged();
    ReadMeter();
}

void TKivoHeat::ReadMeter()
{
    const qint32 handle = openPortHandle();
    if (handle < 0)
        return;
    // hmtQ41 means the type is not settled yet. Detection may change m_heatMeterType, and the
    // telegram is then read from the next call on.
    if (m_heatMeterType == hmtQ41)
        detectMeterType(handle);
    else
        readTelegram(handle);
}

void TKivoHeat::RefreshMeter()
{
    const qint32 handle = openPortHandle();
    if (handle < 0)
        return;
    // The write is skipped while the type is undetected, and only detectMeterType runs.
    if (m_heatMeterType != hmtQ41)
        KivoSystem()->KivoTextWriteExList(handle, ActualGroup(), ActualStation(),
                                          meterTextNumber(m_heatMeterType), m_textError);
    ReadMeter();
}

void TKivoHeat::readTelegram(qint32 handle)
{
    const bool wasError = m_textError != 0;
    QByteArray telegram;
    KivoSystem()->KivoTextReadExList(handle, ActualGroup(), ActualStation(),
                                     meterTextNumber(m_heatMeterType), telegram, m_textError);
    // Only the change between answered and unanswered counts, so a move from one non-zero error
    // code to another is not reported as a change.
    const bool errorChanged = wasError != (m_textError != 0);
    // A telegram of any other length than its kind's, for example 66 bytes from an 820 meter,
    // shows Silent just like a failed read.
    if (m_textError != 0 || telegram.size() != recordLength(m_heatMeterType)) {
        show(QString::fromLatin1(SilentText), errorChanged);
        return;
    }
    const QString separator = QLocale().decimalPoint();
    // A new locale separator alone also formats the texts again, even when the telegram is the
    // same.
    if (telegram != m_textsTelegram || m_heatMeterType != m_textsMeterType ||
        separator != m_textsSeparator || m_textsTelegram.isEmpty()) {
        m_texts =
            formatHeatRecord(DecodeHeatRecord(recordKind(m_heatMeterType), telegram), separator);
        m_textsTelegram = telegram;
        m_textsMeterType = m_heatMeterType;
        m_textsSeparator = separator;
    }
    show(m_texts.text(m_heatDataType), errorChanged);
}

void TKivoHeat::show(const QString &text, bool errorChanged)
{
    // A change of the answered state alone is reported too: the control shows it in its
    // background.
    if (text == m_displayText && !errorChanged)
        return;
    m_displayText = text;
    NotifyLinks(TDataLink::ValueChanged, 0);
}

void TKivoHeat::detectMeterType(qint32 handle)
{
    TKivoSystemType &system = *KivoSystem();
    QByteArray answer;
    qint32 answerLength = 0;
    quint16 error = 1;
    quint16 status2 = 0;
    system.KivoTextExDirekt(handle, ActualGroup(), ActualStation(), QByteArray(), -1, answer,
                            answerLength, false, error, status2);
    // An error-free answer to this first request settles detection for this call. Only a 67-byte
    // answer sets hmt820; any other length returns without asking for the 840 telegram.
    if (error == 0) {
        if (answerLength == HeatRecordLength820)
            m_heatMeterType = hmt820;
        return;
    }
    // A single-byte request is sent only after the first request failed. A 75-byte error-free
    // answer makes the meter hmt840; otherwise the type stays hmtQ41, and the next ReadMeter tries
    // both requests again.
    system.KivoTextExDirekt(handle, ActualGroup(), ActualStation(), QByteArray(1, '\x01'), -1,
                            answer, answerLength, false, error, status2);
    if (error == 0 && answerLength == HeatRecordLength840)
        m_heatMeterType = hmt840;
}
