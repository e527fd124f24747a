/*
 * Turns a request into a lease on a local file, downloading the file first when no copy of the
 * expected size exists. acquire shares one running download among callers for the same file name
 * through joinOrStart. That download loops over a source step and stream, which runs libcurl on a
 * pool thread and appends to a ".partial" file. Only a finished transfer is renamed into place,
 * after which each waiting caller takes its own lease and eviction runs. The lease table and the
 * download both hold only weak ties to the cache, so either can outlast it.
 */
#include "CoreZarnKit/preview/PreviewAssetCache.h"

#include "CoreZarnKit/download/DownloadSession.h"
#include "CoreZarnKit/net/CurlAuthorities.h"
#include "CoreZarnKit/playback/PlaylistFetch.h"
#include "CoreZarnKit/preview/PreviewAssetError.h"
#include "CoreZarnKit/support/KitDefaults.h"
#include "CoreZarnKit/support/ThreadPoolRun.h"
#include "platform/async/SharedTask.h"
#include "platform/net/NetworkAccess.h"
#include "platform/net/UrlError.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QThreadPool>

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>

namespace czk {

namespace {

// Marks unfinished files. totalBytes and evictIfNeeded skip names with this ending, so a download
// in progress is neither counted nor evicted.
const QString kPartialSuffix = QStringLiteral(".partial");
// Counts requests, not hops after the first: stream gives up when the tenth request is itself
// answered with a redirect, so nine redirects are followed at most.
constexpr int kMaxRedirects = 10;
constexpr long kReceiveBuffer = 256 * 1024;

// Transfers block a thread each for as long as they run, so they get threads of their own
// rather than the pool that decodes. Never destroyed: a stalled transfer must not hold up
// the end of the process.
QThreadPool *transferPool()
{
    static QThreadPool *pool = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(16);
        return made;
    }();
    return pool;
}

// Hands Qt's list of certificate authorities to curl as one run of PEM blocks, so that both judge
// servers by the same roots.
QByteArray trustedAuthorities()
{
    QByteArray pem;
    for (const QSslCertificate &certificate : QSslConfiguration::defaultConfiguration().caCertificates())
        pem += certificate.toPem();
    return pem;
}

// Reads errorString(), which holds the file's latest error, so call it before doing anything else
// with the file.
std::runtime_error fileError(const QFile &file, const char *what)
{
    return std::runtime_error(QStringLiteral("%1 %2: %3").arg(QString::fromLatin1(what), file.fileName(), file.errorString()).toStdString());
}

} // namespace

// Live leases per file name; reached by leases from any thread, also after the cache is gone.
struct PreviewAssetCache::Leases {
    mutable std::mutex lock;
    std::map<QString, int> counts;
};

// One running download and the callers waiting for it.
struct PreviewAssetCache::InFlight {
    // The download's own token, separate from those of the callers; leave cancels it once no
    // waiter remains.
    platform::CancelToken token;
    platform::SharedTask<void> task;
    // Starts at 1 for the caller that creates the entry; joinOrStart adds one for each caller that
    // joins.
    std::atomic<int> waiters{1};
};

// One attempt of a transfer into the partial file, run on a transfer thread.
struct PreviewAssetCache::Transfer {
    // Decides what onData does with body bytes: dropped in headers and redirect, written to the
    // file in accepted, kept for the log in failed.
    enum class Mode { headers, redirect, accepted, failed };

    CURL *easy = nullptr;
    QFile *file = nullptr;
    // Bytes already in the partial file, and so the start of the requested range. Falls back to 0
    // when the server sends the whole file instead.
    qint64 offset = 0;
    // The size named by the source; when it is above 0 it wins over any Content-Length.
    qint64 totalHint = 0;
    Progress progress;
    platform::CancelToken token;

    Mode mode = Mode::headers;
    long status = 0;
    qint64 contentLength = -1;
    QByteArray location;
    // Counts the resumed bytes too, so progress carries on from where the earlier attempt stopped.
    qint64 received = 0;
    qint64 total = 0;
    qint64 lastReported = 0;
    // Tells a failed disk write apart from a network failure, since curl reports an error of its
    // own for both.
    bool writeFailed = false;
    QByteArray errorBody;

