#pragma once

#include "CoreZarnKit/upload/UploadThrottleTask.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"
#include "platform/net/HttpExchange.h"

#include <QByteArray>

#include <qcoro/qcorotask.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace czk {

class UploadThrottle;

// The body of an object-storage request: a file streamed from its descriptor, or bytes in
// memory. It is the transfer the upload throttle holds: while suspended, the sending thread
// hands the HTTP client nothing. suspend(), resume() and finish() may be called from any
// thread; read(), awaitReader() and seek() are the sending thread's.
//
// A file body is read ahead by a reader of its own, a thread that reads the file into a buffer
// of at most kReadAhead bytes while the sending thread hands earlier bytes over: a read that
// blocks in the kernel (a file on a stuck network mount, which nothing interrupts) holds the
// reader alone, and neither the sending thread nor the request's end waits for it. A reader
// stuck so goes when its read returns, if ever, and closes the file then.
class StorageRequestBody final : public UploadThrottleTask {
public:
    // What read() gives while the reader has not yet brought what it waits for.
    static constexpr qint64 kWaiting = -2;
    // The most a file body holds read ahead of what it handed over.
    static constexpr qint64 kReadAhead = 1024 * 1024;

    // Takes the descriptor (closed once the body and its reader are done with it); sends
    // `length` bytes from `offset` on. `stillTheSource`, when given, is asked (by the reader)
    // as the last bytes are to be handed over: false fails that read as a file cut short, so
    // that no whole body goes of a source that is no longer the file it was made of.
    static std::shared_ptr<StorageRequestBody> fromFile(int fd, qint64 offset, qint64 length,
                                                        std::function<bool()> stillTheSource = {});
    static std::shared_ptr<StorageRequestBody> fromBytes(QByteArray bytes);
    // For a file body read from its first byte: the SHA-1 (20 bytes) its bytes must have. The
    // bytes are hashed as they are read, and a body whose digest differs fails its last read as
    // a file cut short: what goes is what was hashed, or nothing whole. Set before the body is
    // sent.
    void verifyDigest(QByteArray sha1);
    // For a file body: how long read() may wait for the reader while it brings nothing (no
    // byte, no answer of the last look) before the body fails as cut short, the file not
    // readable; measured by `clock`'s monotonic time. No limit unless set. Set before the body
    // is sent.
    void setSilenceLimit(std::shared_ptr<platform::Clock> clock, std::chrono::nanoseconds limit);
    ~StorageRequestBody() override;
    StorageRequestBody(const StorageRequestBody &) = delete;
    StorageRequestBody &operator=(const StorageRequestBody &) = delete;

    qint64 size() const { return m_size; }
    bool isHeld() const { return m_held.load(); }
    // The next min(max, what is left) bytes: 0 at the end, -1 when the file cannot be read or
    // ends before the body does (then wasCutShort(): the body cannot be read whole), kWaiting
    // while a file body's reader has not yet brought them (or the last look's answer): then
    // awaitReader() and read again.
    qint64 read(char *data, qint64 max);
    // Waits at most `time` for the reader to bring something after a read() that gave kWaiting.
    void awaitReader(std::chrono::milliseconds time);
    // How many bytes read(max) asks for next: at most `max` (and kReadAhead), none at the end
    // or once finished.
    qint64 nextReadSize(qint64 max);
    bool wasCutShort() const { return m_cutShort.load(); }
    // Whether every byte of the body has been read once: what the request sends is settled.
    bool wasReadWhole() const { return m_readWhole.load(); }
    // The next read starts `position` bytes into the body (for sending it again); false past
    // its end or once finished.
    bool seek(qint64 position);

    void suspend() override
    {
        m_held.store(true);
        m_holds.fetch_add(1);
    }
    void resume() override { m_held.store(false); }
    // finish() was called: the body sends nothing more.
    bool isFinished() const { return m_finished.load(); }
    // How many times the body was held so far (a hold that began and ended between two looks
    // of the sending thread still shows).
    quint64 holds() const { return m_holds.load(); }
    // The speed limit every piece of the body asks before the HTTP client gets it (none: no
    // limit). Set before the body is sent.
    void setThrottle(std::shared_ptr<UploadThrottle> throttle) { m_throttle = std::move(throttle); }
    const std::shared_ptr<UploadThrottle> &throttle() const { return m_throttle; }
    // The request has ended: the file is let go (closed by the reader once its read is back),
    // the bytes freed, although the throttle may hold the body a while longer.
    void finish();

    // What a file body's reader and the sending thread share.
    struct Feed;

private:
    StorageRequestBody() = default;
    qint64 readFeed(char *data, qint64 max);

    std::mutex m_lock;
    QByteArray m_bytes;
    qint64 m_size = 0;
    qint64 m_position = 0;
    std::shared_ptr<Feed> m_feed;
    std::shared_ptr<platform::Clock> m_silenceClock;
    std::chrono::nanoseconds m_silenceLimit{0};
    // Since when read() has waited for the reader, and how far the reader had got then.
    std::optional<std::chrono::nanoseconds> m_waitingSince;
    quint64 m_fedSeen = 0;
    std::atomic<bool> m_cutShort{false};
    std::atomic<bool> m_readWhole{false};
    std::atomic<bool> m_held{false};
    std::atomic<quint64> m_holds{0};
    std::atomic<bool> m_finished{false};
    std::shared_ptr<UploadThrottle> m_throttle;
};

// Whether a request may go over a connection kept open from an earlier one. When a kept
// connection turns out closed before any answer came, curl sends the request once more on a
// new connection: only a request that does the same when it arrives twice (a part, a listing)
// may take that chance (`kept`). `keptOnce` goes over a kept connection too but is never sent
// a second time: such a try fails the request as a lost connection (its caller tells from the
// bytes sent whether it may have arrived), as it would have failed on a new connection. Every
// other request opens a new connection (`fresh`), which is then kept.
enum class StorageConnection { kept, keptOnce, fresh };

// Sends one object-storage request over libcurl on a thread of the global pool and answers on
// the calling thread, which needs an event loop: HTTP/1.1, TLS verified against `authorities` (a
// PEM bundle, readAuthorities; curl's own defaults when empty), the service route applied, no redirect
// followed. Connections are kept open between requests and used again as `connection` allows
// (TLS sessions are resumed either way), so the parts of an upload go one after another over
// one connection. The header fields go as given, empty values too, Host first as HTTP/1.1 clients
// put it (curl adds only its Accept and Content-Length, and no Expect); the body comes from
// `body` (none for nullptr). The idle time-out runs on `idleClock`'s monotonic time (the
// system's when none is given); while `body` is held it does not run. `onSent` gets the running
// total of body bytes sent, on the calling thread, coalesced (at most one count every 50 ms
// while the body moves; at once the count reached before a wait for a hold or the file, and the
// whole body's); the last total reaches it before the request ends. Failures:
// platform::CancellationError when the token is cancelled, the transport's
// platform::NetworkError otherwise; any HTTP status is an answer.
QCoro::Task<platform::HttpResponse> sendStorageRequest(platform::HttpRequest request,
                                                       std::shared_ptr<StorageRequestBody> body,
                                                       std::function<void(qint64)> onSent,
                                                       platform::CancelToken token, QByteArray authorities,
                                                       StorageConnection connection = StorageConnection::fresh,
                                                       std::shared_ptr<platform::Clock> idleClock = {});

} // namespace czk
