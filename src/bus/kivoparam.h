#pragma once

#include "access/kivosystem.h"
#include "bus/busenums.h"
#include "bus/kivosource.h"
#include "bus/parammask.h"

#include <memory>

class TKivoSystemType;

// What the 16- and 32-bit parameter sources share: the parameter address with its memory type
// (resolved against the bus component's main memory type), the standing read in every poll
// cycle with change reports, and the address text a control shows as its hint.
//
// A parameter reports to its links when the value read differs from the value last reported,
// when the answered state changes, and always on its first report.
class TKivoParamBase : public TKivoSource
{
public:
    void SetKivoBus(TKivoBus *bus) override;
    void Poll() override;
    // While the standing record is found: its refresh. A write-only parameter reads nothing.
    PollWatch pollWatch() const override;
    void MainChanged(MainChange change) override;

    // Reads the parameter at once (for a double click) and reports a change. Write-only
    // parameters are never read.
    void ReadNow();

    TKvMemoryType MemoryType() const { return m_memoryType; }
    void SetMemoryType(TKvMemoryType type);
    bool MainMemType() const { return m_mainMemType; }
    void SetMainMemType(bool on);
    TKvMemoryType ActualMemoryType() const { return m_actualMemoryType; }
    void SetActualMemoryType(TKvMemoryType type)
    {
        m_actualMemoryType = type;
        requestPoll();
    }
    TKvCommType CommType() const { return m_commType; }
    void SetCommType(TKvCommType type)
    {
        m_commType = type;
        requestPoll();
    }
    quint16 ParameterNr() const { return m_parameterNr; }
    void SetParameterNr(quint16 parameter)
    {
        m_parameterNr = parameter;
        requestPoll();
    }

    virtual QString GetParamMaskStr() const = 0;
    // Cuts text to 15 characters and gives it to the mask (which may refuse it); Value := 0.
    virtual void SetParamMaskStr(const QString &text) = 0;

    qint32 LastValue() const { return m_lastValue; }

protected:
    explicit TKivoParamBase(qint32 lastValue);

    // The standing read of the actual address: the last stored answer and its error word.
    virtual qint32 readStanding(TKivoSystemType &system, qint32 handle, quint16 &error) = 0;
    // The immediate read of the actual address.
    virtual qint32 readDirect(TKivoSystemType &system, qint32 handle, quint16 &error) = 0;

    // Reports Value when it, or the answered state since wasError, changed.
    void reportChange(bool wasError);
    void setLastValue(qint32 value)
    {
        m_lastValue = value;
        requestPoll();
    }
    bool eeprom() const { return m_actualMemoryType == mtEEprom; }
    // The standing read of the actual address, straight from its record while the bus system's
    // request lists keep their shape.
    quint32 readRemembered(TKivoSystemType &system, qint32 handle, bool read32, quint16 &error);

    // "Address: R 1.12.300 ($ 1.C.12C.FFFF)", rebuilt when the actual memory type changes too.
    quint32 shownAddressDetail() const override { return quint32(m_actualMemoryType); }
    QString buildAddressText() const override;

private:
    void useBusMainMemoryType();

    TKvMemoryType m_memoryType = mtRam;
    TKvCommType m_commType = ctReadWrite;
    TKvMemoryType m_actualMemoryType = mtRam;
    bool m_mainMemType = false;
    qint32 m_lastValue;
    // No report has gone out yet: the first poll reports whatever it reads.
    bool m_reported = false;
    TStandingReadRef m_readRef;
    quint16 m_parameterNr = 1;
};

// A 16-bit parameter. Values read are taken as unsigned (0-65535); writes send the low 16
// bits.
class TKivoParam : public TKivoParamBase
{
    PAGE_CLASS

public:
    TKivoParam();
    ~TKivoParam() override;

    // ctRead: nothing is written, the next report brings the module's value back. ctWrite:
    // the value is merged into the masked field of the word the module holds now (dropped when
    // that word cannot be read), and a change of the answered state is reported to the links.
    // ctReadWrite: written as it is.
    void SetValue(qint32 value) override;

    // The parameter's two memory texts joined by CR LF, or "Silent".
    QString ReadMemText();

    TParamMask *Mask() const { return m_mask.get(); }
    QString GetParamMaskStr() const override;
    void SetParamMaskStr(const QString &text) override;

protected:
    qint32 readStanding(TKivoSystemType &system, qint32 handle, quint16 &error) override;
    qint32 readDirect(TKivoSystemType &system, qint32 handle, quint16 &error) override;

private:
    std::unique_ptr<TParamMask> m_mask;
};

// A 32-bit parameter: the parameter in the high word and the following one in the low word.
class TKivoParam32 : public TKivoParamBase
{
    PAGE_CLASS

public:
    TKivoParam32();
    ~TKivoParam32() override;

    // Written as it is unless ctRead; there is no merge and no read-back.
    void SetValue(qint32 value) override;

    TParamMask32 *Mask() const { return m_mask.get(); }
    QString GetParamMaskStr() const override;
    void SetParamMaskStr(const QString &text) override;

protected:
    qint32 readStanding(TKivoSystemType &system, qint32 handle, quint16 &error) override;
    qint32 readDirect(TKivoSystemType &system, qint32 handle, quint16 &error) override;

private:
    std::unique_ptr<TParamMask32> m_mask;
};

// The parameter of a radio item, with the range of values that selects the item: "n" gives
// n..n, "n-m" gives n..m.
class TRadioParam : public TKivoParam
{
    PAGE_CLASS

public:
    static constexpr int MaxTextLength = 15;

    QString MaskValueStr() const { return m_maskValueStr; }
    // Cuts to 15 characters and removes every space. Throws EMaskValueStr("Illegal
    // MaskValueStr") for a text whose parts are not integers a 16-bit word holds (0..65535,
    // or -32768..-1 for a signed word); the old range and text stay.
    void SetMaskValueStr(const QString &text);
    quint16 LowValue() const { return m_lowValue; }
    quint16 HighValue() const { return m_highValue; }

private:
    QString m_maskValueStr;
    quint16 m_lowValue = 0;
    quint16 m_highValue = 0;
};
