#include "tests/support/FaultProxy.h"

#include "tests/support/StandInService.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace quorvel::test {

namespace {

constexpr auto kPython = "/usr/bin/python3";
constexpr std::chrono::milliseconds kReadyLimit{15'000};
constexpr int kQuitWaitMs = 3'000;
constexpr int kControlTimeoutSeconds = 10;

std::runtime_error failure(const std::string &what)
{
    return std::runtime_error("fault proxy: " + what);
}

} // namespace

FaultProxy::FaultProxy(const StandInService &service)
    : m_process(std::make_unique<QProcess>()), m_folder(std::make_unique<QTemporaryDir>())
{
    // Errors go to a file, so the child cannot block on an unread pipe and the text can be quoted
    // if the start fails.
    const QString errorFile = m_folder->filePath(QStringLiteral("stderr.txt"));
    m_process->setProgram(QString::fromLatin1(kPython));
    m_process->setArguments({QStringLiteral(QUORVEL_FAULT_PROXY_SCRIPT), QStringLiteral("--upstream"),
                             QString::number(service.httpPort()), QStringLiteral("--certs"),
                             QFileInfo(service.caFile()).absolutePath()});
    m_process->setStandardErrorFile(errorFile);
    // stdin stays open as the proxy's life line.
    m_process->start(QIODevice::ReadWrite);
    const QDeadlineTimer deadline(kReadyLimit);
    QByteArray output;
    // The ready line may arrive in pieces, so output is collected until a newline, the child's
    // exit or the deadline.
    while (!output.contains('\n') && m_process->state() != QProcess::NotRunning && !deadline.hasExpired()) {
        // The deadline can expire between the loop's check and this call, so the wait is held to
        // at least 1 ms.
        m_process->waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
        output += m_process->readAllStandardOutput();
    }
    // A child that exits or times out without output ends up here too: parsing empty text throws.
    // A missing port field throws the same exception family, so each case gets the same message
    // with the child's output and errors. The destructor does not run after a throw here;
    // QProcess's own destructor ends a child that is still running.
    try {
        const auto ready = nlohmann::json::parse(output.left(output.indexOf('\n')).toStdString());
        m_httpPort = ready.at("http_port").get<int>();
        m_httpsPort = ready.at("https_port").get<int>();
    } catch (const nlohmann::json::exception &) {
        QFile errors(errorFile);
        errors.open(QIODevice::ReadOnly);
        throw failure("did not start: " + output.toStdString() + errors.readAll().toStdString());
    }
}

FaultProxy::~FaultProxy()
{
    // The end of stdin asks the child to quit. If it has not done so in 3 seconds it is killed and
    // waited for again, so teardown takes about 6 seconds at worst.
    m_process->closeWriteChannel();
    if (!m_process->waitForFinished(kQuitWaitMs)) {
        m_process->kill();
        m_process->waitForFinished(kQuitWaitMs);
    }
}

platform::ServiceRoute FaultProxy::route() const
{
    return platform::ServiceRoute{QStringLiteral("127.0.0.1"), m_httpPort, m_httpsPort};
}

void FaultProxy::addRules(const QByteArray &json)
{
    control("POST", "/__proxy/rules", json);
}

void FaultProxy::reset()
{
    control("POST", "/__proxy/reset");
}

void FaultProxy::pace(qint64 bytes)
{
    control("POST", "/__proxy/pace", "{\"bytes\": " + QByteArray::number(bytes) + "}");
}

void FaultProxy::tick()
{
    control("POST", "/__proxy/tick");
}

std::vector<ProxiedRequest> FaultProxy::log() const
{
    std::vector<ProxiedRequest> entries;
    // Every listed field must be present, or at() throws a JSON exception. Just "part" and "fault"
    // may be null, and then the entry keeps its default for them.
    for (const auto &value : nlohmann::json::parse(control("GET", "/__proxy/log").toStdString())) {
        ProxiedRequest entry;
        entry.host = QString::fromStdString(value.at("host").get<std::string>());
        entry.method = QByteArray::fromStdString(value.at("method").get<std::string>());
        entry.path = QString::fromStdString(value.at("path").get<std::string>());
        entry.query = QString::fromStdString(value.at("query").get<std::string>());
        entry.range = QString::fromStdString(value.at("range").get<std::string>());
        if (!value.at("part").is_null())
            entry.part = value.at("part").get<qint64>();
        entry.status = value.at("status").get<int>();
        entry.sent = value.at("sent").get<qint64>();
        entry.requestBytes = value.at("request_bytes").get<qint64>();
        if (!value.at("fault").is_null())
            entry.fault = QString::fromStdString(value.at("fault").get<std::string>());
        entry.completed = value.at("completed").get<bool>();
        entry.open = value.at("open").get<bool>();
        entry.paced = value.at("paced").get<bool>();
        entry.held = value.at("held").get<bool>();
        entries.push_back(entry);
    }
    return entries;
}

// One blocking HTTP/1.1 exchange with the proxy's control API (never an event loop, so tests
// may call it while their coroutines are suspended); the body of a 2xx answer.
QByteArray FaultProxy::control(const QByteArray &method, const QByteArray &path, const QByteArray &body) const
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw failure(std::strerror(errno));
    // Closes the socket on every way out, including the throws below.
    const std::unique_ptr<int, void (*)(int *)> closer(new int(fd), [](int *f) {
        ::close(*f);
        delete f;
    });
    // The limit applies to each blocking send or receive, not to the whole exchange. A silent
    // proxy makes recv() fail after 10 seconds, which is reported as an incomplete answer.
    const timeval limit{kControlTimeoutSeconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(m_httpPort));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) < 0)
        throw failure("connect: " + std::string(std::strerror(errno)));
    const QByteArray request = method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
        + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    // send() may take just part of the request, so the loop continues from the bytes already
    // accepted; an interrupted call counts as 0 and is repeated. MSG_NOSIGNAL turns a closed
    // connection into an error instead of a SIGPIPE that would end the test process.
    for (qsizetype sent = 0; sent < request.size();) {
        const ssize_t n = ::send(fd, request.constData() + sent, size_t(request.size() - sent), MSG_NOSIGNAL);
        if (n <= 0 && errno != EINTR)
            throw failure("send: " + std::string(std::strerror(errno)));
        sent += std::max<ssize_t>(n, 0);
    }
    QByteArray answer;
    char buffer[16384];
    // The answer is whole once the head, its 4-byte blank-line ending and the announced body are
    // there: with the head ending at 60 and a length of 20, that is 84 bytes. Lowercasing finds
    // the header in any case and leaves offsets unchanged; 15 is the length of "content-length:".
    const auto complete = [&] {
        const qsizetype headEnd = answer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return false;
        const qsizetype at = answer.toLower().indexOf("content-length:");
        const qint64 length = answer.mid(at + 15, answer.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
        return answer.size() >= headEnd + 4 + length;
    };
    while (!complete()) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        // 0 means the proxy closed the connection before the announced length arrived.
        if (n <= 0)
            throw failure("no whole answer to " + path.toStdString());
        answer.append(buffer, n);
    }
    const qsizetype headEnd = answer.indexOf("\r\n\r\n");
    // In "HTTP/1.1 200 OK" the status code is the three characters from offset 9.
    const int status = answer.mid(9, 3).toInt();
    const QByteArray content = answer.mid(headEnd + 4);
    if (status < 200 || status > 299)
        throw failure(method.toStdString() + ' ' + path.toStdString() + " answered " + std::to_string(status) + ": "
                      + content.toStdString());
    return content;
}

} // namespace quorvel::test
