#pragma once

#include "access/busdriver.h"
#include "access/net/frames.h"

#include <QByteArray>
#include <QList>
#include <array>
#include <optional>

// The gateway's side of the bus: the driver, the ports open in it under the gateway's bus
// handles 0 to 99, and the carrying out of one request frame.
//
// Every connection that opens a port name gets the handle under which it is already open, so
// several viewers share one driver port; the driver port closes when the last of them closes
// it or goes away. A connection may use only handles it opened itself.
class GatewayBus
{
public:
    static constexpr int HandleCount = 100;

    explicit GatewayBus(BusDriver &driver);

    // Carries out request, a complete request with a good checksum, for the connection owner
    // and returns the fields of its answer. Requests that cannot be carried out (unknown
    // handle, fields that are not numbers in range, no free handle) get the failure answer.
    QList<QByteArray> execute(const NetFrames::Frame &request, const void *owner);
    // Closes what owner still holds open.
    void release(const void *owner);
    // Ports open in the driver.
    int openPortCount() const;

private:
    struct Port
    {
        QByteArray name;
        qint32 driverHandle = -1;
        // One entry per opening.
        QList<const void *> owners;
    };

    struct RequestFields;

    QList<QByteArray> openBus(const RequestFields &fields, const void *owner);
    void closeBus(int handle, const void *owner);
    QList<QByteArray> carryOut(NetFrames::Command command, const RequestFields &fields,
                               qint32 driverHandle);

    BusDriver &m_driver;
    std::array<std::optional<Port>, HandleCount> m_ports;
};
