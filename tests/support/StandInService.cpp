/*
 * Runs a Python service as a child process and drives it over loopback HTTP, so that tests can
 * queue answers and read back the requests it saw. shared() creates the single instance under a
 * mutex, and start() takes the two ports and the CA path from the first line the process prints.
 * From then on script(), signIn(), openGate(), reset() and requests() turn their arguments and
 * results into JSON and go through control(), which opens a new blocking socket for each call.
 * stop() runs from the destructor and ends the process by closing its stdin before it resorts to
 * signals.
 */
#include "tests/support/StandInService.h"

#include "platform/net/HttpExchange.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <netinet/in.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace quorvel::test {

namespace {

// An absolute path, so the interpreter does not depend on the PATH of the shell that runs the
// tests.
constexpr auto kPython = "/usr/bin/python3";
// The service makes its certificates before it is ready, which a loaded machine may take long
// over: a stretch this long without its ready line is said on stderr.
constexpr std::chrono::milliseconds kReadyLimit{15'000};
// How long a stop waits for the service to leave on its own (stdin closed), then after
// SIGTERM, then after SIGKILL.
constexpr int kQuitWaitMs = 3'000;
// Used twice in stop(), after SIGTERM and after SIGKILL, so a stop waits at most about 3 + 2 + 2 =
// 7 s. A failed start waits this long after its kill too.
constexpr int kTerminateWaitMs = 2'000;
// Send and receive limit of one control call.
constexpr int kControlTimeoutSeconds = 10;

// Guards the three variables below. shared() holds it through the whole start, so a second caller
// waits for the outcome instead of starting another process.
std::mutex g_mutex;
std::unique_ptr<StandInService> g_shared;
// The text of a failed start. Nothing clears it, so later calls of shared() throw it again at once
// instead of going through another slow start.
std::optional<std::string> g_failure;
bool g_hooksInstalled = false;

// get() throws nlohmann::json::type_error when the value is not a string; start() and requests()
// catch it through its base class json::exception.
QString toQString(const nlohmann::json &value)
{
    return QString::fromStdString(value.get<std::string>());
}

QByteArray toBytes(const nlohmann::json &value)
{
    return QByteArray::fromStdString(value.get<std::string>());
}

// Owns one descriptor, so that control() closes it on each way out, exceptions included. Copying
// is deleted because two owners would close the same number twice, perhaps after it had been given
// to another file.
class Socket {
public:
    // A failed socket() leaves -1 here without throwing; control() has to check fd() before it
    // uses it. SOCK_CLOEXEC keeps the descriptor out of child processes.
    Socket() : m_fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
    ~Socket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Socket(const Socket &) = delete;
    Socket &operator=(const Socket &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// Names the call, so that a failure says which control was slow or refused.
[[noreturn]] void throwSystem(const QByteArray &method, const QByteArray &path, const char *what)
{
    // Read before anything else, because the string building below may allocate and change errno.
    const int error = errno;
    std::string message = "stand-in service control call " + method.toStdString() + ' ' + path.toStdString() + ": "
        + what + ": " + std::strerror(error);
    // An expired SO_RCVTIMEO or SO_SNDTIMEO shows up as one of these codes, whose plain text would
    // not tell that a time limit ran out.
    if (error == EAGAIN || error == EWOULDBLOCK)
        message += " (nothing within " + std::to_string(kControlTimeoutSeconds) + " s)";
    throw std::runtime_error(message);
}

} // namespace

// An empty result stands for an absent field and for one sent with an empty value; hasHeader()
// tells the two apart.
QByteArray LoggedRequest::header(const QByteArray &name) const
{
    return platform::headerValue(headers, name).value_or(QByteArray());
}

bool LoggedRequest::hasHeader(const QByteArray &name) const
{
    return platform::headerValue(headers, name).has_value();
}

namespace {
// Splits first and decodes afterwards, so an encoded separator stays part of its value:
// "a=1&b&a=2%263" gives a = "2&3" (the later a replaces the first) and b = "". A '+' is kept as it
// is, since fromPercentEncoding() touches only % sequences.
QMap<QString, QString> decodePairs(const QByteArray &text)
{
    QMap<QString, QString> items;
    for (const QByteArray &pair : text.split('&')) {
        // Splitting an empty text yields one empty piece, and "&&" yields one too; without this
        // skip they would add an entry with an empty name.
        if (pair.isEmpty())
            continue;
        // Only the first '=' separates, so "k=a=b" gives k the value "a=b".
        const qsizetype eq = pair.indexOf('=');
        const QByteArray name = eq < 0 ? pair : pair.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        items.insert(QUrl::fromPercentEncoding(name), QUrl::fromPercentEncoding(value));
    }
    return items;
}
} // namespace

QMap<QString, QString> LoggedRequest::formItems() const
{
    return decodePairs(body);
}

QMap<QString, QString> LoggedRequest::queryItems() const
{
    return decodePairs(query.toUtf8());
}

// Filling `json` rather than `body` makes script() check the text and add the content type;
// invalid JSON therefore throws std::invalid_argument from here, before anything is queued.
void StandInService::scriptJson(const QString &path, const QByteArray &json, int times, int status,
                                const QString &host)
{
    ScriptedAnswer answer;
    answer.method = "*";
    answer.host = host;
    answer.path = path;
    answer.json = json;
    answer.times = times;
    answer.status = status;
    script(answer);
}

// Setting `hold` is what makes script() send the short form of the entry, in which the handler's
// own answer is kept and only delayed.
void StandInService::holdAnswers(const QString &path, std::chrono::milliseconds hold, int times)
{
    ScriptedAnswer answer;
    answer.method = "*";
    answer.path = path;
    answer.times = times;
    answer.hold = hold;
    script(answer);
}

void StandInService::holdAnswersAt(const QString &path, const QString &gate, int times)
{
    ScriptedAnswer answer;
    answer.method = "*";
    answer.path = path;
    answer.times = times;
    // Zero still gives the optional a value, and script() asks only whether there is one. Without
    // this line the entry would go out as a full scripted answer with status 200 and an empty
    // body.
    answer.hold = std::chrono::milliseconds(0);
    answer.gate = gate;
    script(answer);
}

// Fetches the whole log anew on each call and filters it here. The match is on plain text: "list"
// also finds "/playlist", while "/list" does not. The entries can be moved out because requests()
// returns a vector of its own.
std::vector<LoggedRequest> StandInService::requestsTo(const QString &pathSuffix) const
{
    std::vector<LoggedRequest> found;
    for (auto &request : requests()) {
        if (request.path.endsWith(pathSuffix))
            found.push_back(std::move(request));
    }
    return found;
}

// Either returns a service whose ports are known or throws. The reference stays valid until
// stopShared() runs at the end of the program.
StandInService &StandInService::shared()
{
    std::lock_guard lock(g_mutex);
    if (g_failure)
        throw std::runtime_error(*g_failure);
    if (g_shared)
        return *g_shared;
    // The constructor is private, which std::make_unique cannot reach, hence the plain new.
    std::unique_ptr<StandInService> service(new StandInService);
    try {
        service->start();
    } catch (const std::exception &error) {
        g_failure = error.what();
        throw;
    }
    // Published only after start() has returned. When it throws, g_shared stays empty and the
    // local pointer destroys the half-made object.
    g_shared = std::move(service);
    if (!g_hooksInstalled) {
        // Stopped while the application object still exists; atexit covers a binary that
        // never made one.
        qAddPostRoutine(&StandInService::stopShared);
        // With both hooks installed stopShared() may run twice; the second run finds g_shared
        // empty and does nothing.
        std::atexit(&StandInService::stopShared);
        g_hooksInstalled = true;
    }
    return *g_shared;
}

// Takes the pointer out under the lock and lets it go after the inner block, so the destructor,
// which may wait seconds for the process, runs with the mutex free.
void StandInService::stopShared()
{
    std::unique_ptr<StandInService> service;
    {
        std::lock_guard lock(g_mutex);
        service = std::move(g_shared);
    }
}

StandInService::~StandInService()
{
    stop();
}

// Returns only with both ports above zero and a CA path. The failures after the process object is
// set up go through `fail`, which clears process and folder, so that the destructor's stop() has
// nothing left to do.
void StandInService::start()
{
    m_folder = std::make_unique<QTemporaryDir>();
    if (!m_folder->isValid())
        throw std::runtime_error("stand-in service: no temporary folder: " + m_folder->errorString().toStdString());
    const QString errorFile = m_folder->filePath(QStringLiteral("stderr.txt"));

    m_process = std::make_unique<QProcess>();
    m_process->setProgram(QString::fromLatin1(kPython));
    // The bank cashier's host lies outside the service's domains; its certificate is the test CA's too.
    m_process->setArguments({QStringLiteral(QUORVEL_STANDIN_SCRIPT), QStringLiteral("--domain"), QStringLiteral("bankgate.example")});
    // Diagnostics go to a file: a pipe nobody reads while tests run would fill and block it.
    m_process->setStandardErrorFile(errorFile);
    // A request that holds the service's one event loop for seconds (and every control call
    // with it) is reported there with the code it was stuck in.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A value already set in the environment of the test run wins over this default.
    if (!environment.contains(QStringLiteral("STANDIN_STALL_REPORT")))
        environment.insert(QStringLiteral("STANDIN_STALL_REPORT"), QStringLiteral("2"));
    m_process->setProcessEnvironment(environment);

    // Does not return: it throws, so the code after a call to it needs no check. The order
    // matters: the process is ended first so that its stderr file is final, and the file is read
    // before the reset of m_folder deletes it.
    auto fail = [&](const QString &reason) {
        if (m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            m_process->waitForFinished(kTerminateWaitMs);
        }
        QFile file(errorFile);
        QByteArray errors;
        if (file.open(QIODevice::ReadOnly))
            errors = file.readAll().trimmed();
        m_process.reset();
        m_folder.reset();
        std::string message = "stand-in service did not start (" + std::string(QUORVEL_STANDIN_SCRIPT) + "): "
            + reason.toStdString();
        message += errors.isEmpty() ? std::string("; no output on stderr") : "; stderr:\n" + errors.toStdString();
        throw std::runtime_error(message);
    };

    // stdin stays open as the service's life line: it leaves when it reads the end of it.
    m_process->start(QIODevice::ReadWrite);
    if (!m_process->waitForStarted(static_cast<int>(kReadyLimit.count())))
        fail(QStringLiteral("cannot run %1: %2").arg(QString::fromLatin1(kPython), m_process->errorString()));

    // The wait ends on the service's ready line or its end, however long a busy machine takes to
    // make the certificates (ctest's time-out is the bound on a service that hangs); each quiet
    // stretch is said on stderr, so that such a hang names what it waits for.
    QByteArray output;
    // Counts the waits that passed without output. It is raised before the multiplication, so the
    // third message says 3 * 15 = 45 s.
    int quietStretches = 0;
    for (;;) {
        // The line may arrive in pieces, so the output is gathered until it holds a newline.
        // Looking at it before the process state lets a complete line win over an exit.
        output += m_process->readAllStandardOutput();
        if (output.contains('\n'))
            break;
        if (m_process->state() == QProcess::NotRunning)
            fail(QStringLiteral("it exited with code %1 before it was ready").arg(m_process->exitCode()));
        // waitForReadyRead() returns false on a time-out and also when the process ends. The
        // second state check keeps an exit from being reported as a quiet stretch; the next turn
        // of the loop handles it.
        if (!m_process->waitForReadyRead(static_cast<int>(kReadyLimit.count())) && m_process->state() != QProcess::NotRunning)
            std::fprintf(stderr, "stand-in service: no ready line yet after %d s\n",
                         ++quietStretches * static_cast<int>(kReadyLimit.count() / 1000));
    }

    const QByteArray line = output.left(output.indexOf('\n'));
    try {
        // Bad JSON, a missing key and a value of the wrong type all throw classes derived from
        // json::exception, so one handler covers them and quotes the line received.
        const auto ready = nlohmann::json::parse(line.toStdString());
        m_httpPort = ready.at("http_port").get<int>();
        m_httpsPort = ready.at("https_port").get<int>();
        m_caFile = toQString(ready.at("ca_file"));
    } catch (const nlohmann::json::exception &error) {
        fail(QStringLiteral("unreadable ready line %1 (%2)").arg(QString::fromUtf8(line), QString::fromUtf8(error.what())));
    }
    if (m_httpPort <= 0 || m_httpsPort <= 0 || m_caFile.isEmpty())
        fail(QStringLiteral("incomplete ready line %1").arg(QString::fromUtf8(line)));
}

// Each step is tried only when the one before it ran out of time. Both pointers are null
// afterwards, so a second call does nothing.
void StandInService::stop()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        // Gives the service the end of its stdin, which is its sign to leave on its own.
        m_process->closeWriteChannel();
        if (!m_process->waitForFinished(kQuitWaitMs)) {
            m_process->terminate();
            if (!m_process->waitForFinished(kTerminateWaitMs)) {
                m_process->kill();
                m_process->waitForFinished(kTerminateWaitMs);
            }
        }
    }
    if (m_folder) {
        // Whatever the service reported (handler failures above all) is worth a look
        // beside the test output.
        QFile file(m_folder->filePath(QStringLiteral("stderr.txt")));
        // Must come after the process has ended, to see its last output, and before m_folder is
        // reset, which removes the file.
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray errors = file.readAll().trimmed();
            if (!errors.isEmpty())
                std::cerr << "stand-in service stderr:\n" << errors.toStdString() << std::endl;
        }
    }
    m_process.reset();
    m_folder.reset();
}

