/*
 * Implements bus parameters that read and write one numbered word of a module's RAM or EEPROM. A
 * shared base handles polling, change reporting and the choice of memory type, and 16-bit and
 * 32-bit variants differ in how they read and write. A radio variant adds a value range. The base
 * follows the bus's main memory type through MainChanged and its own MainMemType flag, keeping the
 * memory type in use apart from the one set on the parameter. Polls go through the bus system's
 * remembered reads and notify the links only when the value or the answered state changed.
 */
#include "bus/kivoparam.h"

#include "access/kivosystem.h"
#include "access/systeminstance.h"
#include "bus/datalink.h"
#include "bus/kivobus.h"
#include "page/classinfo.h"

namespace {

// One property table for every parameter class. T supplies the getters and setters, and the
// defaults are RAM, read-write and parameter 1.
template<class T> ClassInfo paramClassInfo(const char *name)
{
    return ClassBuilder<T, TKivoParamBase>(name)
        .enumeration("MemoryType", memoryTypeEnum(), &T::MemoryType, &T::SetMemoryType, mtRam)
        .enumeration("CommType", commTypeEnum(), &T::CommType, &T::SetCommType, ctReadWrite)
        .boolean("MainMemType", &T::MainMemType, &T::SetMainMemType, false)
        .integer("ParameterNr", &T::ParameterNr, &T::SetParameterNr, 1)
        .string("ParamMaskStr", &T::GetParamMaskStr, &T::SetParamMaskStr)
        .build();
}

} // namespace

// --- TKivoParamBase -------------------------------------------------------------------------

TKivoParamBase::TKivoParamBase(qint32 lastValue)
    : m_lastValue(lastValue)
{}

void TKivoParamBase::SetKivoBus(TKivoBus *bus)
{
    TKivoSource::SetKivoBus(bus);
    // After attaching, a bus whose main address is on also overrides this parameter's address.
    if (bus && bus->MainAddress())
        useBusMainAddress();
}

void TKivoParamBase::MainChanged(MainChange change)
{
    TKivoSource::MainChanged(change);
    const TKivoBus *bus = KivoBus();
    if (!bus)
        return;
    switch (change) {
    case MainChange::MemTypeOn:
        // When the bus turns its main memory type on, that type is used whatever this parameter's
        // own flag says.
        useBusMainMemoryType();
        break;
    case MainChange::MemTypeOff:
        // When the bus turns it off, a parameter with its own MainMemType flag keeps the bus's
        // type, and any other parameter goes back to its own memory type. A poll is requested in
        // both cases.
        if (m_mainMemType)
            useBusMainMemoryType();
        else
            m_actualMemoryType = m_memoryType;
        requestPoll();
        break;
    case MainChange::MemoryTypeMoved:
        // A moved main memory type reaches this parameter only when the bus or the parameter has
        // MainMemType on.
        if (bus->MainMemType() || m_mainMemType)
            useBusMainMemoryType();
        break;
    default:
        break;
    }
}

void TKivoParamBase::SetMemoryType(TKvMemoryType type)
{
    m_memoryType = type;
    // The new type takes effect only unless both the parameter and the bus have MainMemType on, in
    // which case the bus's type stays. A poll is requested either way.
    if (!(m_mainMemType && KivoBus() && KivoBus()->MainMemType()))
        m_actualMemoryType = type;
    requestPoll();
}

void TKivoParamBase::SetMainMemType(bool on)
{
    if (on == m_mainMemType)
        return;
    // Turning the flag on takes the bus's type at once if attached. Turning it off returns to the
    // own type only when no bus imposes its main memory type.
    if (on) {
        if (KivoBus())
            useBusMainMemoryType();
    } else if (!KivoBus() || !KivoBus()->MainMemType()) {
        m_actualMemoryType = m_memoryType;
        requestPoll();
    }
    m_mainMemType = on;
}

void TKivoParamBase::Poll()
{
    const qint32 handle = openPortHandle();
    if (handle < 0)
        return;
    showAddressIfChanged();
    // A write-only parameter is never read here, but its address text is still kept current.
    if (m_commType == ctWrite)
        return;
    const bool wasError = ErrorFlag() != 0;
    quint16 error = 1;
    const qint32 value = readStanding(*KivoSystem(), handle, error);
    storeReading(value, error);
    reportChange(wasError);
}