    // curl passes one header line per call. Returning anything but the full byte count would make
    // it abort the transfer.
    static size_t onHeader(char *data, size_t size, size_t count, void *user)
    {
        auto *self = static_cast<Transfer *>(user);
        const size_t n = size * count;
        // Trimming removes the line ending, so the blank line that closes a header block arrives
        // as an empty string.
        const QByteArray line = QByteArray(data, qsizetype(n)).trimmed();
        if (line.startsWith("HTTP/")) {
            // One request can bring several header blocks, for example a 100 before the final 200.
            // Each status line starts afresh so that no length or location carries over from the
            // block before.
            self->mode = Mode::headers;
            self->contentLength = -1;
            self->location.clear();
        } else if (line.isEmpty()) {
            curl_easy_getinfo(self->easy, CURLINFO_RESPONSE_CODE, &self->status);
            self->headersEnded();
        } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            // Text that is not a number becomes 0, which headersEnded treats like a missing
            // length.
            if (name == "content-length")
                self->contentLength = value.toLongLong();
            else if (name == "location")
                self->location = value;
        }
        return n;
    }

    // Sorts the answer by status once its headers are complete and before any body byte arrives,
    // so onData already knows where the bytes go. A 3xx without a Location falls through to
    // failed.
    void headersEnded()
    {
        if (status >= 100 && status < 200)
            return; // an interim answer; the real one follows
        if (status >= 300 && status < 400 && !location.isEmpty()) {
            mode = Mode::redirect;
            return;
        }
        if (status < 200 || status > 299) {
            mode = Mode::failed;
            return;
        }
        // From here body bytes reach the file, so everything that depends on the offset must be
        // settled before returning.
        mode = Mode::accepted;
        if (offset > 0 && status == 200) {
            // The whole file to a ranged request: it replaces what the partial file held.
            file->resize(0);
            file->seek(0);
            offset = 0;
            received = 0;
            lastReported = 0;
        }
        // A ranged answer's length counts only the bytes after the offset.
        if (totalHint <= 0 && contentLength > 0)
            total = offset + contentLength;
    }

    // Returning less than the bytes offered makes curl stop, which is how a write failure ends the
    // transfer.
    static size_t onData(char *data, size_t size, size_t count, void *user)
    {
        auto *self = static_cast<Transfer *>(user);
        const size_t n = size * count;
        switch (self->mode) {
        case Mode::headers:
        case Mode::redirect:
            return n;
        case Mode::failed:
            // Keeps the first 300 bytes at most: with 250 already held, a chunk of 100 adds 50.
            // The rest is read and dropped.
            if (self->errorBody.size() < kLoggedErrorBodyBytes)
                self->errorBody.append(data, std::min(qsizetype(n), kLoggedErrorBodyBytes - self->errorBody.size()));
            return n;
        case Mode::accepted:
            break;
        }
        if (self->file->write(data, qint64(n)) != qint64(n)) {
            self->writeFailed = true;
            return 0; // ends the transfer
        }
        self->received += qint64(n);
        // Reports once per MiB received, and again when the known total is reached, so a short
        // last stretch is not lost. With an unknown total only the steps count. lastReported
        // starts at 0, so a resume from 5 MiB reports on its first chunk.
        if ((self->total > 0 && self->received >= self->total) || self->received - self->lastReported >= kProgressStepBytes) {
            self->lastReported = self->received;
            if (self->progress)
                self->progress(self->received, self->total);
        }
        return n;
    }

    // curl calls this regularly, even while no data flows, so a cancelled token also ends a
    // stalled transfer. A nonzero result makes curl abort with an error, which stream turns into a
    // CancellationError.
    static int onTick(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        return static_cast<Transfer *>(user)->token.isCancelled() ? 1 : 0;
    }
};

std::shared_ptr<PreviewAssetCache> PreviewAssetCache::shared()
{
    // Initialised once, even when several threads make the first call, and held until the program
    // exits.
    static const std::shared_ptr<PreviewAssetCache> cache = [] {
        QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        if (base.isEmpty())
            base = QDir::tempPath();
        return std::make_shared<PreviewAssetCache>(base + QStringLiteral("/preview-assets"));
    }();
    return cache;
}

PreviewAssetCache::PreviewAssetCache(QString folder, qint64 capacityBytes)
    : m_folder(std::move(folder)), m_capacity(capacityBytes), m_log(KitLog::make(KitLog::kPreviewAssetCacheCategory)),
      m_spaceProbe(&czk::availableDiskCapacity), m_leases(std::make_shared<Leases>())
{
    QDir().mkpath(m_folder);
}

