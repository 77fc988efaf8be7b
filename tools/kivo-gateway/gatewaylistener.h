#pragma once

#include <QHostAddress>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>

// The gateway's listening socket. It accepts connections itself so that a failed accept is
// seen: when the process runs out of descriptors the connection stays waiting in the queue
// and the socket stays readable, so accepting again at once would spin. Instead the listener
// stops watching the socket and tries again a little later.
class GatewayListener : public QObject
{
    Q_OBJECT

public:
    // How long accepting rests after it failed for want of descriptors or memory.
    static constexpr int RetryMs = 500;

    explicit GatewayListener(QObject *parent = nullptr);
    ~GatewayListener() override;

    // Listens on address (IPv4 or IPv6; Any takes both where the system can) and port, 0 for a
    // free one.
    bool listen(const QHostAddress &address, quint16 port);
    bool isListening() const { return m_descriptor >= 0; }
    QString errorString() const { return m_errorString; }
    QHostAddress serverAddress() const { return m_address; }
    quint16 serverPort() const { return m_port; }

Q_SIGNALS:
    // A new connection; the receiver owns the descriptor (non-blocking, closed on exec).
    void accepted(int descriptor);

private:
    void acceptWaiting();
    void pause(int error);
    void resume();
    bool fail(const QString &what);

    int m_descriptor = -1;
    // Children, so that they move with the listener to the thread that serves it.
    QSocketNotifier *m_notifier = nullptr;
    QTimer m_retry;
    // Set from a failed accept until the next connection is taken.
    bool m_acceptFailing = false;
    QHostAddress m_address;
    quint16 m_port = 0;
    QString m_errorString;
};
