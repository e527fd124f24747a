#include "CoreZarnKit/upload/StorageTransfer.h"

#include "CoreZarnKit/download/DownloadSession.h"
#include "CoreZarnKit/net/CurlAuthorities.h"
#include "CoreZarnKit/support/ThreadPoolRun.h"
#include "CoreZarnKit/transfer/LocalFileReader.h"
#include "CoreZarnKit/upload/UploadThrottle.h"
#include "platform/async/ThreadContext.h"
#include "platform/crypto/Sha1.h"
#include "platform/net/NetworkAccess.h"

#include <QNetworkRequest>
#include <QPointer>

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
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
// How often, at most, the count of body bytes sent goes to the calling thread while the body
// moves (the upload engine folds it into its tasks every quarter of a second): a report for
// every piece curl took woke that thread thousands of times a second, processor time that a
// busy machine takes from the storage's side. The count reached before the sending thread
// waits (a hold, the file's reader), the whole body's and the last one go at once.
constexpr std::chrono::milliseconds kReportInterval{50};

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
    // The tries curl began (prereq), and whether a second one was refused (keptOnce).
    int tries = 0;
    bool resendRefused = false;
    std::chrono::nanoseconds lastMove{};
    curl_off_t lastUp = -1;
    curl_off_t lastDown = -1;
    quint64 lastHolds = 0;
    // When a count last went to the calling thread, and which.
    std::chrono::steady_clock::time_point lastReport{};
    qint64 reported = -1;
    platform::HttpResponse response;
};

enum class Report { paced, now };

