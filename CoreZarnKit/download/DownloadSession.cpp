#include "CoreZarnKit/download/DownloadSession.h"

#include "CoreZarnKit/download/DownloadPartWriter.h"
#include "CoreZarnKit/net/CurlAuthorities.h"
#include "CoreZarnKit/transfer/SystemError.h"
#include "CoreZarnKit/transfer/TransferRateGate.h"
#include "platform/net/NetworkAccess.h"
#include "platform/net/UrlError.h"

#include <QPointer>

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <variant>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace czk {

namespace {

constexpr qsizetype kFailedBodyLimit = 512;
constexpr int kMaxRedirects = 16;
constexpr long kReceiveBuffer = 256 * 1024;
constexpr int kPollMs = 1000;
// Arriving data is handed to the main thread at most this often; every other event at once.
// Waking the main thread for each received piece cost both threads more than the data.
constexpr auto kDataDeliveryInterval = std::chrono::milliseconds(10);
// Every this many bytes of a request written, their write-back to the disk is started, so that
// the disk writes while the rest arrives and a finished file leaves little to catch up on (the
// kernel otherwise holds up to a tenth of the memory unwritten, which a 1 GiB file then waits
// for at its sync). It is started on the write-back thread: the call waits whenever the
// device's queue is full (up to 0.7 s beside a process writing large files), and a transfer
// thread waiting there read none of its connections meanwhile, so their bytes reached the file,
// and the next save, late and in one burst.
constexpr qint64 kWriteBackStep = 512 << 10;
// Requests are spread over this many transfer threads, each with its own multi handle. One
// thread copies every received byte twice (from the socket, into the file): on a fast link that
// copying is the limit, and libcurl keeps reading one connection as long as it has data, so the
// other connections of a download wait for it. A download's segments land on different threads.
constexpr std::size_t kLanes = 4;

std::once_flag g_curlInit;

int defaultPort(const QUrl &url)
{
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80;
}

} // namespace

// ---- shared state of the main thread and the transfer threads

struct DownloadSession::Shared {
    struct Lane;
    struct Transfer {
        enum class Mode { headers, redirect, awaiting, accepted, failed, refused };
        Shared *shared = nullptr;
        Lane *lane = nullptr;
        quint64 id = 0;
        QString key;
        URLRequest request;
        CURL *easy = nullptr;
        curl_slist *headerList = nullptr;
        curl_slist *connectList = nullptr;
        Mode mode = Mode::headers;
        bool rateSuspended = false;
        // The speed limit's gate refused the body's next piece, which curl keeps until the
        // transfer is let go again (resume()).
        bool gateHeld = false;
        // When the request last received something or came free to (the idle clock's time).
        std::chrono::nanoseconds lastMove{};
        std::shared_ptr<DownloadPartWriter> writer;
        qint64 position = 0;
        qint64 writtenBackTo = 0;
        qint64 limit = -1;
        bool endedByLimit = false;
        bool writeFailed = false;
        int status = 0;
        platform::HeaderList responseHeaders;
        QByteArray failedBody;
        int redirects = 0;
    };

    // Starts the write-back of the ranges the transfer threads hand it, in order; ranges of one
    // file that follow each other while it is busy are started as one.
    struct WriteBack {
        struct Range {
            std::shared_ptr<DownloadPartWriter> writer;
            qint64 from = 0;
            qint64 to = 0;
        };
        std::function<void(int fd, qint64 offset, qint64 length)> start;
        std::mutex mutex;
        std::condition_variable wake;
        std::vector<Range> pending;
        bool stopping = false;
        std::thread thread;

        // Transfer threads.
        void add(const std::shared_ptr<DownloadPartWriter> &writer, qint64 from, qint64 to)
        {
            {
                std::lock_guard lock(mutex);
                for (Range &range : pending) {
                    if (range.writer == writer && range.to == from) {
                        range.to = to;
                        return;
                    }
                }
                pending.push_back({writer, from, to});
            }
            wake.notify_one();
        }

        void run()
        {
            std::unique_lock lock(mutex);
            while (true) {
                wake.wait(lock, [&] { return stopping || !pending.empty(); });
                if (stopping)
                    return;
                std::vector<Range> ranges;
                ranges.swap(pending);
                lock.unlock();
                for (const Range &range : ranges)
                    start(range.writer->fd(), range.from, range.to - range.from);
                // The files close here when nothing else holds them.
                ranges.clear();
                lock.lock();
            }
        }

        void stop()
        {
            {
                std::lock_guard lock(mutex);
                stopping = true;
            }
            wake.notify_one();
            if (thread.joinable())
                thread.join();
        }
    };

    struct StartCommand { quint64 id; QString key; URLRequest request; };
    struct CancelCommand { quint64 id; };
    struct PauseCommand { quint64 id; bool suspended; };
    struct DecideCommand { quint64 id; std::optional<Acceptance> acceptance; };
    struct LimitCommand { quint64 id; qint64 limit; };
    struct FollowCommand { quint64 id; URLRequest request; };
    using Command = std::variant<StartCommand, CancelCommand, PauseCommand, DecideCommand, LimitCommand, FollowCommand>;

    // One transfer thread: its multi handle, the commands queued for it and its requests.
    struct Lane {
        CURLM *multi = nullptr;
        std::thread thread;
        std::mutex mutex;
        std::vector<Command> commands;
        // Transfer thread only.
        std::map<quint64, std::unique_ptr<Transfer>> transfers;
    };

    struct Event {
        enum class Kind { response, data, held, httpFailure, complete, redirect };
        Kind kind = Kind::data;
        quint64 id = 0;
        QString key;
        Response response;
        qint64 written = 0;
        std::optional<int> writeError;
        platform::HttpResponse failed;
        URLRequest request;
        std::exception_ptr error;
        QUrl location;
    };

    Options options;
    std::map<QString, int> connectOverrides;

    // Guards the events and their delivery, the connect overrides and the prompt-data flag.
    std::mutex mutex;
    std::vector<Event> events;
    bool deliveryPosted = false;
    // When a delivery was last posted, and whether data waits for the next one.
    std::chrono::steady_clock::time_point lastDelivery;
    bool dataWaiting = false;
    bool promptData = false;
    std::atomic<bool> stopping{false};
    QPointer<DownloadSession> owner;
    // Made at construction, never changed; a request stays on the lane of its id.
    std::vector<std::unique_ptr<Lane>> lanes;
    WriteBack writeBack;

    Lane &laneFor(quint64 id) { return *lanes[id % lanes.size()]; }
    std::chrono::nanoseconds idleNow() const { return options.idleClock->monotonic(); }
    // The system's authorities and those the program was told to trust besides, read on the
    // main thread when the first secure request is started (or followed to): a plain-HTTP
    // download never loads them (nor the TLS back end the program's own list comes from), and
    // a session made before an authority was trusted still sees it. Written once, before the
    // command that needs it is queued; the transfer thread reads it after taking the command.
    std::optional<QByteArray> caBundle;

    static bool isSecure(const std::optional<QUrl> &url)
    {
        return url && url->scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    }

    // Main thread.
    void prepareAuthorities(const std::optional<QUrl> &url)
    {
        if (caBundle || !isSecure(url))
            return;
        caBundle = readAuthorities();
    }

    void push(quint64 id, Command command)
    {
        Lane &lane = laneFor(id);
        {
            std::lock_guard lock(lane.mutex);
            lane.commands.push_back(std::move(command));
        }
        curl_multi_wakeup(lane.multi);
    }

    void post(Event event)
    {
        std::lock_guard lock(mutex);
        if (event.kind == Event::Kind::data && !events.empty()) {
            Event &last = events.back();
            if (last.kind == Event::Kind::data && last.id == event.id && !last.writeError) {
                last.written += event.written;
                last.writeError = event.writeError;
                return;
            }
        }
        const bool data = event.kind == Event::Kind::data;
        events.push_back(std::move(event));
        if (data && !promptData && std::chrono::steady_clock::now() - lastDelivery < kDataDeliveryInterval) {
            dataWaiting = true;
            return;
        }
        postDelivery();
    }

    // With the lock held.
    void postDelivery()
    {
        dataWaiting = false;
        lastDelivery = std::chrono::steady_clock::now();
        if (!deliveryPosted && owner) {
            deliveryPosted = true;
            QMetaObject::invokeMethod(owner.data(), [session = owner] {
                if (session)
                    session->deliver();
            }, Qt::QueuedConnection);
        }
    }

    // How long the transfer thread may wait before data held back is due; posts it when due.
    int deliverWaitingData()
    {
        std::lock_guard lock(mutex);
        if (!dataWaiting)
            return kPollMs;
        const auto due = lastDelivery + kDataDeliveryInterval - std::chrono::steady_clock::now();
        if (due <= std::chrono::steady_clock::duration::zero()) {
            postDelivery();
            return kPollMs;
        }
        return int(std::chrono::ceil<std::chrono::milliseconds>(due).count());
    }

    void complete(Transfer &transfer, std::exception_ptr error)
    {
        Event event;
        event.kind = Event::Kind::complete;
        event.id = transfer.id;
        event.key = transfer.key;
        event.error = std::move(error);
        post(std::move(event));
    }

    static std::exception_ptr cancelled()
    {
        return std::make_exception_ptr(platform::NetworkError(platform::UrlErrorCode::cancelled, QStringLiteral("cancelled")));
    }

    void detach(Transfer &transfer)
    {
        if (transfer.easy) {
            curl_multi_remove_handle(transfer.lane->multi, transfer.easy);
            curl_easy_cleanup(transfer.easy);
            transfer.easy = nullptr;
        }
        curl_slist_free_all(transfer.headerList);
        transfer.headerList = nullptr;
        curl_slist_free_all(transfer.connectList);
        transfer.connectList = nullptr;
    }

    void end(Lane &lane, quint64 id, std::exception_ptr error)
    {
        const auto found = lane.transfers.find(id);
        if (found == lane.transfers.end())
            return;
        detach(*found->second);
        complete(*found->second, std::move(error));
        lane.transfers.erase(found);
    }

    // Only a transfer whose answer was taken is paused: the head of an answer that arrived
    // while its transfer was paused never reached the header callback whole once it was let
    // go (libcurl handed its body over as more of the head), and the range went unwritten. A
    // suspension asked for earlier takes hold when the answer is taken.
    // A transfer let go asks the speed limit's gate again for the piece it refused (curl hands
    // it over again within the call).
    void applyPause(Transfer &transfer)
    {
        if (!transfer.easy || transfer.mode != Transfer::Mode::accepted)
            return;
        if (!transfer.rateSuspended)
            transfer.gateHeld = false;
        curl_easy_pause(transfer.easy, transfer.rateSuspended ? CURLPAUSE_RECV : CURLPAUSE_CONT);
    }

    // Whether the transfer is free to receive now: not while it is suspended (also before its
    // answer is taken, when its head still comes) or its gate holds it, nor while its answer
    // waits for the delegate, nor between a redirect and the request that follows it.
    static bool isFree(const Transfer &transfer)
    {
        return transfer.easy && transfer.mode != Transfer::Mode::awaiting && !transfer.rateSuspended
            && !transfer.gateHeld;
    }

    // Ends, as timed out, the transfers that received nothing for the idle time-out while free
    // to; a transfer held back meanwhile counts from when it was let go.
    void endIdleTransfers(Lane &lane)
    {
        std::chrono::nanoseconds now{};
        {
            // A command queued meanwhile (a suspension) is applied first: a time read after it
            // was queued would count the hold as idle.
            std::lock_guard lock(lane.mutex);
            if (!lane.commands.empty())
                return;
            now = idleNow();
        }
        const auto limit = std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::duration<double>(std::max(options.idleTimeout, 0.0)));
        std::vector<Transfer *> idle;
        for (auto &[id, transfer] : lane.transfers) {
            if (!isFree(*transfer))
                transfer->lastMove = now;
            else if (now - transfer->lastMove > limit)
                idle.push_back(transfer.get());
        }
        for (Transfer *transfer : idle)
            finish(*transfer, CURLE_OPERATION_TIMEDOUT);
    }

    void attach(Transfer &transfer)
    {
        transfer.mode = Transfer::Mode::headers;
        transfer.status = 0;
        transfer.responseHeaders.clear();
        transfer.failedBody.clear();
        CURL *easy = curl_easy_init();
        transfer.easy = easy;
        const QUrl url = *transfer.request.url;
        curl_easy_setopt(easy, CURLOPT_URL, url.toEncoded().constData());
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
        curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(options.connectTimeout * 1000));
        curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kReceiveBuffer);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // Only a secure request needs the authorities: the first one parses the bundle (tens of
        // milliseconds of processor time), which a plain-HTTP download never waits for.
        if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
            trustAuthorities(easy, caBundle.value_or(QByteArray()));
        for (const auto &[name, value] : std::as_const(transfer.request.headers)) {
            if (name.compare("Accept-Encoding", Qt::CaseInsensitive) == 0)
                continue;
            transfer.headerList = curl_slist_append(transfer.headerList, QByteArray(name + ": " + value).constData());
        }
        transfer.headerList = curl_slist_append(transfer.headerList, "Accept-Encoding: identity");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headerList);
        curl_slist *connectTo = nullptr;
        const QString host = url.host();
        const int port = url.port(defaultPort(url));
        std::optional<int> overridden;
        {
            std::lock_guard lock(mutex);
            if (const auto found = connectOverrides.find(host.toLower()); found != connectOverrides.end())
                overridden = found->second;
        }
        // The service route goes by the rule of every other exchange of the program.
        const QUrl routed = overridden ? QUrl() : platform::routedRequest(QNetworkRequest(url)).url();
        if (overridden) {
            connectTo = curl_slist_append(connectTo, QStringLiteral("%1:%2:127.0.0.1:%3").arg(host).arg(port).arg(*overridden).toUtf8().constData());
        } else if (routed != url) {
            connectTo = curl_slist_append(connectTo, QStringLiteral("%1:%2:%3:%4").arg(host).arg(port).arg(routed.host())
                                                         .arg(routed.port()).toUtf8().constData());
        }
        transfer.connectList = connectTo;
        if (connectTo)
            curl_easy_setopt(easy, CURLOPT_CONNECT_TO, connectTo);
        curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Shared::onHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Shared::onBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
        transfer.lastMove = idleNow();
        curl_multi_add_handle(transfer.lane->multi, easy);
    }

    static size_t onHeader(char *data, size_t size, size_t count, void *context)
    {
        auto &transfer = *static_cast<Transfer *>(context);
        const size_t length = size * count;
        transfer.lastMove = transfer.shared->idleNow();
        const QByteArray line = QByteArray(data, qsizetype(length)).trimmed();
        if (line.startsWith("HTTP/")) {
            transfer.responseHeaders.clear();
            transfer.mode = Transfer::Mode::headers;
            return length;
        }
        if (!line.isEmpty()) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                transfer.responseHeaders.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
            return length;
        }
        long status = 0;
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
        if (status >= 100 && status < 200)
            return length;
        transfer.status = int(status);
        const auto location = platform::headerValue(transfer.responseHeaders, "Location");
        if (status >= 300 && status < 400 && location && !location->isEmpty()) {
            transfer.mode = Transfer::Mode::redirect;
        } else if ((status >= 200 && status < 300) || status == 416) {
            transfer.mode = Transfer::Mode::awaiting;
            Event event;
        event.kind = Event::Kind::response;
            event.id = transfer.id;
            event.key = transfer.key;
            event.response.status = int(status);
            event.response.headers = transfer.responseHeaders;
            const QByteArray encoding = platform::headerValue(transfer.responseHeaders, "Content-Encoding").value_or(QByteArray()).toLower();
            curl_off_t length = -1;
            curl_easy_getinfo(transfer.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
            event.response.expectedLength = encoding.isEmpty() || encoding == "identity" ? qint64(length) : -1;
            event.response.url = transfer.request.url.value_or(QUrl());
            event.response.requestRange = transfer.request.value("Range").value_or(QByteArray());
            transfer.shared->post(std::move(event));
        } else {
            transfer.mode = Transfer::Mode::failed;
        }
        return length;
    }

    static size_t onBody(char *data, size_t size, size_t count, void *context)
    {
        auto &transfer = *static_cast<Transfer *>(context);
        const size_t length = size * count;
        transfer.lastMove = transfer.shared->idleNow();
        switch (transfer.mode) {
        case Transfer::Mode::headers:
        case Transfer::Mode::redirect:
            return length;
        case Transfer::Mode::failed: {
            const qsizetype room = kFailedBodyLimit - transfer.failedBody.size();
            if (room > 0)
                transfer.failedBody.append(data, std::min<qsizetype>(room, qsizetype(length)));
            return length;
        }
        case Transfer::Mode::awaiting:
            return CURL_WRITEFUNC_PAUSE;
        case Transfer::Mode::refused:
            return 0;
        case Transfer::Mode::accepted:
            break;
        }
        qint64 wanted = qint64(length);
        if (transfer.limit >= 0)
            wanted = std::max<qint64>(0, std::min(wanted, transfer.limit - transfer.position));
        // The speed limit counts the bytes that reach the file, before they do: bytes the kernel
        // or curl received meanwhile wait where they are.
        const auto &gate = transfer.shared->options.rateGate;
        if (wanted > 0 && gate && !gate->admit(wanted)) {
            if (!transfer.gateHeld) {
                transfer.gateHeld = true;
                Event event;
                event.kind = Event::Kind::held;
                event.id = transfer.id;
                event.key = transfer.key;
                transfer.shared->post(std::move(event));
            }
            return CURL_WRITEFUNC_PAUSE;
        }
        qint64 written = 0;
        std::optional<int> error;
        // The segments of one download write into one file from several transfer threads; the
        // kernel lets one write in at a time and has the others spin meanwhile. A lock of our
        // own that sleeps instead saved processor time but lost wall time at the speeds where
        // the writes meet at all (a RAM disk on loopback).
        while (written < wanted) {
            const ssize_t n = ::pwrite(transfer.writer->fd(), data + written, size_t(wanted - written), off_t(transfer.position + written));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                error = errno;
                break;
            }
            if (n == 0) {
                error = EIO;
                break;
            }
            written += n;
        }
        transfer.position += written;
        if (transfer.position - transfer.writtenBackTo >= kWriteBackStep) {
            transfer.shared->writeBack.add(transfer.writer, transfer.writtenBackTo, transfer.position);
            transfer.writtenBackTo = transfer.position;
        }
        if (written > 0 || error) {
            Event event;
        event.kind = Event::Kind::data;
            event.id = transfer.id;
            event.key = transfer.key;
            event.written = written;
            event.writeError = error;
            transfer.shared->post(std::move(event));
        }
        if (error) {
            transfer.writeFailed = true;
            return 0;
        }
        if (written < qint64(length)) {
            transfer.endedByLimit = true;
            return 0;
        }
        return length;
    }

    void finish(Transfer &transfer, CURLcode result)
    {
        Lane &lane = *transfer.lane;
        const quint64 id = transfer.id;
        long osErrno = 0;
        curl_easy_getinfo(transfer.easy, CURLINFO_OS_ERRNO, &osErrno);
        const QUrl next = transfer.request.url.value_or(QUrl()).resolved(
            QUrl::fromEncoded(platform::headerValue(transfer.responseHeaders, "Location").value_or(QByteArray())));
        detach(transfer);
        if (transfer.mode == Transfer::Mode::redirect && result == CURLE_OK) {
            if (++transfer.redirects > kMaxRedirects) {
                end(lane, id, std::make_exception_ptr(platform::NetworkError(platform::UrlErrorCode::httpTooManyRedirects,
                                                                       QStringLiteral("too many redirects"))));
                return;
            }
            Event event;
        event.kind = Event::Kind::redirect;
            event.id = id;
            event.key = transfer.key;
            event.request = transfer.request;
            event.location = next;
            post(std::move(event));
            return;
        }
        if (transfer.mode == Transfer::Mode::failed) {
            Event event;
        event.kind = Event::Kind::httpFailure;
            event.id = id;
            event.key = transfer.key;
            event.failed.status = transfer.status;
            event.failed.headers = transfer.responseHeaders;
            event.failed.body = transfer.failedBody;
            event.failed.url = transfer.request.url.value_or(QUrl());
            event.request = transfer.request;
            post(std::move(event));
            lane.transfers.erase(id);
            return;
        }
        if (transfer.endedByLimit || transfer.writeFailed || transfer.mode == Transfer::Mode::refused) {
            end(lane, id, cancelled());
            return;
        }
        end(lane, id, result == CURLE_OK ? nullptr
                                   : DownloadSession::transportError(int(result), osErrno,
                                                                     QString::fromUtf8(curl_easy_strerror(result))));
    }

    void apply(Lane &lane, Command &command)
    {
        if (auto *start = std::get_if<StartCommand>(&command)) {
            auto transfer = std::make_unique<Transfer>();
            transfer->shared = this;
            transfer->lane = &lane;
            transfer->id = start->id;
            transfer->key = start->key;
            transfer->request = std::move(start->request);
            Transfer &added = *transfer;
            lane.transfers.emplace(start->id, std::move(transfer));
            attach(added);
            return;
        }
        if (auto *cancel = std::get_if<CancelCommand>(&command)) {
            end(lane, cancel->id, cancelled());
            return;
        }
        const quint64 id = std::visit([](const auto &c) -> quint64 {
            if constexpr (requires { c.id; })
                return c.id;
            return 0;
        }, command);
        const auto found = lane.transfers.find(id);
        if (found == lane.transfers.end())
            return;
        Transfer &transfer = *found->second;
        if (auto *pause = std::get_if<PauseCommand>(&command)) {
            transfer.rateSuspended = pause->suspended;
            transfer.lastMove = idleNow();
            applyPause(transfer);
        } else if (auto *decide = std::get_if<DecideCommand>(&command)) {
            if (transfer.mode != Transfer::Mode::awaiting)
                return;
            if (!decide->acceptance || !decide->acceptance->writer) {
                transfer.mode = Transfer::Mode::refused;
                end(lane, id, cancelled());
                return;
            }
            transfer.mode = Transfer::Mode::accepted;
            transfer.writer = decide->acceptance->writer;
            transfer.position = decide->acceptance->offset;
            transfer.writtenBackTo = transfer.position;
            transfer.limit = decide->acceptance->limit;
            transfer.lastMove = idleNow();
            applyPause(transfer);
        } else if (auto *limit = std::get_if<LimitCommand>(&command)) {
            if (transfer.limit < 0 || limit->limit < transfer.limit)
                transfer.limit = limit->limit;
            if (transfer.mode == Transfer::Mode::accepted && transfer.position >= transfer.limit) {
                end(lane, id, cancelled());
            }
        } else if (auto *follow = std::get_if<FollowCommand>(&command)) {
            if (transfer.easy)
                return;
            transfer.request = std::move(follow->request);
            attach(transfer);
        }
    }

    void run(Lane &lane)
    {
        CURLM *multi = lane.multi;
        while (true) {
            std::vector<Command> pending;
            {
                std::lock_guard lock(lane.mutex);
                if (stopping)
                    break;
                pending.swap(lane.commands);
            }
            for (Command &command : pending)
                apply(lane, command);
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg *message = curl_multi_info_read(multi, &left)) {
                if (message->msg != CURLMSG_DONE)
                    continue;
                Transfer *transfer = nullptr;
                curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
                if (transfer)
                    finish(*transfer, message->data.result);
            }
            endIdleTransfers(lane);
            curl_multi_poll(multi, nullptr, 0, deliverWaitingData(), nullptr);
        }
        for (auto &[id, transfer] : lane.transfers)
            detach(*transfer);
        lane.transfers.clear();
    }
};

