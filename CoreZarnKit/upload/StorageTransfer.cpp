#include "CoreZarnKit/upload/StorageTransfer.h"

#include "CoreZarnKit/download/DownloadSession.h"
#include "CoreZarnKit/net/CurlAuthorities.h"
#include "CoreZarnKit/support/ThreadPoolRun.h"
#include "CoreZarnKit/upload/UploadThrottle.h"
#include "platform/async/ThreadContext.h"
#include "platform/net/NetworkAccess.h"

#include <QNetworkRequest>
#include <QPointer>

#include <curl/curl.h>

#include <cerrno>
#include <cstring>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>
#include <unistd.h>

namespace czk {

namespace {

std::once_flag g_curlInit;
// How long a held body waits between looks at whether it was let go.
constexpr std::chrono::milliseconds kHeldPoll{2};
// A connection idle longer than this is not used again: servers close idle connections, and
// a request on one they are closing would have to be sent again.
constexpr std::chrono::seconds kKeptConnectionAge{30};

// Easy handles kept between requests. A handle keeps the connections it opened, so the next
// request to the same host (the next part of an upload) goes over the open connection instead
// of a new TCP and TLS handshake; every handle shares one cache of TLS sessions and host
// names, so a handle made while the others are busy resumes a session. Any thread.
class HandlePool {
public:
    // Never destroyed: a sending thread may give a handle back while the process exits.
    static HandlePool &shared()
    {
        static HandlePool *pool = new HandlePool;
        return *pool;
    }

    // A handle with no options set but the shared caches; nullptr when curl cannot make one.
    CURL *take()
    {
        {
            std::lock_guard guard(m_lock);
            if (!m_idle.empty()) {
                CURL *easy = m_idle.back();
                m_idle.pop_back();
                return easy;
            }
        }
        CURL *easy = curl_easy_init();
        if (easy && m_share)
            curl_easy_setopt(easy, CURLOPT_SHARE, m_share);
        return easy;
    }

    // The handle's options are cleared (its connections and caches stay); beyond the most
    // kept idle, it is closed.
    void give(CURL *easy)
    {
        curl_easy_reset(easy);
        {
            std::lock_guard guard(m_lock);
            if (m_idle.size() < kMaxIdleHandles) {
                m_idle.push_back(easy);
                return;
            }
        }
        curl_easy_cleanup(easy);
    }

private:
    static constexpr size_t kMaxIdleHandles = 4;

    HandlePool()
    {
        m_share = curl_share_init();
        if (!m_share)
            return;
        curl_share_setopt(m_share, CURLSHOPT_LOCKFUNC, &HandlePool::lockShare);
        curl_share_setopt(m_share, CURLSHOPT_UNLOCKFUNC, &HandlePool::unlockShare);
        curl_share_setopt(m_share, CURLSHOPT_USERDATA, this);
        curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
        curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    }

    static void lockShare(CURL *, curl_lock_data data, curl_lock_access, void *pool)
    {
        static_cast<HandlePool *>(pool)->m_shareLocks[size_t(data) % kShareLocks].lock();
    }
    static void unlockShare(CURL *, curl_lock_data data, void *pool)
    {
        static_cast<HandlePool *>(pool)->m_shareLocks[size_t(data) % kShareLocks].unlock();
    }

    static constexpr size_t kShareLocks = size_t(CURL_LOCK_DATA_LAST);
    std::mutex m_lock;
    std::vector<CURL *> m_idle;
    CURLSH *m_share = nullptr;
    std::mutex m_shareLocks[kShareLocks];
};

// What the sending thread and the calling thread share for one request.
struct Exchange {
    platform::HttpRequest request;
    std::shared_ptr<StorageRequestBody> body;
    QByteArray connectTo;
    QByteArray authorities;
    std::chrono::milliseconds idleTimeout{};
    // What the idle time-out is measured by (its monotonic time; any thread).
    std::shared_ptr<platform::Clock> idleClock;
    StorageConnection connection = StorageConnection::fresh;

    // Calling thread only.
    std::function<void(qint64)> onSent;
    QPointer<QObject> context;

    std::atomic<bool> cancelled{false};
    std::atomic<bool> ended{false};
    std::atomic<qint64> sent{0};
    std::atomic<bool> reportPending{false};