PollWatch TKivoParamBase::pollWatch() const
{
    if (m_commType == ctWrite)
        return PollWatch::nothing();
    // Write-only parameters watch nothing. Before the first remembered read gives m_readRef a
    // generation, the parameter polls every cycle; after that it polls only when the journal entry
    // for its remembered record changes.
    if (m_readRef.generation == 0)
        return PollWatch::everyCycle();
    return PollWatch::record(m_readRef.handle,
                             RefreshJournal::tag(m_readRef.eeprom, m_readRef.key));
}

void TKivoParamBase::ReadNow()
{
    const qint32 handle = openPortHandle();
    if (handle < 0 || m_commType == ctWrite)
        return;
    const bool wasError = ErrorFlag() != 0;
    quint16 error = 1;
    // This reads the module directly instead of through the remembered read, and it sets the error
    // flag and value itself rather than through storeReading.
    const qint32 value = readDirect(*KivoSystem(), handle, error);
    SetErrorFlag(error);
    StoreValue(value);
    reportChange(wasError);
}

void TKivoParamBase::reportChange(bool wasError)
{
    // A report is skipped only after the first one, and only when the value and the answered state
    // (zero or non-zero error flag) are both unchanged.
    if (m_reported && Value() == m_lastValue && wasError == (ErrorFlag() != 0))
        return;
    m_reported = true;
    m_lastValue = Value();
    NotifyLinks(TDataLink::ValueChanged, Value());
}

quint32 TKivoParamBase::readRemembered(TKivoSystemType &system, qint32 handle, bool read32,
                                       quint16 &error)
{
    quint32 value = 0;
    // m_readRef goes with the call and is what pollWatch looks at afterwards. read32 selects the
    // 32-bit form.
    system.KivoParamReadExList(m_readRef, eeprom(), handle, ActualGroup(), ActualStation(),
                               m_parameterNr, read32, value, error);
    return value;
}

QString TKivoParamBase::buildAddressText() const
{
    // "Address: R 1.12.300 ($ 1.C.12C.FFFF)"
    const auto hex = [](quint16 n) { return QString::number(n, 16).toUpper(); };
    const QString mask = GetParamMaskStr();
    return QStringLiteral("Address: %1 %2.%3.%4 ($ %5.%6.%7%8)")
        .arg(QLatin1Char(eeprom() ? 'P' : 'R'))
        .arg(ActualGroup())
        .arg(ActualStation())
        .arg(m_parameterNr)
        .arg(hex(ActualGroup()), hex(ActualStation()), hex(m_parameterNr),
             mask.isEmpty() ? QString() : QLatin1Char('.') + mask);
}

void TKivoParamBase::useBusMainMemoryType()
{
    // This dereferences the bus, so every caller checks KivoBus() first.
    m_actualMemoryType = KivoBus()->MainMemoryType();
    requestPoll();
}

// --- TKivoParam -----------------------------------------------------------------------------

const ClassInfo &TKivoParam::staticClassInfo()
{
    static const ClassInfo info = paramClassInfo<TKivoParam>("TKivoParam");
    return info;
}

// The first poll reports anyway; 0x0FFFFFFF also keeps LastValue apart from any 16-bit value.
TKivoParam::TKivoParam()
    : TKivoParamBase(0x0FFFFFFF)
    , m_mask(std::make_unique<TParamMask>())
{
    // The full 16-bit mask makes a write-only write replace the whole word.
    m_mask->SetMaskStr(QStringLiteral("$FFFF"));
}

TKivoParam::~TKivoParam() = default;