// ---- session

DownloadSession::DownloadSession(Delegate delegate, Options options, QObject *parent)
    : QObject(parent), m_shared(std::make_shared<Shared>()), m_delegate(std::move(delegate))
{
    std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_shared->options = options;
    if (!m_shared->options.idleClock)
        m_shared->options.idleClock = platform::SystemClock::shared();
    m_shared->owner = this;
    // The per-host cap is shared out over the lanes (requests go to them in turn).
    const long perLane = std::max(1L, long((options.connectionsPerHost + int(kLanes) - 1) / int(kLanes)));
    for (std::size_t i = 0; i < kLanes; ++i) {
        auto lane = std::make_unique<Shared::Lane>();
        lane->multi = curl_multi_init();
        curl_multi_setopt(lane->multi, CURLMOPT_MAX_HOST_CONNECTIONS, perLane);
        m_shared->lanes.push_back(std::move(lane));
    }
    for (auto &lane : m_shared->lanes)
        lane->thread = std::thread([shared = m_shared.get(), lane = lane.get()] { shared->run(*lane); });
    m_shared->writeBack.start = options.startWriteBack ? options.startWriteBack : [](int fd, qint64 offset, qint64 length) {
        // Only starts the writing; a file system without it answers an error, which changes
        // nothing.
        ::sync_file_range(fd, off_t(offset), off_t(length), SYNC_FILE_RANGE_WRITE);
    };
    m_shared->writeBack.thread = std::thread([writeBack = &m_shared->writeBack] { writeBack->run(); });
}