    // Sending thread only.
    bool timedOut = false;
    std::chrono::nanoseconds lastMove{};
    curl_off_t lastUp = -1;
    curl_off_t lastDown = -1;
    quint64 lastHolds = 0;
    platform::HttpResponse response;
};

void reportSent(const std::shared_ptr<Exchange> &exchange)
{
    if (!exchange->onSent || exchange->reportPending.exchange(true))
        return;
    platform::postTo(exchange->context.data(), [exchange] {
        exchange->reportPending.store(false);
        if (!exchange->ended.load() && exchange->onSent)
            exchange->onSent(exchange->sent.load());
    });
}

struct Callbacks {
    std::shared_ptr<Exchange> exchange;

    // The speed limit takes each piece before it is read and curl has it (so that the source's
    // last look comes as the last bytes go, not before a hold): a piece it refuses waits, the
    // body held, until the throttle lets the body go, and then asks again. False when the
    // request was cancelled meanwhile.
    static bool admitted(Exchange &e, qint64 n)
    {
        const auto &throttle = e.body->throttle();
        bool waited = false;
        while (throttle && !throttle->admit(n, e.body)) {
            waited = true;
            while (e.body->isHeld() && !e.cancelled.load())
                std::this_thread::sleep_for(kHeldPoll);
            if (e.cancelled.load())
                return false;
        }
        // The idle time counts from the hold's end.
        if (waited)
            e.lastMove = e.idleClock->monotonic();
        return true;
    }

    static size_t read(char *buffer, size_t size, size_t count, void *data)
    {
        Exchange &e = *static_cast<Callbacks *>(data)->exchange;
        if (e.cancelled.load())
            return CURL_READFUNC_ABORT;
        const qint64 wanted = e.body->nextReadSize(qint64(size * count));
        if (wanted > 0 && !admitted(e, wanted))
            return CURL_READFUNC_ABORT;
        const qint64 n = e.body->read(buffer, wanted > 0 ? wanted : qint64(size * count));
        return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
    }

    // curl sends the body again from its start when a kept connection turns out closed.
    static int seek(void *data, curl_off_t offset, int origin)
    {
        Exchange &e = *static_cast<Callbacks *>(data)->exchange;
        if (origin != SEEK_SET || !e.body->seek(qint64(offset)))
            return CURL_SEEKFUNC_CANTSEEK;
        return CURL_SEEKFUNC_OK;
    }

    static int progress(void *data, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up)
    {
        auto *callbacks = static_cast<Callbacks *>(data);
        Exchange &e = *callbacks->exchange;
        if (e.cancelled.load())
            return 1;
        const auto now = e.idleClock->monotonic();
        // The time a body is held never counts as idle, also that of a hold which began and
        // ended since the last call.
        const quint64 holds = e.body ? e.body->holds() : 0;
        if (up != e.lastUp || down != e.lastDown || (e.body && e.body->isHeld()) || holds != e.lastHolds) {
            e.lastMove = now;
            e.lastHolds = holds;
            if (up != e.lastUp && up > 0) {
                e.sent.store(qint64(up));
                reportSent(callbacks->exchange);
            }
            e.lastUp = up;
            e.lastDown = down;
        } else if (now - e.lastMove > e.idleTimeout) {
            e.timedOut = true;
            return 1;
        }
        return 0;
    }

    // Every try of the request starts its body at its first byte. curl sends a request once more
    // when a kept connection turns out closed before any answer, and rewinds the body (seek)
    // only when it had written some of it: a try that had read the body but written none of it
    // went out with an empty body after its Content-Length, and no answer ever came.
    static int prereq(void *data, char *, char *, int, int)
    {
        Exchange &e = *static_cast<Callbacks *>(data)->exchange;
        if (e.body && !e.body->seek(0))
            return CURL_PREREQFUNC_ABORT;
        return CURL_PREREQFUNC_OK;
    }

    static size_t header(char *buffer, size_t size, size_t count, void *data)
    {
        Exchange &e = *static_cast<Callbacks *>(data)->exchange;
        const size_t length = size * count;
        const QByteArray line = QByteArray(buffer, qsizetype(length)).trimmed();
        if (line.startsWith("HTTP/")) {
            // A new status line (after an interim answer) starts the fields again.
            e.response.headers.clear();
        } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
            e.response.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        return length;
    }

