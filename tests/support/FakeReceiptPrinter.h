#pragma once

// A receipt printer on loopback that keeps every byte it is sent and answers
// the realtime status request as a ready printer does; or one that never
// answers, or one that hangs up part way through a receipt.

#include "pos/EscPos.h"
#include "pos/ReceiptPrinter.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

namespace tendaro::testing {

class FakeReceiptPrinter : public QObject
{
public:
    enum class Behaviour { Ready, Silent, HangUpAfter };

    explicit FakeReceiptPrinter(Behaviour behaviour = Behaviour::Ready, qsizetype hangUpAfter = 0)
        : m_behaviour(behaviour)
        , m_hangUpAfter(hangUpAfter)
    {
        m_server.listen(QHostAddress::LocalHost);
        if (behaviour == Behaviour::Silent) {
            // Connections wait in the backlog, never read.
            m_server.pauseAccepting();
            return;
        }
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                ++m_connections;
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { take(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    PrinterConnection connection() const
    {
        PrinterConnection c;
        c.kind = PrinterConnection::Kind::Network;
        c.host = QStringLiteral("127.0.0.1");
        c.port = m_server.serverPort();
        return c;
    }
    quint16 port() const { return m_server.serverPort(); }
    // What was received, the status requests taken out.
    QByteArray bytes() const { return QByteArray(m_raw).replace(escpos::statusRequest(), QByteArray()); }
    int statusRequests() const { return m_statusRequests; }
    int connections() const { return m_connections; }

private:
    void take(QTcpSocket *socket)
    {
        QByteArray chunk = socket->readAll();
        if (m_behaviour == Behaviour::HangUpAfter && m_raw.size() + chunk.size() >= m_hangUpAfter) {
            m_raw += chunk.left(m_hangUpAfter - m_raw.size());
            socket->abort();
            return;
        }
        m_raw += chunk;
        const int requests = int(m_raw.count(escpos::statusRequest()));
        for (; m_statusRequests < requests; ++m_statusRequests)
            socket->write(QByteArray(1, char(0x16))); // online, drawer closed
    }

    QTcpServer m_server;
    Behaviour m_behaviour;
    qsizetype m_hangUpAfter = 0;
    QByteArray m_raw;
    int m_statusRequests = 0;
    int m_connections = 0;
};

} // namespace tendaro::testing