DownloadSession::~DownloadSession()
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->owner = nullptr;
    }
    for (auto &lane : m_shared->lanes) {
        {
            std::lock_guard lock(lane->mutex);
            m_shared->stopping = true;
        }
        curl_multi_wakeup(lane->multi);
    }
    for (auto &lane : m_shared->lanes) {
        lane->thread.join();
        curl_multi_cleanup(lane->multi);
    }
    // Ranges not started yet are dropped: the files' own syncs write them.
    m_shared->writeBack.stop();
}

void DownloadSession::setPromptData(bool prompt)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->promptData = prompt;
}

void DownloadSession::setConnectOverride(const QString &host, int port)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->connectOverrides[host.toLower()] = port;
}

std::shared_ptr<DownloadSession::Request> DownloadSession::start(const QString &key, const URLRequest &request)
{
    static std::atomic<quint64> serial{0};
    const quint64 id = ++serial;
    std::shared_ptr<Request> handle(new Request(m_shared, id, key));
    m_shared->prepareAuthorities(request.url);
    m_shared->push(id, Shared::StartCommand{id, key, request});
    return handle;
}

void DownloadSession::deliver()
{
    std::vector<Shared::Event> events;
    {
        std::lock_guard lock(m_shared->mutex);
        events.swap(m_shared->events);
        m_shared->deliveryPosted = false;
    }
    QPointer<DownloadSession> self(this);
    for (Shared::Event &event : events) {
        if (!self)
            return;
        switch (event.kind) {
        case Shared::Event::Kind::response: {
            std::optional<Acceptance> acceptance = m_delegate.response ? m_delegate.response(event.key, event.response) : std::nullopt;
            if (self)
                m_shared->push(event.id, Shared::DecideCommand{event.id, std::move(acceptance)});
            break;
        }
        case Shared::Event::Kind::data:
            if (m_delegate.data)
                m_delegate.data(event.key, event.written, event.writeError);
            break;
        case Shared::Event::Kind::held:
            if (m_delegate.held)
                m_delegate.held(event.key);
            break;
        case Shared::Event::Kind::httpFailure:
            if (m_delegate.httpFailure)
                m_delegate.httpFailure(event.key, event.failed, event.request);
            break;
        case Shared::Event::Kind::complete:
            if (m_delegate.complete)
                m_delegate.complete(event.key, event.error);
            break;
        case Shared::Event::Kind::redirect: {
            URLRequest next = event.request;
            next.url = event.location;
            if (m_delegate.redirect)
                next = m_delegate.redirect(event.key, event.request, event.location);
            if (self) {
                m_shared->prepareAuthorities(next.url);
                m_shared->push(event.id, Shared::FollowCommand{event.id, std::move(next)});
            }
            break;
        }
        }
    }
}