    static size_t write(char *buffer, size_t size, size_t count, void *data)
    {
        Exchange &e = *static_cast<Callbacks *>(data)->exchange;
        e.response.body.append(buffer, qsizetype(size * count));
        return size * count;
    }
};

// Runs the request to its end on the calling (pool) thread.
platform::HttpResponse perform(const std::shared_ptr<Exchange> &exchange)
{
    Callbacks callbacks{exchange};
    const platform::HttpRequest &request = exchange->request;
    CURL *easy = HandlePool::shared().take();
    if (!easy)
        std::rethrow_exception(DownloadSession::transportError(CURLE_FAILED_INIT, 0, QStringLiteral("curl")));
    const QByteArray url = request.url.toEncoded();
    curl_easy_setopt(easy, CURLOPT_URL, url.constData());
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(exchange->idleTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_MAXAGE_CONN, long(kKeptConnectionAge.count()));
    if (exchange->connection == StorageConnection::fresh)
        curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
    trustAuthorities(easy, exchange->authorities);
    curl_slist *connectTo = nullptr;
    if (!exchange->connectTo.isEmpty()) {
        connectTo = curl_slist_append(connectTo, exchange->connectTo.constData());
        curl_easy_setopt(easy, CURLOPT_CONNECT_TO, connectTo);
    }
    curl_slist *headers = nullptr;
    // "Name;" is curl's form of a field with an empty value ("Name:" would remove it).
    for (const auto &[name, value] : request.headers)
        headers = curl_slist_append(headers, (value.isEmpty() ? name + ';' : name + ": " + value).constData());
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);

    const QByteArray &method = request.method;
    const qint64 bodySize = exchange->body ? exchange->body->size() : 0;
    if (method == "PUT") {
        curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, curl_off_t(bodySize));
    } else if (method == "POST") {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(bodySize));
        if (!exchange->body)
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "");
    } else if (method == "HEAD") {
        // The answer's Content-Length is the object's: no body follows it.
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (method != "GET") {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.constData());
    }
    if (exchange->body) {
        curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &Callbacks::prereq);
        curl_easy_setopt(easy, CURLOPT_PREREQDATA, &callbacks);
        curl_easy_setopt(easy, CURLOPT_READFUNCTION, &Callbacks::read);
        curl_easy_setopt(easy, CURLOPT_READDATA, &callbacks);
        curl_easy_setopt(easy, CURLOPT_SEEKFUNCTION, &Callbacks::seek);
        curl_easy_setopt(easy, CURLOPT_SEEKDATA, &callbacks);
    }
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Callbacks::progress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &callbacks);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Callbacks::header);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &callbacks);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Callbacks::write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &callbacks);

    exchange->lastMove = exchange->idleClock->monotonic();
    const CURLcode result = curl_easy_perform(easy);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    long requestSize = 0;
    curl_easy_getinfo(easy, CURLINFO_REQUEST_SIZE, &requestSize);
    long osErrno = 0;
    curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &osErrno);
    curl_off_t uploaded = 0;
    curl_easy_getinfo(easy, CURLINFO_SIZE_UPLOAD_T, &uploaded);
    HandlePool::shared().give(easy);
    curl_slist_free_all(headers);
    curl_slist_free_all(connectTo);
    if (exchange->body)
        exchange->body->finish();

    // The last count goes out ahead of the answer or the failure, so that a caller judging
    // whether a body went whole has all of it.
    if (qint64(uploaded) > exchange->sent.load()) {
        exchange->sent.store(qint64(uploaded));
        reportSent(exchange);
    }
    if (exchange->cancelled.load())
        throw platform::CancellationError();
    if (exchange->timedOut)
        std::rethrow_exception(DownloadSession::transportError(CURLE_OPERATION_TIMEDOUT, 0, QStringLiteral("idle")));
    if (result != CURLE_OK)
        std::rethrow_exception(
            DownloadSession::transportError(int(result), osErrno, QString::fromUtf8(curl_easy_strerror(result))));
    platform::HttpResponse response = std::move(exchange->response);
    response.status = int(status);
    response.url = request.url;
    response.requestHeaderBytes = requestSize;
    return response;
}

} // namespace

// ---- body

std::shared_ptr<StorageRequestBody> StorageRequestBody::fromFile(int fd, qint64 offset, qint64 length,
                                                              std::function<bool()> stillTheSource)
{
    std::shared_ptr<StorageRequestBody> body(new StorageRequestBody);
    body->m_fd = fd;
    body->m_stillTheSource = std::move(stillTheSource);
    body->m_offset = std::max<qint64>(offset, 0);
    body->m_size = std::max<qint64>(length, 0);
    return body;
}

std::shared_ptr<StorageRequestBody> StorageRequestBody::fromBytes(QByteArray bytes)
{
    std::shared_ptr<StorageRequestBody> body(new StorageRequestBody);
    body->m_size = bytes.size();
    body->m_bytes = std::move(bytes);
    return body;
}

void StorageRequestBody::verifyDigest(QByteArray sha1)
{
    std::lock_guard lock(m_lock);
    m_expectedDigest = std::move(sha1);
    m_digest = std::make_unique<platform::Sha1>();
    m_hashed = 0;
}