platform::ServiceRoute StandInService::route() const
{
    return platform::ServiceRoute{QStringLiteral("127.0.0.1"), m_httpPort, m_httpsPort};
}

QUrl StandInService::httpUrl(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:") + QString::number(m_httpPort) + path);
}

QUrl StandInService::httpsUrl(const QString &path) const
{
    return QUrl(QStringLiteral("https://127.0.0.1:") + QString::number(m_httpsPort) + path);
}

// Trusting the CA comes first: if that throws, the route is left as it was. The route set here
// lasts until another call replaces it, and the destructor of a ServiceRouteGuard clears it.
void StandInService::routeAllHosts()
{
    trustCa();
    platform::setServiceRoute(route());
}

void StandInService::trustCa()
{
    if (m_caTrusted)
        return;
    if (!platform::trustCertificateAuthorities(m_caFile))
        throw std::runtime_error("stand-in service: cannot trust the CA in " + m_caFile.toStdString());
    // Set only after success, so a failed attempt can be repeated by the next call.
    m_caTrusted = true;
}

// Touches the service's side only; the ports, the trusted CA and the program's route stay as they
// are.
void StandInService::reset()
{
    control("POST", "/__fake/reset");
}

// With id 0 the body is just {} and the service chooses the account. An answer without "cookies"
// ends in a json exception, which is passed on to the caller.
std::map<QString, QString> StandInService::signIn(qint64 userId)
{
    nlohmann::json request = nlohmann::json::object();
    if (userId != 0)
        request["user_id"] = userId;
    const QByteArray body = control("POST", "/__fake/session", QByteArray::fromStdString(request.dump()));
    std::map<QString, QString> cookies;
    const auto answer = nlohmann::json::parse(body.constBegin(), body.constEnd());
    for (const auto &[name, value] : answer.at("cookies").items())
        cookies[QString::fromStdString(name)] = toQString(value);
    return cookies;
}