// Sending thread only. A count while one is on its way is carried by it (it reads the latest).
void reportSent(const std::shared_ptr<Exchange> &exchange, Report report)
{
    if (!exchange->onSent)
        return;
    const qint64 sent = exchange->sent.load();
    if (sent == exchange->reported)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (report == Report::paced && now - exchange->lastReport < kReportInterval)
        return;
    if (exchange->reportPending.exchange(true))
        return;
    exchange->lastReport = now;
    exchange->reported = sent;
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
    static bool admitted(const std::shared_ptr<Exchange> &exchange, qint64 n)
    {
        Exchange &e = *exchange;
        const auto &throttle = e.body->throttle();
        bool waited = false;
        while (throttle && !throttle->admit(n, e.body)) {
            if (!waited)
                reportSent(exchange, Report::now);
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
        const std::shared_ptr<Exchange> &exchange = static_cast<Callbacks *>(data)->exchange;
        Exchange &e = *exchange;
        if (e.cancelled.load())
            return CURL_READFUNC_ABORT;
        const qint64 wanted = e.body->nextReadSize(qint64(size * count));
        if (wanted > 0 && !admitted(exchange, wanted))
            return CURL_READFUNC_ABORT;
        // The file's reader is waited for as a hold is, the request's cancellation looked at
        // between two looks; a reader that brings nothing for the body's silence limit fails
        // the read.
        qint64 n = 0;
        while ((n = e.body->read(buffer, wanted > 0 ? wanted : qint64(size * count))) == StorageRequestBody::kWaiting) {
            if (e.cancelled.load())
                return CURL_READFUNC_ABORT;
            reportSent(exchange, Report::now);
            e.body->awaitReader(kHeldPoll);
        }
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
                // The whole body's count goes at once: a caller tells by it that the body went.
                const bool whole = e.body && qint64(up) >= e.body->size();
                reportSent(callbacks->exchange, whole ? Report::now : Report::paced);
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
        if (++e.tries > 1 && e.connection == StorageConnection::keptOnce) {
            e.resendRefused = true;
            return CURL_PREREQFUNC_ABORT;
        }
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
    if (exchange->body || exchange->connection == StorageConnection::keptOnce) {
        curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &Callbacks::prereq);
        curl_easy_setopt(easy, CURLOPT_PREREQDATA, &callbacks);
    }
    if (exchange->body) {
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
    if (qint64(uploaded) > exchange->sent.load())
        exchange->sent.store(qint64(uploaded));
    reportSent(exchange, Report::now);
    if (exchange->cancelled.load())
        throw platform::CancellationError();
    if (exchange->timedOut)
        std::rethrow_exception(DownloadSession::transportError(CURLE_OPERATION_TIMEDOUT, 0, QStringLiteral("idle")));
    // The kept connection was closed before any answer: what a new connection that the storage
    // closed unanswered fails with.
    if (exchange->resendRefused)
        std::rethrow_exception(DownloadSession::transportError(CURLE_GOT_NOTHING, 0, QStringLiteral("closed")));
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

struct StorageRequestBody::Feed {
    // The most one read of the file asks for.
    static constexpr qint64 kChunk = 128 * 1024;
    // The room a reader that filled the buffer waits for before it reads on (or what is left of
    // the body): it then reads until the buffer is full again. Each wake of the reader costs
    // both threads a switch, and woken for every chunk the sender freed they took a fifth of
    // the upload's processor time.
    static constexpr qint64 kRefill = kReadAhead / 2;
    enum class Digest { unknown, held, broken };

    Feed(int fd, qint64 offset, qint64 size, std::function<bool()> stillTheSource)
        : fd(fd), offset(offset), size(size), stillTheSource(std::move(stillTheSource))
    {
    }

    // The reader: reads on (into the free space after the buffered bytes, without the lock)
    // while there is room and something left, and answers the last look when asked, until it
    // is stopped; then closes the file.
    static void run(const std::shared_ptr<Feed> &feed);
    // The reader's next piece of work is there (the lock held).
    bool hasWork() const;
    qint64 contiguousRoom() const
    {
        if (buffered == kReadAhead)
            return 0;
        const qint64 tail = (head + buffered) % kReadAhead;
        return tail >= head ? kReadAhead - tail : head - tail;
    }

    const int fd;
    const qint64 offset;
    const qint64 size;
    const std::function<bool()> stillTheSource;

    std::mutex lock;
    std::condition_variable changed;
    bool started = false;
    bool stop = false;
    // The reader met a read error, or the file's end before the body's.
    bool failed = false;
    // Counts what the reader brought (a read, an answer): a waiting sender tells silence by it.
    quint64 fed = 0;
    // The buffered bytes: `buffered` of them from the ring's `head` on, the body's bytes from
    // `position` on. A seek starts a new generation; what the reader was reading for an older
    // one is dropped.
    std::unique_ptr<char[]> ring;
    qint64 head = 0;
    qint64 buffered = 0;
    qint64 position = 0;
    quint64 generation = 0;
    // The reader reads on while there is any room, until the buffer is full (or the body read).
    bool refilling = false;
    // The last look at the path, asked for as the last bytes are to go.
    bool lookWanted = false;
    bool lookAnswered = false;
    bool lookHeld = false;
    // The digest check: the reader's own running digest over the body's first `hashed` bytes
    // (read in order, the bytes before a seek's position read for it alone), reset when the
    // body is sent again from an earlier byte (`resetDigest`, the reader's to carry out).
    bool checksDigest = false;
    QByteArray expectedDigest;
    Digest digest = Digest::unknown;
    bool resetDigest = false;
    // The reader's alone.
    std::unique_ptr<platform::Sha1> sha;
    qint64 hashed = 0;
};

bool StorageRequestBody::Feed::hasWork() const
{
    if (failed)
        return false;
    if (lookWanted && !lookAnswered)
        return true;
    const qint64 end = position + buffered;
    if (checksDigest && hashed < end)
        return contiguousRoom() > 0;
    if (end >= size)
        return false;
    const qint64 room = kReadAhead - buffered;
    return refilling ? room > 0 : room >= std::min(kRefill, size - end);
}

void StorageRequestBody::Feed::run(const std::shared_ptr<Feed> &feed)
{
    Feed &f = *feed;
    std::unique_lock guard(f.lock);
    for (;;) {
        f.changed.wait(guard, [&f] { return f.stop || f.resetDigest || f.hasWork(); });
        if (f.stop)
            break;
        if (f.resetDigest) {
            f.resetDigest = false;
            f.sha = std::make_unique<platform::Sha1>();
            f.hashed = 0;
            f.digest = Digest::unknown;
            continue;
        }
        const quint64 generation = f.generation;
        if (f.lookWanted && !f.lookAnswered) {
            guard.unlock();
            bool held = false;
            {
                const LocalFileReader::AtWork atWork;
                held = f.stillTheSource();
            }
            guard.lock();
            ++f.fed;
            if (generation == f.generation) {
                f.lookAnswered = true;
                f.lookHeld = held;
            }
            f.changed.notify_all();
            continue;
        }
        // The bytes before the buffered ones' end that the digest has not taken yet are read for
        // it alone; else the next bytes after them.
        const qint64 end = f.position + f.buffered;
        const bool forDigest = f.checksDigest && f.hashed < end;
        const qint64 at = forDigest ? f.hashed : end;
        const qint64 length = std::min({kChunk, f.contiguousRoom(), (forDigest ? end : f.size) - at});
        char *const into = f.ring.get() + (f.head + f.buffered) % kReadAhead;
        guard.unlock();
        ssize_t n = 0;
        std::optional<bool> whole;
        {
            const LocalFileReader::AtWork atWork;
            do {
                n = LocalFileReader::readAt(f.fd, into, size_t(length), off_t(f.offset + at));
            } while (n < 0 && errno == EINTR);
            if (n > 0 && f.checksDigest && at <= f.hashed && f.hashed < at + n) {
                f.sha->update(into + (f.hashed - at), at + n - f.hashed);
                f.hashed = at + n;
                if (f.hashed == f.size)
                    whole = f.sha->finish() == f.expectedDigest;
            }
        }
        guard.lock();
        ++f.fed;
        if (f.stop)
            break;
        if (n <= 0) {
            f.failed = true;
        } else {
            if (whole && !f.resetDigest)
                f.digest = *whole ? Digest::held : Digest::broken;
            if (!forDigest && generation == f.generation && at == f.position + f.buffered) {
                f.buffered += n;
                f.refilling = f.buffered < kReadAhead;
            }
        }
        f.changed.notify_all();
    }
    guard.unlock();
    ::close(f.fd);
}

std::shared_ptr<StorageRequestBody> StorageRequestBody::fromFile(int fd, qint64 offset, qint64 length,
                                                              std::function<bool()> stillTheSource)
{
    std::shared_ptr<StorageRequestBody> body(new StorageRequestBody);
    body->m_size = std::max<qint64>(length, 0);
    body->m_feed = std::make_shared<Feed>(fd, std::max<qint64>(offset, 0), body->m_size, std::move(stillTheSource));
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
    if (!m_feed)
        return;
    std::lock_guard lock(m_feed->lock);
    m_feed->checksDigest = true;
    m_feed->expectedDigest = std::move(sha1);
    m_feed->sha = std::make_unique<platform::Sha1>();
    m_feed->hashed = 0;
}

void StorageRequestBody::setSilenceLimit(std::shared_ptr<platform::Clock> clock, std::chrono::nanoseconds limit)
{
    m_silenceClock = std::move(clock);
    m_silenceLimit = limit;
}

StorageRequestBody::~StorageRequestBody()
{
    finish();
}

qint64 StorageRequestBody::read(char *data, qint64 max)
{
    if (m_feed)
        return readFeed(data, max);
    std::lock_guard lock(m_lock);
    const qint64 want = std::min(max, m_size - m_position);
    if (m_position == m_size)
        m_readWhole.store(true);
    if (want <= 0 || m_finished.load())
        return 0;
    std::memcpy(data, m_bytes.constData() + m_position, size_t(want));
    m_position += want;
    if (m_position == m_size)
        m_readWhole.store(true);
    return want;
}

qint64 StorageRequestBody::readFeed(char *data, qint64 max)
{
    Feed &f = *m_feed;
    std::unique_lock guard(f.lock);
    const qint64 want = std::min({max, kReadAhead, m_size - f.position});
    if (f.position == m_size)
        m_readWhole.store(true);
    if (want <= 0 || f.stop)
        return 0;
    // curl ends the request as aborted by its callback, which tells nothing of why: the
    // sender asks wasCutShort().
    const auto cutShort = [this] {
        m_cutShort.store(true);
        return qint64(-1);
    };
    if (f.failed)
        return cutShort();
    bool ready = f.buffered >= want;
    const bool last = f.position + want == m_size;
    if (ready && last && f.checksDigest) {
        if (f.digest == Feed::Digest::broken)
            return cutShort();
        ready = f.digest == Feed::Digest::held;
    }
    if (ready && last && f.stillTheSource) {
        if (!f.lookWanted) {
            f.lookWanted = true;
            f.changed.notify_all();
        }
        if (f.lookAnswered && !f.lookHeld)
            return cutShort();
        ready = f.lookAnswered;
    }
    if (!ready) {
        if (!f.started) {
            // Never an exception through curl's callback: a reader that cannot be started
            // fails the body.
            try {
                f.ring.reset(new char[size_t(kReadAhead)]);
                LocalFileReader::runDetached([feed = m_feed] { Feed::run(feed); });
            } catch (...) {
                f.failed = true;
                return cutShort();
            }
            f.started = true;
        }
        if (m_silenceClock && m_silenceLimit.count() > 0) {
            const auto now = m_silenceClock->monotonic();
            if (!m_waitingSince || f.fed != m_fedSeen)
                m_waitingSince = now;
            else if (now - *m_waitingSince >= m_silenceLimit)
                return cutShort();
        }
        m_fedSeen = f.fed;
        return kWaiting;
    }
    m_waitingSince.reset();
    const qint64 first = std::min(want, kReadAhead - f.head);
    std::memcpy(data, f.ring.get() + f.head, size_t(first));
    std::memcpy(data + first, f.ring.get(), size_t(want - first));
    // The reader is woken once there is work for it.
    const bool workBefore = f.hasWork();
    f.head = (f.head + want) % kReadAhead;
    f.buffered -= want;
    f.position += want;
    if (f.position == m_size)
        m_readWhole.store(true);
    if (!workBefore && f.hasWork())
        f.changed.notify_all();
    return want;
}

void StorageRequestBody::awaitReader(std::chrono::milliseconds time)
{
    if (!m_feed)
        return;
    Feed &f = *m_feed;
    std::unique_lock guard(f.lock);
    f.changed.wait_for(guard, time, [&] { return f.fed != m_fedSeen || f.stop; });
}

qint64 StorageRequestBody::nextReadSize(qint64 max)
{
    if (m_feed) {
        std::lock_guard lock(m_feed->lock);
        return m_feed->stop ? 0 : std::max<qint64>(0, std::min({max, kReadAhead, m_size - m_feed->position}));
    }
    std::lock_guard lock(m_lock);
    return m_finished.load() ? 0 : std::max<qint64>(0, std::min(max, m_size - m_position));
}

bool StorageRequestBody::seek(qint64 position)
{
    if (position < 0 || position > m_size || m_finished.load())
        return false;
    if (!m_feed) {
        std::lock_guard lock(m_lock);
        m_position = position;
        return true;
    }
    Feed &f = *m_feed;
    std::lock_guard lock(f.lock);
    if (f.stop)
        return false;
    if (position == f.position)
        return true;
    // A body sent again from an earlier byte is hashed again from its start: the bytes are
    // read once more.
    if (f.checksDigest && position < f.position) {
        f.resetDigest = true;
        f.digest = Feed::Digest::unknown;
    }
    f.position = position;
    f.head = 0;
    f.buffered = 0;
    ++f.generation;
    f.lookWanted = false;
    f.lookAnswered = false;
    m_waitingSince.reset();
    f.changed.notify_all();
    return true;
}

void StorageRequestBody::finish()
{
    m_finished.store(true);
    if (m_feed) {
        std::lock_guard lock(m_feed->lock);
        if (!m_feed->stop && !m_feed->started)
            ::close(m_feed->fd);
        m_feed->stop = true;
        m_feed->changed.notify_all();
        return;
    }
    std::lock_guard lock(m_lock);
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