void TKivoParam::SetValue(qint32 value)
{
    // A read-only parameter never writes. The value only becomes LastValue and a poll runs, so
    // that poll reports when the module's word differs from the value or the answered state
    // changed.
    if (CommType() == ctRead) {
        setLastValue(value);
        Poll();
        return;
    }
    const qint32 handle = openPortHandle();
    // With no open port, the value is only stored, and the error flag is left as it is.
    if (handle < 0) {
        StoreValue(value);
        return;
    }
    TKivoSystemType &system = *KivoSystem();
    quint16 error = 1;
    // A write-only parameter is never polled: its merges and writes are the only news of
    // whether the module answers, and the links hear of a change as they would from a read.
    const bool wasError = ErrorFlag() != 0;
    const auto reportAnswered = [this, wasError] {
        if (CommType() == ctWrite && (ErrorFlag() != 0) != wasError)
            NotifyLinks(TDataLink::ValueChanged, Value());
    };
    // Only a write-only parameter merges: masked bits come from value, and the others from the
    // module's current word. For example, mask 0x00FF, value 0x1234 and current word 0xABCD give
    // 0x0034 | 0xAB00 = 0xAB34. Read-write parameters write the value unmasked.
    if (CommType() == ctWrite) {
        quint16 current = 0;
        if (eeprom())
            system.KivoEEPromReadDirektExList(handle, ActualGroup(), ActualStation(), ParameterNr(),
                                              current, error);
        else
            system.KivoRamReadDirektExList(handle, ActualGroup(), ActualStation(), ParameterNr(),
                                           current, error);
        SetErrorFlag(error);
        if (error != 0) {
            reportAnswered();
            return;
        }
        const quint16 bits = m_mask->GetBits();
        value = (value & bits) | (current & quint16(~bits));
    }
    // LastValue takes the written value before the write, so the next poll reports only a
    // difference from it.
    setLastValue(value);
    StoreValue(value);
    if (eeprom())
        system.KivoMemoryWriteExList(handle, ActualGroup(), ActualStation(), ParameterNr(),
                                     quint16(value), error);
    else
        system.KivoRamWriteExList(handle, ActualGroup(), ActualStation(), ParameterNr(),
                                  quint16(value), error);
    SetErrorFlag(error);
    reportAnswered();
}

QString TKivoParam::ReadMemText()
{
    const qint32 handle = openPortHandle();
    // The result is Silent with no open port or no answer; otherwise it is both memory texts
    // joined by CR LF.
    if (handle < 0)
        return QStringLiteral("Silent");
    QByteArray text1;
    QByteArray text2;
    quint16 error = 1;
    KivoSystem()->KivoMemTextExDirekt(handle, ActualGroup(), ActualStation(), ParameterNr(), text1,
                                      text2, error);
    if (error != 0)
        return QStringLiteral("Silent");
    return moduleText(text1) + QStringLiteral("\r\n") + moduleText(text2);
}

QString TKivoParam::GetParamMaskStr() const
{
    return m_mask ? m_mask->GetMaskStr() : QString();
}

void TKivoParam::SetParamMaskStr(const QString &text)
{
    if (!m_mask)
        m_mask = std::make_unique<TParamMask>();
    // Text beyond MaxTextLength is cut before it reaches the mask, and the stored value is then
    // reset to 0.
    m_mask->SetMaskStr(text.left(TParamMask::MaxTextLength));
    StoreValue(0);
}

qint32 TKivoParam::readStanding(TKivoSystemType &system, qint32 handle, quint16 &error)
{
    // The remembered 16-bit read is narrowed to quint16, so the value lies in 0 to 65535 and is
    // never negative.
    return quint16(readRemembered(system, handle, false, error));
}

qint32 TKivoParam::readDirect(TKivoSystemType &system, qint32 handle, quint16 &error)
{
    quint16 value = 0;
    if (eeprom())
        system.KivoEEPromReadDirektExList(handle, ActualGroup(), ActualStation(), ParameterNr(),
                                          value, error);
    else
        system.KivoRamReadDirektExList(handle, ActualGroup(), ActualStation(), ParameterNr(), value,
                                       error);
    return value;
}

// --- TKivoParam32 ---------------------------------------------------------------------------

const ClassInfo &TKivoParam32::staticClassInfo()
{
    static const ClassInfo info = paramClassInfo<TKivoParam32>("TKivoParam32");
    return info;
}