// Sends one of two forms. With `hold` set the entry carries only the matching fields, the hold and
// the gate; otherwise it describes the full answer. Times go out as seconds in a double, so 1500
// ms becomes 1.5.
void StandInService::script(const ScriptedAnswer &answer)
{
    nlohmann::json entry;
    entry["method"] = answer.method.toStdString();
    entry["path"] = answer.path.toStdString();
    if (!answer.host.isEmpty())
        entry["host"] = answer.host.toStdString();
    // The "query" object comes into being with the first parameter, so an entry without parameters
    // has no such key.
    for (auto it = answer.query.cbegin(); it != answer.query.cend(); ++it)
        entry["query"][it.key().toStdString()] = it.value().toStdString();
    entry["times"] = answer.times;
    if (answer.hold) {
        entry["hold"] = static_cast<double>(answer.hold->count()) / 1000.0;
        if (!answer.gate.isEmpty())
            entry["gate"] = answer.gate.toStdString();
        control("POST", "/__fake/script", QByteArray::fromStdString(entry.dump()));
        return;
    }
    entry["status"] = answer.status;
    // Starts as an array so that an answer without headers sends [] and not null. Each field is
    // added as a pair ["name", "value"], which keeps the order and lets a name occur twice.
    auto headers = nlohmann::json::array();
    for (const auto &[name, value] : answer.headers)
        headers.push_back({name.toStdString(), value.toStdString()});
    // JSON goes out as the exact text given, so that tests control its spelling.
    if (answer.json) {
        // The text travels as base64, where the outer JSON cannot show a typing error, so it is
        // checked here and the error surfaces at the call that made it.
        if (!nlohmann::json::accept(answer.json->toStdString()))
            throw std::invalid_argument("ScriptedAnswer::json is not valid JSON: " + answer.json->left(200).toStdString());
        // A content type given by the test wins; adding ours as well would send the field twice.
        if (!platform::headerValue(answer.headers, "content-type"))
            headers.push_back({"Content-Type", "application/json"});
        entry["body_b64"] = answer.json->toBase64().toStdString();
    } else {
        // Base64 because a body may hold any bytes, while dump() throws on strings that are not
        // valid UTF-8.
        entry["body_b64"] = answer.body.toBase64().toStdString();
    }
    entry["headers"] = std::move(headers);
    if (!answer.gate.isEmpty())
        entry["gate"] = answer.gate.toStdString();
    if (answer.delay.count() > 0)
        entry["delay"] = static_cast<double>(answer.delay.count()) / 1000.0;
    if (answer.drop)
        entry["drop"] = true;
    // Tests for presence, not for a value above zero: 0 is sent too and means a stall right after
    // the header.
    if (answer.stallAfter)
        entry["stall_after"] = *answer.stallAfter;
    if (answer.padTo)
        entry["pad_to"] = *answer.padTo;
    control("POST", "/__fake/script", QByteArray::fromStdString(entry.dump()));
}

