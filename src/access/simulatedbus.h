#pragma once

#include "access/busdefaults.h"
#include "access/busdriver.h"
#include "access/busimage.h"
#include "access/serialline.h"
#include "access/simulatedmodem.h"

#include <QDir>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <map>
#include <memory>
#include <optional>

// The default bus driver: modules simulated from a bus image (see BusImage for the format),
// so that pages, tools and tests run without a serial bus.
//
// The image is the file given to the constructor, else the file named by $KIVO_SIM (a relative
// name from the directory the driver was made in), else "bus.json" in the page directory. It is
// read at the first openPort, because the page directory is known only once a page is being opened.
// Without an image every module is silent; an image that cannot be read is reported through the
// message service and leaves every module silent.
//
// Ports "COM1" to "COM9" open (handle = the port number); a port that is already open or a
// name that is no serial port gives a negative code (OpenErrorNoSuchPort, OpenErrorPortInUse).
// An address without a module, or a silent module, answers nothing: the error word is
// ErrorNoAnswer. A transfer on a handle that is not open gives ErrorPortClosed.
//
// Each port has a modem for the raw characters of the modem dialogue: the image's modem for the
// port (see BusImage), else one that is always ready. Behind a modem of the image the modules
// answer only while it is connected. A modem whose setup names a device is a real one, reached
// through that serial device; a device that cannot be opened refuses the port
// (OpenErrorDevice).
class SimulatedBus : public BusDriver
{
public:
    static constexpr qint32 Version = 3000;
    static constexpr qint32 DefaultTimeOut = BusDefaults::TimeOutMs;
    static constexpr qint32 DefaultRepeats = 3;
    static constexpr qint32 OpenErrorNoSuchPort = -2;
    static constexpr qint32 OpenErrorPortInUse = -3;
    static constexpr qint32 OpenErrorDevice = -4;
    static constexpr quint16 ErrorNoAnswer = 1;
    static constexpr quint16 ErrorPortClosed = 2;

    // The image is looked up at the first opening ($KIVO_SIM, else bus.json in the page
    // directory).
    SimulatedBus();
    // The image is read from imagePath at the first opening.
    explicit SimulatedBus(const QString &imagePath);
    // The image is taken at once; an invalid one is reported and leaves every module silent.
    explicit SimulatedBus(const QJsonObject &image);

    // Reads an image now, replacing the current one. On failure the current image stays and
    // *errorText tells why.
    bool loadImageFile(const QString &path, QString *errorText = nullptr);
    bool loadImage(const QJsonObject &image, QString *errorText = nullptr);
    // The image in use; reading it settles the lazy look-up.
    BusImage &image();

    // Inspection and preparation for tests and tools. Reading a wave gives its value at the
    // current tick count; writing replaces any wave with the constant.
    quint16 ramValue(quint16 group, quint16 station, quint16 param);
    quint16 eepromValue(quint16 group, quint16 station, quint16 param);
    void setRamValue(quint16 group, quint16 station, quint16 param, quint16 value);
    void setEEPromValue(quint16 group, quint16 station, quint16 param, quint16 value);
    void setSilent(quint16 group, quint16 station, bool silent);
    // Bus transfers (reads, writes, enquiries, text exchanges) since construction or the last
    // reset, answered or not. Raw modem characters are not transfers.
    int transferCount() const { return m_transfers; }
    void resetTransferCount() { m_transfers = 0; }
    // The modem on an open port, or nullptr.
    const SimulatedModem *modem(qint32 handle) const;

    qint32 openPort(const QByteArray &portName, qint32 baud) override;
    void closePort(qint32 handle) override;
    void setTimeOut(qint32 handle, qint32 milliseconds) override;
    qint32 getTimeOut(qint32 handle) override;
    void textExchange(qint32 handle, quint16 group, quint16 station, const QByteArray &sendText,
                      QByteArray &received, bool option, quint16 &error, quint16 &status2) override;
    void ramRead(qint32 handle, quint16 group, quint16 station, quint16 param, quint16 &value,
                 quint16 &error) override;
    void eepromRead(qint32 handle, quint16 group, quint16 station, quint16 param, quint16 &value,
                    quint16 &error) override;
    void ramWrite(qint32 handle, quint16 group, quint16 station, quint16 param, quint16 value,
                  quint16 &error) override;
    void memoryWrite(qint32 handle, quint16 group, quint16 station, quint16 param, quint16 value,
                     quint16 &error) override;
    void memTextExchange(qint32 handle, quint16 group, quint16 station, quint16 param,
                         QByteArray &text1, QByteArray &text2, quint16 &error) override;
    void enquiry(qint32 handle, quint16 group, quint16 station, QByteArray &answer,
                 quint16 &error) override;
    qint32 version() override;
    qint32 showOpenError(qint32 code, qint32 flag) override;
    void setRepeats(qint32 handle, qint32 repeats) override;
    qint32 sendChar(qint32 handle, qint32 ch) override;
    qint32 sendString(qint32 handle, const QByteArray &data) override;
    qint32 charReceived(qint32 handle) override;
    qint32 getChar(qint32 handle, qint32 &status) override;
    void setCommFormat(qint32 handle, qint32 baud, qint32 bits, qint32 parity, qint32 stopCode,
                       qint32 flowCode) override;
    void setBusCommFormat(qint32 handle) override;
    // NoConnection on a handle that is not open, SilentModule for a module that gives no answer.
    BusCause lastCause() const override { return m_lastCause; }

private:
    struct Port
    {
        QByteArray name;
        qint32 busBaud = BusDefaults::BitRate;
        // The bit rate in force; the modem dialogue may switch away from the bus's own.
        qint32 baud = BusDefaults::BitRate;
        qint32 timeOut = DefaultTimeOut;
        qint32 repeats = DefaultRepeats;
        SimulatedModem modem;
        // The modules are reached through the modem's connection.
        bool behindModem = false;
        // A real modem's serial device; none for the simulated modem.
        std::unique_ptr<SerialLine> line;
    };

    void ensureImage();
    void reportImageError(const QString &source, const QString &errorText);
    Port *port(qint32 handle);
    // The module that answers on the port, or nullptr when the transfer goes unanswered. Counts
    // the transfer, and with bus timing spends the time of the request (and of the wait for a
    // missing answer).
    SimulatedModule *startTransfer(Port *port, quint16 group, quint16 station,
                                   int requestCharacters, quint16 &error);
    // With bus timing, spends the time of the module's answer.
    void finishTransfer(const Port &port, int answerCharacters);
    void spendCharacterTime(const Port &port, int characters);
    SimulatedModule &moduleForTest(quint16 group, quint16 station);
    void read(QMap<quint16, SimulatedValue> SimulatedModule::*memory, qint32 handle, quint16 group,
              quint16 station, quint16 param, quint16 &value, quint16 &error);
    void write(QMap<quint16, SimulatedValue> SimulatedModule::*memory, qint32 handle, quint16 group,
               quint16 station, quint16 param, quint16 value, quint16 &error);

    std::optional<QString> m_imagePath;
    // Where a relative $KIVO_SIM is looked up: the viewer changes into the page's directory
    // before the port opens.
    QString m_startDirectory = QDir::currentPath();
    bool m_imageSettled = false;
    BusImage m_image;
    std::map<qint32, Port> m_ports;
    QByteArray m_lastRefusedPort;
    QString m_lastDeviceError;
    int m_transfers = 0;
    BusCause m_lastCause = BusCause::None;
};
