#pragma once

#include "bus/kivosource.h"

#include <QByteArray>
#include <QString>
#include <optional>

// What the module, text and heat-meter sources share: they address a module as a whole, and
// the control shows that address as its hint. While ShowAddress is on, a poll that finds the
// actual address changed rebuilds AddressText, sets AddressChanged and reports; the control
// takes the text and clears AddressChanged.
class TKivoModuleSourceBase : public TKivoSource
{
public:
    bool ShowAddress() const { return m_showAddress; }
    void SetShowAddress(bool on) { m_showAddress = on; }
    bool AddressChanged() const { return m_addressChanged; }
    void SetAddressChanged(bool changed) { m_addressChanged = changed; }
    QString AddressText() const { return m_addressText; }
    // Makes the next poll rebuild the address text whatever the address.
    void ForgetShownAddress();

    // What a control does at Loaded: while a page runs, a control without a hint of its own
    // shows the address (a control with one keeps it); the actual address starts as the own
    // one until the bus component resolves it.
    void prepareForControl(const QString &hint);
    // The rebuilt address text, once, for the control's hint; nothing when it has not changed.
    // A report that brings one is about the address only.
    std::optional<QString> takeAddressText();

    // "Address: 1.12 ($ 1.C)", with the parameter after the station when there is one.
    static QString addressText(quint16 group, quint16 station,
                               std::optional<quint16> parameter = std::nullopt);

protected:
    TKivoModuleSourceBase() = default;

    // The parameter the address text names after the station, if any.
    virtual std::optional<quint16> hintParameter() const { return std::nullopt; }
    // Rebuilds the address text and reports when ShowAddress is on and the actual address
    // differs from the one last shown; true when it did.
    bool showAddressIfChanged();

private:
    bool m_showAddress = false;
    bool m_addressChanged = false;
    bool m_addressShown = false;
    quint16 m_shownGroup = 0;
    quint16 m_shownStation = 0;
    std::optional<quint16> m_shownParameter;
    QString m_addressText;
};

// A module as a whole: whether it answers, and its identification (the answer to the
// enquiry). While the module is silent every poll looks at the standing enquiry; while it
// answers, a standing read of parameter 0 checks that it is still there.
class TKivoModule : public TKivoModuleSourceBase
{
    PAGE_CLASS

public:
    TKivoModule();

    void Poll() override;
    // The enquiry at once (double click); reports in any case.
    void EnquireNow();

    QString EnquiryText() const { return m_enquiryText; }

private:
    // The standing enquiry; takes its answer when the module answers. Returns the error word.
    quint16 enquire(qint32 handle);
    // True when the actual address is not the one last polled.
    bool addressMoved();

    QString m_enquiryText;
    bool m_polled = false;
    quint16 m_polledGroup = 0;
    quint16 m_polledStation = 0;
};