void StandInService::openGate(const QString &gate)
{
    const nlohmann::json body{{"gate", gate.toStdString()}};
    control("POST", "/__fake/open", QByteArray::fromStdString(body.dump()));
}

// Fields read with at() are required, and a missing one makes the whole call throw; those read
// with value() fall back to a default when the entry lacks them.
std::vector<LoggedRequest> StandInService::requests() const
{
    const QByteArray body = control("GET", "/__fake/log");
    std::vector<LoggedRequest> result;
    try {
        const auto log = nlohmann::json::parse(body.toStdString());
        for (const auto &item : log) {
            LoggedRequest request;
            request.id = item.at("id").get<qint64>();
            request.method = toBytes(item.at("method"));
            request.host = toQString(item.at("host"));
            request.path = toQString(item.at("path"));
            request.query = toQString(item.at("query"));
            for (const auto &pair : item.at("headers"))
                request.headers.append({toBytes(pair.at(0)), toBytes(pair.at(1))});
            request.body = QByteArray::fromBase64(toBytes(item.at("body_b64")));
            request.completed = item.at("completed").get<bool>();
            request.scripted = item.at("scripted").get<bool>();
            request.connection = item.value("connection", 0);
            request.time = item.value("time", 0.0);
            request.completedTime = item.value("completed_time", 0.0);
            // value() returns the type of its default, so the qint64 here keeps a large count from
            // being narrowed to int.
            request.answerBytesSent = item.value("answer_sent", qint64(0));
            result.push_back(std::move(request));
        }
    } catch (const nlohmann::json::exception &error) {
        throw std::runtime_error(std::string("stand-in service: unreadable request log: ") + error.what());
    }
    return result;
}