std::exception_ptr DownloadSession::transportError(int curlCode, long osErrno, const QString &detail)
{
    using namespace platform::UrlErrorCode;
    int code = unknown;
    switch (CURLcode(curlCode)) {
    case CURLE_OPERATION_TIMEDOUT:
        code = timedOut;
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        code = cannotFindHost;
        break;
    case CURLE_COULDNT_CONNECT:
        code = cannotConnectToHost;
        break;
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
        code = networkConnectionLost;
        break;
    case CURLE_SSL_CONNECT_ERROR:
        code = secureConnectionFailed;
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
        code = serverCertificateUntrusted;
        break;
    case CURLE_TOO_MANY_REDIRECTS:
        code = httpTooManyRedirects;
        break;
    case CURLE_WEIRD_SERVER_REPLY:
        code = badServerResponse;
        break;
    case CURLE_UNSUPPORTED_PROTOCOL:
        code = unsupportedURL;
        break;
    case CURLE_URL_MALFORMAT:
        code = badURL;
        break;
    case CURLE_ABORTED_BY_CALLBACK:
        code = cancelled;
        break;
    default:
        break;
    }
    if (code == secureConnectionFailed && osErrno == ECONNRESET) {
        SystemErrorForm form;
        form.domain = SystemErrorForm::kURLDomain;
        form.code = code;
        // A connection reset during the secure handshake, as the failure log knows it.
        form.streamErrorCode = SystemErrorForm::kSSLClosedAbort;
        form.streamErrorDomain = SystemErrorForm::kSSLStreamDomain;
        auto posix = std::make_shared<SystemErrorForm>();
        posix->domain = SystemErrorForm::kPOSIXDomain;
        posix->code = ECONNRESET;
        form.underlying = posix;
        return std::make_exception_ptr(SystemError(form, detail.toStdString()));
    }
    return std::make_exception_ptr(platform::NetworkError(code, detail));
}

// ---- requests

void DownloadSession::Request::cancel()
{
    if (const auto shared = m_shared.lock())
        shared->push(m_id, Shared::CancelCommand{m_id});
}

void DownloadSession::Request::suspend()
{
    if (const auto shared = m_shared.lock())
        shared->push(m_id, Shared::PauseCommand{m_id, true});
}

void DownloadSession::Request::resume()
{
    if (const auto shared = m_shared.lock())
        shared->push(m_id, Shared::PauseCommand{m_id, false});
}

void DownloadSession::Request::setLimit(qint64 limit)
{
    if (const auto shared = m_shared.lock())
        shared->push(m_id, Shared::LimitCommand{m_id, limit});
}

} // namespace czk
