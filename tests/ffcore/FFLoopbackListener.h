// The socket side that the loopback HTTP servers of the playback-core tests and benchmark
// share: a listener on 127.0.0.1 with a port of the system's choosing, one thread for each
// connection, the request head read into a path and headers, and the writing of answers.
// What a server answers is its own; no test framework inside.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fftest {

struct HttpRequestHead {
    std::string path;                           // with its query
    std::map<std::string, std::string> headers; // lower-case names
};

// Reads up to the blank line that ends the head. False when the peer closed first or
// `stop` was set while waiting.
bool readRequestHead(int fd, const std::atomic<bool> &stop, HttpRequestHead &head);

// Writes all of `data`. False when the peer went away or `stop` was set first.
bool sendAll(int fd, const void *data, size_t size, const std::atomic<bool> &stop);
bool sendText(int fd, const std::string &text, const std::atomic<bool> &stop);
// An answer without a body, after which the connection closes; `headers` are further
// lines, each ending in "\r\n".
bool sendEmptyAnswer(int fd, const std::string &status, const std::string &headers, const std::atomic<bool> &stop);
// The head of an answer that carries bytes [from, to] of a resource of `size` bytes and
// then closes: "206 Partial Content" with its Content-Range when `ranged`, else "200 OK".
std::string bodyAnswerHead(bool ranged, int64_t from, int64_t to, int64_t size, const std::string &contentType);

class LoopbackListener {
public:
    // Runs on the connection's own thread; the listener closes `fd` afterwards. `stop` is
    // set once the listener is being destroyed: a handler that waits must watch it.
    using Handler = std::function<void(int fd, const std::atomic<bool> &stop)>;

    explicit LoopbackListener(Handler handler);
    // Stops accepting and joins every connection's thread, so the owner's state outlives
    // its handlers as long as the listener is the owner's last member.
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener &) = delete;
    LoopbackListener &operator=(const LoopbackListener &) = delete;

    std::string url(const std::string &pathAndQuery) const;

private:
    void acceptLoop();
    void joinFinished();

    Handler m_handler;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_acceptThread;
    std::mutex m_lock;
    uint64_t m_nextWorker = 0;
    std::map<uint64_t, std::thread> m_workers;
    // Connections whose handler has returned; their threads are joined as the next ones come,
    // so that their stacks are used again rather than a new one mapped for every connection.
    std::vector<uint64_t> m_finished;
};

} // namespace fftest
