/*
 * Implements the sources that address a module as a whole: their shared address hint, and
 * TKivoModule, which polls whether a module answers and keeps its identification. A poll first
 * refreshes the hint and checks whether the actual address moved; either marks the module as not
 * answered. While the module does not answer, the poll asks the standing enquiry. While it
 * answers, a standing read of parameter 0 checks that it is still there, and the enquiry is asked
 * again when that read fails.
 */
#include "bus/modulesource.h"

#include "access/kivosystem.h"
#include "access/systeminstance.h"
#include "bus/datalink.h"
#include "core/runstate.h"
#include "page/classinfo.h"

// --- TKivoModuleSourceBase ------------------------------------------------------------------

void TKivoModuleSourceBase::prepareForControl(const QString &hint)
{
    // Outside a running page the hint settings stay as they are.
    if (runState().pageRunning) {
        SetShowAddress(hint.isEmpty());
        ForgetShownAddress();
    }
    SetActualGroup(GroupAddress());
    SetActualStation(StationAddress());
}

QString TKivoModuleSourceBase::addressText(quint16 group, quint16 station,
                                           std::optional<quint16> parameter)
{
    // Upper-case hex without prefix or padding: 12 gives C, 300 gives 12C.
    const auto hex = [](quint16 n) { return QString::number(n, 16).toUpper(); };
    QString decimal = QStringLiteral("%1.%2").arg(group).arg(station);
    QString hexadecimal = hex(group) + u'.' + hex(station);
    if (parameter) {
        decimal += u'.' + QString::number(*parameter);
        hexadecimal += u'.' + hex(*parameter);
    }
    return QStringLiteral("Address: %1 ($ %2)").arg(decimal, hexadecimal);
}

quint32 TKivoModuleSourceBase::shownAddressDetail() const
{
    const std::optional<quint16> parameter = hintParameter();
    // Bit 16 marks that a parameter is named, so parameter 0 (0x10000) differs from no parameter
    // (0), and a change between them rebuilds the text.
    return parameter ? 0x10000u | *parameter : 0;
}

QString TKivoModuleSourceBase::buildAddressText() const
{
    return addressText(ActualGroup(), ActualStation(), hintParameter());
}

// --- TKivoModule ----------------------------------------------------------------------------

const ClassInfo &TKivoModule::staticClassInfo()
{
    static const ClassInfo info = ClassBuilder<TKivoModule, TKivoSource>("TKivoModule").build();
    return info;
}

TKivoModule::TKivoModule() = default;

void TKivoModule::Poll()
{
    const qint32 handle = openPortHandle();
    if (handle < 0)
        return;
    // Another module may answer at the new address: whatever it is, its identification has to
    // be asked for before the display shows it as present.
    const bool rebuilt = showAddressIfChanged();
    const bool moved = addressMoved();
    if (rebuilt || moved)
        SetErrorFlag(1);

    if (ErrorFlag() != 0) {
        SetErrorFlag(enquire(handle));
        // Reports when the module now answers, or when the address changed even if it still does
        // not answer; a silent module at an unchanged address reports nothing.
        if (ErrorFlag() == 0 || rebuilt || moved)
            NotifyLinks(TDataLink::ValueChanged, 0);
        return;
    }
    quint16 value = 0;
    // Starts at 1, so a call that leaves it untouched counts as failed.
    quint16 error = 1;
    KivoSystem()->KivoRamReadExList(handle, ActualGroup(), ActualStation(), 0, value, error);
    // Still present: no report, and the value read is not used.
    if (error == 0)
        return;
    // The first presence read only queues its request; the standing enquiry knows better
    // whether the module has gone.
    SetErrorFlag(enquire(handle));
    // Reports only when the module is gone; if the enquiry still answers, the error stays 0 and
    // nothing is reported.
    if (ErrorFlag() != 0)
        NotifyLinks(TDataLink::ValueChanged, 0);
}

void TKivoModule::EnquireNow()
{
    const qint32 handle = openPortHandle();
    if (handle >= 0) {
        QByteArray answer;
        quint16 error = 1;
        KivoSystem()->KivoEnquiryExDirekt(handle, ActualGroup(), ActualStation(), answer, error);
        if (error == 0)
            m_enquiryText = moduleText(answer);
    }
    // Reports even when the enquiry failed; the old identification text then stays.
    NotifyLinks(TDataLink::ValueChanged, 0);
}

quint16 TKivoModule::enquire(qint32 handle)
{
    QByteArray answer;
    quint16 error = 1;
    KivoSystem()->KivoEnquiryExList(handle, ActualGroup(), ActualStation(), answer, error);
    // On failure the previous identification text stays.
    if (error == 0)
        m_enquiryText = moduleText(answer);
    return error;
}

bool TKivoModule::addressMoved()
{
    if (m_polled && m_polledGroup == ActualGroup() && m_polledStation == ActualStation())
        return false;
    // The first poll only records the address. Later polls return true once for each change:
    // polled at 1.5, then at 1.6, gives true, and again at 1.6 gives false.
    const bool first = !m_polled;
    m_polled = true;
    m_polledGroup = ActualGroup();
    m_polledStation = ActualStation();
    return !first;
}