bool StorageRequestBody::digestHolds(const char *data, qint64 n)
{
    if (!m_digest)
        return true;
    // A body sent again from the start (or from a later byte) is hashed again from its start:
    // the bytes before the read position are read once more.
    if (m_hashed > m_position) {
        m_digest = std::make_unique<platform::Sha1>();
        m_hashed = 0;
    }
    char gap[64 * 1024];
    while (m_hashed < m_position) {
        const ssize_t got = ::pread(m_fd, gap, size_t(std::min<qint64>(sizeof gap, m_position - m_hashed)),
                                    off_t(m_offset + m_hashed));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        m_digest->update(gap, got);
        m_hashed += got;
    }
    m_digest->update(data, n);
    m_hashed += n;
    return m_hashed < m_size || m_digest->finish() == m_expectedDigest;
}

StorageRequestBody::~StorageRequestBody()
{
    finish();
}

qint64 StorageRequestBody::read(char *data, qint64 max)
{
    std::lock_guard lock(m_lock);
    const qint64 want = std::min(max, m_size - m_position);
    if (m_position == m_size)
        m_readWhole.store(true);
    if (want <= 0 || m_finished.load())
        return 0;
    if (m_fd < 0) {
        std::memcpy(data, m_bytes.constData() + m_position, size_t(want));
        m_position += want;
        if (m_position == m_size)
            m_readWhole.store(true);
        return want;
    }
    for (;;) {
        const ssize_t n = ::pread(m_fd, data, size_t(want), off_t(m_offset + m_position));
        if (n < 0 && errno == EINTR)
            continue;
        // curl ends the request as aborted by its callback, which tells nothing of why: the
        // sender asks wasCutShort().
        if (n <= 0 || !digestHolds(data, n) || (m_position + n == m_size && m_stillTheSource && !m_stillTheSource())) {
            m_cutShort.store(true);
            return -1;
        }
        m_position += n;
        if (m_position == m_size)
            m_readWhole.store(true);
        return n;
    }
}

qint64 StorageRequestBody::nextReadSize(qint64 max)
{
    std::lock_guard lock(m_lock);
    return m_finished.load() ? 0 : std::max<qint64>(0, std::min(max, m_size - m_position));
}

bool StorageRequestBody::seek(qint64 position)
{
    std::lock_guard lock(m_lock);
    if (position < 0 || position > m_size || m_finished.load())
        return false;
    m_position = position;
    return true;
}

void StorageRequestBody::finish()
{
    std::lock_guard lock(m_lock);
    m_finished.store(true);
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_bytes = QByteArray();
}

// ---- the request

QCoro::Task<platform::HttpResponse> sendStorageRequest(platform::HttpRequest request,
                                                       std::shared_ptr<StorageRequestBody> body,
                                                       std::function<void(qint64)> onSent,
                                                       platform::CancelToken token, QByteArray authorities,
                                                       StorageConnection connection,
                                                       std::shared_ptr<platform::Clock> idleClock)
{
    std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    token.throwIfCancelled();
    auto exchange = std::make_shared<Exchange>();
    exchange->authorities = std::move(authorities);
    const QUrl url = request.url;
    // The service route goes by the rule of every other exchange of the program.
    const QUrl routed = platform::routedRequest(QNetworkRequest(url)).url();
    const int port = url.port(url.scheme() == QLatin1String("http") ? 80 : 443);
    if (routed.host() != url.host() || routed.port(port) != port)
        exchange->connectTo = QStringLiteral("%1:%2:%3:%4")
                                  .arg(url.host())
                                  .arg(port)
                                  .arg(routed.host())
                                  .arg(routed.port(port))
                                  .toUtf8();
    exchange->idleTimeout = request.idleTimeout;
    exchange->idleClock = idleClock ? std::move(idleClock) : platform::SystemClock::shared();
    exchange->connection = connection;
    exchange->body = std::move(body);
    exchange->onSent = std::move(onSent);
    exchange->context = platform::currentThreadContext();
    exchange->request = std::move(request);
    const auto registration = token.onCancel([exchange] { exchange->cancelled.store(true); });
    std::exception_ptr failure;
    platform::HttpResponse response;
    try {
        response = co_await runOnThreadPool([exchange] { return perform(exchange); });
    } catch (...) {
        failure = std::current_exception();
    }
    exchange->ended.store(true);
    if (exchange->body)
        exchange->body->finish();
    if (failure)
        std::rethrow_exception(failure);
    co_return response;
}

} // namespace czk
