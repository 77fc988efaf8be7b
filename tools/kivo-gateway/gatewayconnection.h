#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

class GatewayServer;

// One client of the gateway, served by a thread of its own with plain blocking waits: it greets,
// reads request frames, has the server answer each one and sends the answers, until the client
// goes, stays idle too long, leaves its answers unread, or the server stops it. Answering on the
// thread that read the request spares a hand-over between threads for every answer.
class GatewayConnection
{
public:
    // Takes descriptor, a connected non-blocking socket.
    GatewayConnection(GatewayServer &server, int descriptor, QString peer);
    // Stops the connection and waits for its thread.
    ~GatewayConnection();
    GatewayConnection(const GatewayConnection &) = delete;
    GatewayConnection &operator=(const GatewayConnection &) = delete;

    // Starts serving: the greeting goes out first.
    void start(const QByteArray &greeting, std::chrono::milliseconds idleTimeout,
               qint64 maxUnsentBytes);
    // Makes the thread end soon; callable from any thread.
    void stop();
    // The thread has closed the connection and released what the client held.
    bool finished() const { return m_finished.load(); }
    const QString &peer() const { return m_peer; }
    // Bytes of answers not sent yet.
    qint64 unsentBytes() const { return m_unsentBytes.load(); }

private:
    void serve(QByteArray unsent, std::chrono::milliseconds idleTimeout, qint64 maxUnsentBytes);
    // Sends what it can of unsent without waiting; false when the connection failed.
    bool sendSome(QByteArray &unsent);
    void closeDescriptor();

    GatewayServer &m_server;
    QString m_peer;
    // Guards the descriptor between the thread closing it and stop() shutting it down.
    std::mutex m_descriptorMutex;
    int m_descriptor;
    std::atomic<bool> m_finished{false};
    std::atomic<qint64> m_unsentBytes{0};
    std::thread m_thread;
};