TKivoParam32::TKivoParam32()
    : TKivoParamBase(-15)
    , m_mask(std::make_unique<TParamMask32>())
{
    m_mask->SetMaskStr(QStringLiteral("$FFFFFFFF"));
}

TKivoParam32::~TKivoParam32() = default;

void TKivoParam32::SetValue(qint32 value)
{
    const qint32 handle = openPortHandle();
    // Unlike TKivoParam, a read-only 32-bit parameter does not poll here, leaves LastValue as it
    // is, and merges no mask. StoreValue runs after the write in every case, so Value ends up as
    // the given value.
    if (CommType() != ctRead && handle >= 0) {
        setLastValue(value);
        StoreValue(value);
        quint16 error = 1;
        if (eeprom())
            KivoSystem()->KivoMemoryWrite32ExList(handle, ActualGroup(), ActualStation(),
                                                  ParameterNr(), quint32(value), error);
        else
            KivoSystem()->KivoRamWrite32ExList(handle, ActualGroup(), ActualStation(),
                                               ParameterNr(), quint32(value), error);
        SetErrorFlag(error);
    }
    StoreValue(value);
}

QString TKivoParam32::GetParamMaskStr() const
{
    return m_mask ? m_mask->GetMaskStr() : QString();
}

void TKivoParam32::SetParamMaskStr(const QString &text)
{
    if (!m_mask)
        m_mask = std::make_unique<TParamMask32>();
    m_mask->SetMaskStr(text.left(TParamMask32::MaxTextLength));
    StoreValue(0);
}

qint32 TKivoParam32::readStanding(TKivoSystemType &system, qint32 handle, quint16 &error)
{
    // The full 32-bit remembered word is taken as a signed value.
    return qint32(readRemembered(system, handle, true, error));
}

qint32 TKivoParam32::readDirect(TKivoSystemType &system, qint32 handle, quint16 &error)
{
    quint32 value = 0;
    if (eeprom())
        system.KivoEEPromRead32DirektExList(handle, ActualGroup(), ActualStation(), ParameterNr(),
                                            value, error);
    else
        system.KivoRamRead32DirektExList(handle, ActualGroup(), ActualStation(), ParameterNr(),
                                         value, error);
    return qint32(value);
}

// --- TRadioParam ----------------------------------------------------------------------------

const ClassInfo &TRadioParam::staticClassInfo()
{
    static const ClassInfo info =
        ClassBuilder<TRadioParam, TKivoParam>("TRadioParam")
            .string("MaskValueStr", &TRadioParam::MaskValueStr, &TRadioParam::SetMaskValueStr)
            .build();
    return info;
}

namespace {

// A bound of a radio item's range: an integer that a 16-bit word holds, unsigned or signed.
// Anything wider would be cut to a different value.
bool toRangeBound(const QString &text, qint32 &value)
{
    // The range -32768 through 65535 is accepted. For example, "-1" and "65535" both pass, and
    // both become 0xFFFF once cast to quint16.
    return tryStrToInt(text, value) && value >= -0x8000 && value <= 0xFFFF;
}

} // namespace

void TRadioParam::SetMaskValueStr(const QString &text)
{
    QString cleaned = text.left(MaxTextLength);
    cleaned.remove(u' ');
    const qsizetype hyphen = cleaned.indexOf(u'-');
    qint32 low = 0;
    qint32 high = 0;
    // Spaces are removed after the cut to MaxTextLength. The text before the first hyphen is the
    // low bound, and the text after it is the high bound; without a hyphen, high equals low. For
    // example, "10 - 20" becomes "10-20", with low 10 and high 20.
    if (!toRangeBound(cleaned.left(hyphen < 0 ? cleaned.size() : hyphen), low))
        throw EMaskValueStr(QStringLiteral("Illegal MaskValueStr"));
    high = low;
    if (hyphen >= 0 && !toRangeBound(cleaned.mid(hyphen + 1), high))
        throw EMaskValueStr(QStringLiteral("Illegal MaskValueStr"));
    // The members change only after both bounds passed, so a text that throws leaves the previous
    // range in place.
    m_maskValueStr = cleaned;
    m_lowValue = quint16(low);
    m_highValue = quint16(high);
}