QByteArray StandInService::testControl(const QByteArray &method, const QString &host, const QString &path,
                                       const QByteArray &json) const
{
    return control(method, path.toUtf8(), json, host.toUtf8());
}

// Connects to loopback whatever `host` says; the name goes only into the Host field. Plain sockets
// are used so that the call blocks the thread without letting Qt events or suspended coroutines
// run in between.
QByteArray StandInService::control(const QByteArray &method, const QByteArray &path, const QByteArray &body,
                                   const QByteArray &host) const
{
    Socket socket;
    if (socket.fd() < 0)
        throwSystem(method, path, "socket");
    // The kernel applies these limits to each single send or recv, so the time starts anew
    // whenever bytes have moved.
    const timeval limit{kControlTimeoutSeconds, 0};
    ::setsockopt(socket.fd(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(socket.fd(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(m_httpPort));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int rc;
    do {
        rc = ::connect(socket.fd(), reinterpret_cast<const sockaddr *>(&address), sizeof address);
    } while (rc < 0 && errno == EINTR);
    if (rc < 0)
        throwSystem(method, path, "connect");

    const QByteArray hostName = host.isEmpty() ? QByteArray("127.0.0.1") : host;
    // "Connection: close" is what lets the read loop below take the end of the stream as the end
    // of the answer; on a connection kept open it would wait until the receive limit.
    QByteArray request = method + ' ' + path + " HTTP/1.1\r\nHost: " + hostName + ':' + QByteArray::number(m_httpPort)
        + "\r\nConnection: close\r\n";
    // A POST without a body, such as the one from reset(), still states Content-Length: 0; a GET
    // without a body leaves both fields out.
    if (!body.isEmpty() || method != "GET")
        request += "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
    request += "\r\n" + body;
    for (qsizetype sent = 0; sent < request.size();) {
        // send() may take only part of the data, hence the offset. MSG_NOSIGNAL turns a connection
        // closed by the service into an error reported below, where SIGPIPE would end the test
        // binary.
        const ssize_t n = ::send(socket.fd(), request.constData() + sent, size_t(request.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throwSystem(method, path, "send");
        sent += n;
    }

    QByteArray answer;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::recv(socket.fd(), buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throwSystem(method, path, "recv");
        if (n == 0)
            break;
        answer.append(buffer, n);
    }

    const qsizetype headEnd = answer.indexOf("\r\n\r\n");
    const QList<QByteArray> statusLine = answer.left(answer.indexOf("\r\n")).split(' ');
    bool statusOk = false;
    // "HTTP/1.1 200 OK" splits into three parts, of which the second is the code. An empty answer
    // has a single part, leaves statusOk false and is reported as malformed.
    const int status = statusLine.size() >= 2 ? statusLine.at(1).toInt(&statusOk) : 0;
    if (headEnd < 0 || !statusOk)
        throw std::runtime_error("stand-in service: malformed answer to " + method.toStdString() + ' ' + path.toStdString());
    // Skips the four bytes of the blank line that ends the header.
    QByteArray content = answer.mid(headEnd + 4);
    // Splitting at '\n' leaves a '\r' at the end of the lines, which trimmed() removes before the
    // number is read. truncate() only shortens, so a length beyond what arrived changes nothing.
    for (const auto &line : answer.left(headEnd).split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare("content-length", Qt::CaseInsensitive) == 0)
            content.truncate(line.mid(colon + 1).trimmed().toLongLong());
    }
    // Any status outside 200 to 299 throws, so callers can take a returned body as a success. The
    // quoted answer is cut to 500 bytes to keep the message readable.
    if (status < 200 || status > 299) {
        throw std::runtime_error("stand-in service: " + method.toStdString() + ' ' + path.toStdString() + " answered "
                                 + std::to_string(status) + ": " + content.left(500).toStdString());
    }
    return content;
}

} // namespace quorvel::test
