#pragma once

#include "bus/heatrecord.h"
#include "bus/moduleenums.h"
#include "bus/modulesource.h"

// A heat meter behind a module: every poll reads the meter's standing telegram (820 or 840)
// and keeps the text of one quantity in DisplayText, "Silent" while no telegram of the right
// length arrives. A meter of type hmtQ41 is not known yet: each poll asks the module for both
// telegrams at once until one of the right length answers, and the meter keeps that type.
class TKivoHeat : public TKivoModuleSourceBase
{
    PAGE_CLASS

public:
    static constexpr const char *SilentText = "Silent";

    TKivoHeat();

    void Poll() override;
    // Looks at the standing telegram (or detects the meter type) and reports a changed text.
    void ReadMeter();
    // Makes the module fetch the meter's telegram again at once, then ReadMeter.
    void RefreshMeter();

    TKvHeatMeterType HeatMeterType() const { return m_heatMeterType; }
    void SetHeatMeterType(TKvHeatMeterType type) { m_heatMeterType = type; }
    TKvHeatDataType HeatDataType() const { return m_heatDataType; }
    void SetHeatDataType(TKvHeatDataType type) { m_heatDataType = type; }
    QString DisplayText() const { return m_displayText; }
    quint16 TextError() const { return m_textError; }
    // The nine values of the last telegram.
    const HeatTexts &Texts() const { return m_texts; }

private:
    void readTelegram(qint32 handle);
    void detectMeterType(qint32 handle);
    void show(const QString &text, bool errorChanged);

    TKvHeatMeterType m_heatMeterType = hmt820;
    TKvHeatDataType m_heatDataType = TKvHeatDataType::Energy;
    QString m_displayText;
    quint16 m_textError = 0;
    HeatTexts m_texts;
    // What m_texts were made from: a meter's telegram seldom changes from one poll to the next,
    // and making the texts costs more than the rest of a page's poll.
    QByteArray m_textsTelegram;
    TKvHeatMeterType m_textsMeterType = hmt820;
    QString m_textsSeparator;
};
