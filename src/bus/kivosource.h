#pragma once

#include "bus/busenums.h"
#include "bus/pollwatch.h"
#include "page/persistent.h"

#include <QList>
#include <QString>
#include <optional>

class QByteArray;
class TDataLink;
class TKivoBus;

// The base of every bus-bound data source: the object through which a control reads and
// writes one thing on the bus. It knows its own address, resolves it against the main address
// of its bus component (ActualGroup, ActualStation) and tells the control through its data
// links when the value or the answered state changes.
//
// A source is not a component: its control creates and owns it and publishes the address
// properties as its own. The bus component refers to its sources without owning them; either
// side clears the other's reference when it is destroyed.
class TKivoSource : public TPersistent
{
    PAGE_CLASS

public:
    TKivoSource();
    ~TKivoSource() override;
    TKivoSource(const TKivoSource &) = delete;
    TKivoSource &operator=(const TKivoSource &) = delete;

    // Detaches from the current bus and attaches to bus (nullptr: none).
    virtual void SetKivoBus(TKivoBus *bus);
    virtual qint32 GetValue() const;
    // The base only stores the value; parameter sources write it to the bus.
    virtual void SetValue(qint32 value);
    // One poll cycle's look at the bus; the base does nothing.
    virtual void Poll();
    // What the next poll waits for, as the last poll left the source (the base: anything).
    virtual PollWatch pollWatch() const;
    virtual void SetStationAddress(quint16 station);
    // The bus component's broadcast after a change of its main address or main memory type.
    virtual void MainChanged(MainChange change);

    void SetGroupAddress(quint16 group);
    void SetMainAddress(bool on);
    // Reports to every link in attachment order.
    void NotifyLinks(int kind, qint32 value);
    void AddLink(TDataLink *link);
    void RemoveLink(TDataLink *link);

    TKivoBus *KivoBus() const { return m_kivoBus; }
    bool MainAddress() const { return m_mainAddress; }
    quint16 GroupAddress() const { return m_groupAddress; }
    quint16 StationAddress() const { return m_stationAddress; }
    quint16 ActualGroup() const { return m_actualGroup; }
    void SetActualGroup(quint16 group)
    {
        m_actualGroup = group;
        requestPoll();
    }
    quint16 ActualStation() const { return m_actualStation; }
    void SetActualStation(quint16 station)
    {
        m_actualStation = station;
        requestPoll();
    }
    // 0: the last request was answered; anything else: not answered or failed.
    quint16 ErrorFlag() const { return m_errorFlag; }
    void SetErrorFlag(quint16 error)
    {
        m_errorFlag = error;
        requestPoll();
    }
    qint32 Value() const { return m_value; }
    // Sets the value without any bus traffic.
    void StoreValue(qint32 value)
    {
        m_value = value;
        requestPoll();
    }
    const QList<TDataLink *> &Links() const { return m_links; }

    // The address hint of a bound control. While ShowAddress is on, a poll that finds the
    // address changed rebuilds AddressText, sets AddressChanged and reports; the control takes
    // the text into its hint (takeAddressText), which clears AddressChanged.
    bool ShowAddress() const { return m_showAddress; }
    void SetShowAddress(bool on)
    {
        m_showAddress = on;
        requestPoll();
    }
    bool AddressChanged() const { return m_addressChanged; }
    void SetAddressChanged(bool changed) { m_addressChanged = changed; }
    QString AddressText() const { return m_addressText; }
    // Makes the next poll rebuild the address text whatever the address.
    void ForgetShownAddress();
    // The rebuilt address text, once; nothing when it has not changed. A report that brings
    // one is about the address only.
    std::optional<QString> takeAddressText();

protected:
    // Has the bus component poll the source in its next pass (in the pass running when the
    // source comes after the one being polled): for every change, made outside the source's own
    // poll, of what the poll reads or compares. Polls of unchanged sources are left out.
    void requestPoll();
    // A poll's own reading: the value and error word read, without a further poll.
    void storeReading(qint32 value, quint16 error)
    {
        m_value = value;
        m_errorFlag = error;
    }

    // Rebuilds the address text and reports when ShowAddress is on and the actual group and
    // station, or the detail the text names besides them, differ from those last shown; true
    // when it did.
    bool showAddressIfChanged();
    // What the address text names besides group and station (a memory type, a parameter), as
    // a number: a change rebuilds the text. The base names nothing.
    virtual quint32 shownAddressDetail() const { return 0; }
    virtual QString buildAddressText() const { return {}; }

    // The handle of the bus component's open port, or -1 when there is no bus, no open port or
    // no bus system.
    qint32 openPortHandle() const;
    void useBusMainAddress();
    void useOwnAddress();

private:
    friend class TKivoBus;
    friend class SourcePolling;

    quint16 m_errorFlag = 0;
    QList<TDataLink *> m_links;
    qint32 m_value = 0;
    bool m_mainAddress = false;
    quint16 m_groupAddress = 0;
    quint16 m_stationAddress = 1;
    quint16 m_actualGroup = 0;
    quint16 m_actualStation = 0;
    TKivoBus *m_kivoBus = nullptr;
    bool m_showAddress = false;
    bool m_addressChanged = false;
    bool m_addressShown = false;
    quint16 m_shownGroup = 0;
    quint16 m_shownStation = 0;
    quint32 m_shownDetail = 0;
    QString m_addressText;
    // The bus component's bookkeeping (SourcePolling): the place in attachment order and what
    // the source is filed under.
    quint64 m_pollOrder = 0;
    PollWatch m_pollWatch = PollWatch::nothing();
};

// Texts of the modules (identifications, memory texts) arrive as NUL-terminated 8-bit buffers.
QString moduleText(const QByteArray &buffer);
