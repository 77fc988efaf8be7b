#pragma once

#include "bus/kivosource.h"

#include <QByteArray>
#include <QString>
#include <optional>

// What the module, text and heat-meter sources share: they address a module as a whole, and
// the control shows that address as its hint ("Address: 1.12 ($ 1.C)").
class TKivoModuleSourceBase : public TKivoSource
{
public:
    // What a control does at Loaded: while a page runs, a control without a hint of its own
    // shows the address (a control with one keeps it); the actual address starts as the own
    // one until the bus component resolves it.
    void prepareForControl(const QString &hint);

    // "Address: 1.12 ($ 1.C)", with the parameter after the station when there is one.
    static QString addressText(quint16 group, quint16 station,
                               std::optional<quint16> parameter = std::nullopt);

protected:
    TKivoModuleSourceBase() = default;

    // The parameter the address text names after the station, if any.
    virtual std::optional<quint16> hintParameter() const { return std::nullopt; }

    quint32 shownAddressDetail() const override;
    QString buildAddressText() const override;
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
