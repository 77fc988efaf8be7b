#pragma once

#include "access/kivosystem.h"
#include "access/simulatedbus.h"
#include "boundcontrols.h"
#include "support/livepage.h"

#include <QJsonObject>
#include <QStringList>
#include <memory>

// The bus image of tests/data/bus/model/plant.json: module 0.1 with RAM 10 = 1234, 11 = 0,
// 30 = 0x1234, 20/21 = 100000 and 40/41 = -15 as 32-bit values, EEPROM 300 = 0x1234, 301 = 7
// and the memory texts of RAM 10; module 0.3 with RAM 10 = 555; module 2.5 silent.
QJsonObject plantImage();

// A page read from its text form with the bus and test classes; messages collects what the
// reader reports.
std::unique_ptr<TComponent> readTestPage(const char *text, QStringList *messages = nullptr);

template<class T> T *findIn(const TComponent &root, const char *name)
{
    return dynamic_cast<T *>(root.FindComponent(QString::fromLatin1(name)));
}

// A parameter source on bus with a link that records every report.
template<class Param> struct Watched
{
    Param param;
    TDataLink link;
    QList<LinkReport> reports;

    Watched(TKivoBus *bus, quint16 group, quint16 station, quint16 parameter)
    {
        param.SetGroupAddress(group);
        param.SetStationAddress(station);
        param.SetParameterNr(parameter);
        param.SetKivoBus(bus);
        link.SetSource(&param);
        link.OnChange = [this](TDataLink *) { reports.append({param.Value(), param.ErrorFlag()}); };
    }
};