// Does not cancel running downloads. Dropping m_alive is the signal: a download still waiting for
// its source gives up, while one already streaming runs on and may still put its file in place.
PreviewAssetCache::~PreviewAssetCache() = default;

// The result is also the key of the lease table and of the in-flight map. The extension is part of
// it, so one cache key with two extensions gives two files and two downloads.
QString PreviewAssetCache::fileName(const PreviewAssetRequest &request)
{
    QString name = QString::fromLatin1(QCryptographicHash::hash(request.cacheKey.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
    if (!request.ext.isEmpty() && !request.ext.contains(QLatin1Char('/')) && !request.ext.contains(QChar(0)))
        name += QLatin1Char('.') + request.ext;
    return name;
}

bool PreviewAssetCache::isValid(const QString &path, qint64 expectedSize)
{
    // Without this check an empty file would pass as complete for an expected size of 0.
    if (expectedSize <= 0)
        return false;
    const QFileInfo info(path);
    return info.exists() && info.isFile() && info.size() == expectedSize;
}

// Null times mean "now" for both access and modification time; evictIfNeeded sorts by the latter.
void PreviewAssetCache::touch(const QString &path)
{
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), nullptr, 0);
}

// Counts by bare file name, so several leases on one file add up and it stays protected until the
// last is released.
std::shared_ptr<PreviewAssetLease> PreviewAssetCache::lease(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    {
        std::lock_guard lock(m_leases->lock);
        ++m_leases->counts[name];
    }
    // Held weakly so that a lease outliving the cache finds no table and its release does nothing.
    std::weak_ptr<Leases> leases = m_leases;
    return std::make_shared<PreviewAssetLease>(QUrl::fromLocalFile(path), [leases, name] {
        const auto held = leases.lock();
        if (!held)
            return;
        std::lock_guard lock(held->lock);
        // Erases the entry at zero, so the map holds only names with live leases.
        if (auto found = held->counts.find(name); found != held->counts.end() && --found->second <= 0)
            held->counts.erase(found);
    });
}

int PreviewAssetCache::leaseCount(const QString &name) const
{
    std::lock_guard lock(m_leases->lock);
    const auto found = m_leases->counts.find(name);
    return found == m_leases->counts.end() ? 0 : found->second;
}

// A file of 100 MiB needs 300 MiB free. acquire passes the full expected size even if a partial
// file already holds some of it.
void PreviewAssetCache::ensureDiskSpace(qint64 needed) const
{
    if (needed <= 0 || !m_spaceProbe)
        return;
    const std::optional<qint64> available = m_spaceProbe(m_folder);
    if (available && *available < needed + kSpareDiskBytes)
        throw PreviewAssetError::insufficientDiskSpace(needed);
}

qint64 PreviewAssetCache::totalBytes() const
{
    qint64 total = 0;
    for (const QFileInfo &file : QDir(m_folder).entryInfoList(QDir::Files | QDir::Hidden)) {
        if (!file.fileName().endsWith(kPartialSuffix))
            total += file.size();
    }
    return total;
}

