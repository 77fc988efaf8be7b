#pragma once

#include "access/busdefaults.h"
#include "gatewayserver.h"

#include <QHostAddress>
#include <QString>
#include <QStringList>

// What the kivo-gateway command line asks for.
struct GatewaySettings
{
    QHostAddress address = QHostAddress(QHostAddress::LocalHost);
    quint16 port = BusDefaults::GatewayPort;
    // The simulated bus image to serve; empty for the default driver.
    QString busFile;
    // A driver library to serve instead.
    QString driverLibrary;
    GatewayLimits limits;
    GatewayFaults faults;
};

struct GatewayCommandLine
{
    GatewaySettings settings;
    bool helpRequested = false;
    QString helpText;
    // Set when the command line is wrong.
    QString errorText;
};

// Reads arguments (the program name first).
GatewayCommandLine parseGatewayCommandLine(const QStringList &arguments);
