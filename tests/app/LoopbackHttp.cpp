/*
 * Plays the client of a loopback HTTP exchange: loopbackRequest composes one request and
 * loopbackExchange sends it, collects bytes until the other side closes, and splits head from
 * body.
 */
#include "tests/app/LoopbackHttp.h"

#include "tests/support/WaitUntil.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace quorvel::test {

HttpAnswer loopbackExchange(quint16 port, const QList<QByteArray> &pieces)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    EXPECT_TRUE(waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    for (const QByteArray &piece : pieces) {
        socket.write(piece);
        socket.flush();
        // The condition stays false, so this is a plain 20 ms pause between pieces.
        waitUntil([] { return false; }, std::chrono::milliseconds(20));
    }
    QByteArray bytes;
    EXPECT_TRUE(waitUntil([&] {
        bytes += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
    }));
    // Takes in what arrived between the last read and the close.
    bytes += socket.readAll();
    HttpAnswer answer;
    const qsizetype end = bytes.indexOf("\r\n\r\n");
    if (end < 0)
        return answer;
    answer.head = bytes.left(end);
    answer.body = bytes.mid(end + 4);
    // In "HTTP/1.1 200 OK" the code starts at index 9, after "HTTP/1.1 ", and is three digits
    // long.
    answer.status = bytes.mid(9, 3).toInt();
    return answer;
}

HttpAnswer loopbackRequest(quint16 port, const QByteArray &method, const QByteArray &path, const QByteArray &body,
                           const std::optional<QByteArray> &origin)
{
    QByteArray head = method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (origin)
        head += "Origin: " + *origin + "\r\n";
    // An empty body sends neither header.
    if (!body.isEmpty())
        head += "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
    return loopbackExchange(port, {head + "\r\n" + body});
}

} // namespace quorvel::test