void PreviewAssetCache::evictIfNeeded()
{
    struct Record {
        QString path;
        QString name;
        qint64 size;
        QDateTime modified;
    };
    std::vector<Record> records;
    qint64 total = 0;
    // Listed by name and sorted stably below, so files with equal modification times go in name
    // order.
    for (const QFileInfo &file : QDir(m_folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (file.fileName().endsWith(kPartialSuffix))
            continue;
        records.push_back({file.filePath(), file.fileName(), file.size(), file.lastModified()});
        total += file.size();
    }
    if (total <= m_capacity)
        return;
    std::stable_sort(records.begin(), records.end(), [](const Record &a, const Record &b) { return a.modified < b.modified; });
    for (const Record &record : records) {
        if (total <= m_capacity)
            break;
        // A leased file is passed over but still counts towards the total, so the folder can stay
        // above its capacity until a later call finds the lease gone.
        if (leaseCount(record.name) > 0)
            continue;
        QFile::remove(record.path);
        // With a capacity of 10 and files of 4, 4 and 4, removing the oldest leaves 8 and the loop
        // stops.
        total -= record.size;
        m_log.info(QStringLiteral("缓存超量，淘汰 %{public}s"), record.name);
    }
}

QCoro::Task<std::shared_ptr<PreviewAssetLease>> PreviewAssetCache::acquire(PreviewAssetRequest request, SourceStep source,
                                                                            Progress progress, platform::CancelToken token)
{
    const QString name = fileName(request);
    const QString destination = m_folder + QLatin1Char('/') + name;
    if (isValid(destination, request.expectedSize)) {
        touch(destination);
        co_return lease(destination);
    }
    ensureDiskSpace(request.expectedSize);

    // Copied before the first wait, because afterwards this may already be gone and m_alive could
    // not be read.
    const std::weak_ptr<const bool> alive = m_alive;
    bool started = false;
    const std::shared_ptr<InFlight> entry = joinOrStart(
        name,
        [this, alive, destination, source = std::move(source), progress = std::move(progress)](platform::CancelToken downloadToken) {
            return download(alive, m_log, destination, source, progress, std::move(downloadToken));
        },
        started);
    // Cancelling only gives up this caller's share of the download; the wait below goes on until
    // the shared task ends.
    platform::CancelToken::Registration leaving = token.onCancel([entry] { leave(entry); });

    // Stored instead of passed on at once, so that the in-flight entry is removed after a failure
    // too. Otherwise later callers for the name would join the failed task.
    std::exception_ptr failure;
    try {
        co_await entry->task;
    } catch (...) {
        failure = std::current_exception();
    }
    // The wait is over, so a later cancel must no longer count this caller out.
    leaving.reset();
    if (alive.expired()) {
        // The cache ended while the download ran: its bookkeeping is gone with it.
        throw platform::CancellationError();
    }
    // Only the caller that created the entry removes it, and only if the map still holds that same
    // entry under the name.
    if (started) {
        std::lock_guard lock(m_inFlightLock);
        if (auto found = m_inFlight.find(name); found != m_inFlight.end() && found->second == entry)
            m_inFlight.erase(found);
    }
    if (failure) {
        // A cancelled caller gets a CancellationError whatever the download failed with.
        if (token.isCancelled())
            throw platform::CancellationError();
        std::rethrow_exception(failure);
    }
    // Leased before evicting: a file larger than the whole capacity would otherwise be removed
    // just after its download.
    std::shared_ptr<PreviewAssetLease> held = lease(destination);
    evictIfNeeded();
    if (token.isCancelled()) {
        // Only this caller's lease goes; the finished file is left in the folder, where a later
        // call can find it.
        held.reset();
        throw platform::CancellationError();
    }
    co_return held;
}

// Returns the entry running under the name, or registers a new one and starts it. started tells
// the caller which happened, and with that who must remove the entry later.
std::shared_ptr<PreviewAssetCache::InFlight>
PreviewAssetCache::joinOrStart(const QString &name, const std::function<QCoro::Task<void>(platform::CancelToken)> &start, bool &started)
{
    std::shared_ptr<InFlight> entry;
    {
        std::lock_guard lock(m_inFlightLock);
        if (auto found = m_inFlight.find(name); found != m_inFlight.end()) {
            ++found->second->waiters;
            started = false;
            return found->second;
        }
        entry = std::make_shared<InFlight>();
        m_inFlight.emplace(name, entry);
    }
    // Started outside the lock: the task runs eagerly up to its first wait. Joiners are on
    // this same thread, so none sees the entry before its task is set.
    started = true;
    entry->task = platform::SharedTask<void>(start(entry->token));
    return entry;
}

void PreviewAssetCache::leave(const std::shared_ptr<InFlight> &entry)
{
    // With three waiters, two cancellations leave one and the download runs on; the third brings
    // the count to 0 and cancels it.
    if (--entry->waiters <= 0)
        entry->token.cancel();
}

// Static and given everything by value, so it can go on after the cache has ended. An attempt that
// throws leaves the partial file in place, and the next stream call resumes from it.
QCoro::Task<void> PreviewAssetCache::download(std::weak_ptr<const bool> alive, platform::Logger log, QString destination,
                                              SourceStep source, Progress progress, platform::CancelToken token)
{
    const QString partial = destination + kPartialSuffix;
    int attempts = 0;
    for (;;) {
        bool readdress = false;
        try {
            // Asked again on each round, since the address that was refused is of no more use.
            const PreviewAssetSource from = co_await source();
            token.throwIfCancelled();
            if (alive.expired())
                throw platform::CancellationError(); // nobody is left to lease the file
            co_await stream(log, from, partial, progress, token);
        } catch (const PreviewAssetError &error) {
            // Allows three retries, so the fourth 403 is passed on to the callers. A 403 that the
            // source step throws as a PreviewAssetError counts in the same way.
            if (error.kind() != PreviewAssetError::Case::http || error.status() != 403 || attempts >= kMaxReaddressing)
                throw;
            readdress = true;
        }
        if (!readdress)
            break;
        ++attempts;
        log.error(QStringLiteral("直链被拒 403，重新取址第 %{public}ld 次"), qint64(attempts));
    }
    // QFile::rename does not overwrite, so a copy of the wrong or an unknown size has to go first.
    QFile::remove(destination);
    QFile moved(partial);
    if (!moved.rename(destination))
        throw fileError(moved, "rename");
}

// Works out the resume point, then does the blocking transfer on a thread of transferPool. It
// returns normally only when an accepted body has been written and flushed.
QCoro::Task<void> PreviewAssetCache::stream(platform::Logger log, PreviewAssetSource source, QString partial, Progress progress,
                                            platform::CancelToken token)
{
    const QFileInfo existing(partial);
    qint64 offset = existing.exists() && existing.size() > 0 ? existing.size() : 0;
    // With a size of 1000, a partial file of 700 bytes resumes at 700, while one of 1000 or 1200
    // starts over and is truncated. An unknown size resumes from whatever is there.
    if (source.fileSize > 0 && offset >= source.fileSize)
        offset = 0; // as long as the file or longer: not a prefix of it

    co_await runOnThreadPool(
        [source = std::move(source), partial, progress = std::move(progress), token, offset, log]() {
            static std::once_flag curlInit;
            std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

            QFile file(partial);
            if (!file.open(offset > 0 ? QIODevice::WriteOnly | QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate))
                throw fileError(file, "open");

            Transfer transfer;
            transfer.file = &file;
            transfer.offset = offset;
            transfer.totalHint = source.fileSize;
            transfer.total = source.fileSize;
            transfer.received = offset;
            transfer.progress = progress;
            transfer.token = token;

            // Declared after file and transfer, so the handle is cleaned up before the objects its
            // callbacks point to.
            std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
            if (!curl)
                throw platform::NetworkError(platform::UrlErrorCode::unknown, QStringLiteral("no curl handle"));
            const QByteArray authorities = trustedAuthorities();
            // A request without a URL yields an invalid one, which the scheme check rejects as
            // unsupported.
            const QUrl original = source.request.url.value_or(QUrl());
            QUrl url = original;
            CURLcode result = CURLE_OK;
            // Redirects are followed here and not by curl, so the scheme check, the cookie rule
            // and the route apply anew to each host.
            for (int hop = 0;; ++hop) {
                const QString scheme = url.scheme().toLower();
                if (!url.isValid() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")))
                    throw platform::NetworkError(platform::UrlErrorCode::unsupportedURL, url.toString());
                // Clears the options of the previous hop but keeps live connections, which a
                // redirect to the same host can reuse.
                curl_easy_reset(curl.get());
                CURL *easy = curl.get();
                const QByteArray address = url.toEncoded();
                curl_easy_setopt(easy, CURLOPT_URL, address.constData());
                curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
                // Keeps curl from using signals for its timeouts, which does not work well in a
                // program with many threads.
                curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
                curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kReceiveBuffer);
                // At least 1, because curl reads 0 as its default connect timeout and as no
                // low-speed limit at all.
                const long idleSeconds = std::max(1L, long(source.request.timeoutInterval));
                curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, idleSeconds);
                // Ends a transfer that stays below one byte per second for idleSeconds. Total
                // duration has no limit, so a large file may take as long as it needs while data
                // flows.
                curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
                curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, idleSeconds);
                if (source.request.httpMethod != "GET")
                    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, source.request.httpMethod.constData());

                // Every header of the source on every hop, except that the session's cookies
                // go only to the service's own hosts.
                const bool ownHost = PlaylistFetch::isServiceHost(url.host());
                curl_slist *list = nullptr;
                for (const auto &[name, value] : source.request.headers) {
                    if (name.compare("Cookie", Qt::CaseInsensitive) == 0 && !ownHost)
                        continue;
                    // The range is set below from the partial file's length, so one from the
                    // source would conflict with it. A line break inside a name or value would
                    // split it into further header lines.
                    if (name.compare("Range", Qt::CaseInsensitive) == 0 || name.contains('\n') || value.contains('\n')
                        || name.contains('\r') || value.contains('\r'))
                        continue;
                    list = curl_slist_append(list, (name + ": " + value).constData());
                }
                if (transfer.offset > 0)
                    list = curl_slist_append(list, "Range: bytes=" + QByteArray::number(transfer.offset) + "-");
                // curl keeps only a pointer to the list, so it must live until curl_easy_perform
                // returns.
                std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(list, curl_slist_free_all);
                curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);

                curl_slist *connectTo = nullptr;
                // Changes only where the connection goes: host:443:address:8443 connects to the
                // route's address and port, while the Host header and the TLS name still follow
                // the URL. Loopback hosts are reached directly.
                if (const auto route = platform::serviceRoute(); route && !platform::isLoopbackHost(url.host())) {
                    const bool secure = scheme == QStringLiteral("https");
                    const int port = url.port(secure ? 443 : 80);
                    const int target = secure ? route->httpsPort : route->httpPort;
                    if (target > 0)
                        connectTo = curl_slist_append(
                            nullptr,
                            QStringLiteral("%1:%2:%3:%4").arg(url.host()).arg(port).arg(route->address).arg(target).toUtf8().constData());
                }
                std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> connectList(connectTo, curl_slist_free_all);
                if (connectTo)
                    curl_easy_setopt(easy, CURLOPT_CONNECT_TO, connectTo);
                trustAuthorities(easy, authorities);

                curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
                curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
                curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onData);
                curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
                // curl leaves the progress callback uncalled unless this is 0, and cancelling
                // would then have no effect.
                curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
                curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::onTick);
                curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);

                // Cleared for each hop, so that the redirect of the last one is not mistaken for
                // this one's answer. The offset stays, and the range is requested again.
                transfer.mode = Transfer::Mode::headers;
                transfer.status = 0;
                transfer.easy = easy;
                result = curl_easy_perform(easy);
                if (result == CURLE_OK && transfer.mode == Transfer::Mode::redirect) {
                    if (hop + 1 >= kMaxRedirects)
                        throw platform::NetworkError(platform::UrlErrorCode::httpTooManyRedirects, url.toString());
                    // Resolving against the current address lets a relative Location work:
                    // "/b/file" keeps the scheme and host.
                    url = url.resolved(QUrl::fromEncoded(transfer.location));
                    continue;
                }
                break;
            }
            // Checked before the curl result, which would report the same failure only as a
            // general write error without the file's own reason.
            if (transfer.writeFailed)
                throw fileError(file, "write");
            if (transfer.mode == Transfer::Mode::failed) {
                // A transport error after an error status changes nothing: the status is the answer.
                QString body = QString::fromUtf8(transfer.errorBody);
                // Keeps the log entry on one line.
                body.replace(QLatin1Char('\n'), QLatin1Char(' '));
                const QString host = original.host().isEmpty() ? QStringLiteral("?") : original.host();
                log.error(QStringLiteral("取预览内容失败 HTTP %{public}ld host=%{public}s body=%{public}s"), qint64(transfer.status), host,
                          body);
                throw PreviewAssetError::http(int(transfer.status));
            }
            if (result != CURLE_OK) {
                // An abort through onTick arrives here as an ordinary curl error, so the token is
                // asked first.
                if (token.isCancelled())
                    throw platform::CancellationError();
                long osErrno = 0;
                curl_easy_getinfo(curl.get(), CURLINFO_OS_ERRNO, &osErrno);
                std::rethrow_exception(DownloadSession::transportError(result, osErrno, QString::fromUtf8(curl_easy_strerror(result))));
            }
            // QFile buffers its writes, so a full disk may show only here. The error has to
            // surface before download renames the file, since closing in the destructor would not
            // report it.
            if (!file.flush())
                throw fileError(file, "write");
        },
        transferPool());
}

} // namespace czk
