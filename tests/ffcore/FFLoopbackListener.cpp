/*
 * Accepts connections on the loopback address and runs the owner's handler for each on a thread of
 * its own, with helpers to read a request head and write answers. Waits on sockets are polls of 20
 * ms, so the stop flag is noticed soon and destruction does not hang on a silent peer. A worker
 * closes its socket and records its id under the lock; the accept loop joins such threads before
 * it waits for the next connection, and the destructor joins the rest.
 */
#include "FFLoopbackListener.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

namespace fftest {

namespace {

std::string lower(std::string s)
{
    // The cast matters: `tolower` is undefined for the negative values that a plain char may hold.
    for (char &c : s)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

bool readRequestHead(int fd, const std::atomic<bool> &stop, HttpRequestHead &head)
{
    std::string text;
    char buf[4096];
    while (text.find("\r\n\r\n") == std::string::npos) {
        pollfd p{fd, POLLIN, 0};
        if (stop)
            return false;
        if (poll(&p, 1, 20) <= 0)
            continue;
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            return false;
        // A read may bring bytes from beyond the head; they are dropped with `text`, so a handler
        // cannot read a request body afterwards.
        text.append(buf, static_cast<size_t>(n));
    }
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    {
        std::istringstream first(line);
        std::string method;
        first >> method >> head.path;
    }
    // `getline` removes just the "\n", so the blank line that ends the head reads as "\r".
    while (std::getline(lines, line) && line != "\r") {
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ')
            value.erase(0, 1);
        while (!value.empty() && (value.back() == '\r' || value.back() == '\n'))
            value.pop_back();
        // "Range: bytes=0-99" is stored as "range" with the value "bytes=0-99"; a repeated header
        // keeps its last value.
        head.headers[lower(line.substr(0, colon))] = value;
    }
    return true;
}

bool sendAll(int fd, const void *data, size_t size, const std::atomic<bool> &stop)
{
    const auto *bytes = static_cast<const uint8_t *>(data);
    while (size > 0) {
        pollfd p{fd, POLLOUT, 0};
        if (stop.load())
            return false;
        if (poll(&p, 1, 20) <= 0)
            continue;
        // MSG_NOSIGNAL turns a closed peer into an error, where SIGPIPE would end the process.
        // MSG_DONTWAIT keeps a large write from blocking past the stop flag; it may send just a
        // part, so the loop moves on by `n`.
        const ssize_t n = send(fd, bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool sendText(int fd, const std::string &text, const std::atomic<bool> &stop)
{
    return sendAll(fd, text.data(), text.size(), stop);
}

bool sendEmptyAnswer(int fd, const std::string &status, const std::string &headers, const std::atomic<bool> &stop)
{
    return sendText(fd, "HTTP/1.1 " + status + "\r\n" + headers + "Content-Length: 0\r\nConnection: close\r\n\r\n", stop);
}

std::string bodyAnswerHead(bool ranged, int64_t from, int64_t to, int64_t size, const std::string &contentType)
{
    std::string head = ranged ? "HTTP/1.1 206 Partial Content\r\n" : "HTTP/1.1 200 OK\r\n";
    head += "Content-Type: " + contentType + "\r\nAccept-Ranges: bytes\r\nConnection: close\r\n";
    // Both ends are included: bytes 0 to 99 are 100 bytes.
    head += "Content-Length: " + std::to_string(to - from + 1) + "\r\n";
    if (ranged)
        head += "Content-Range: bytes " + std::to_string(from) + "-" + std::to_string(to) + "/" + std::to_string(size) + "\r\n";
    return head + "\r\n";
}

LoopbackListener::LoopbackListener(Handler handler)
    : m_handler(std::move(handler))
{
    m_listen = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(m_listen, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    listen(m_listen, 64);
    socklen_t len = sizeof addr;
    // The port was left at 0 for the system to choose, so it has to be read back before `url` can
    // name it.
    getsockname(m_listen, reinterpret_cast<sockaddr *>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    m_acceptThread = std::thread([this] { acceptLoop(); });
}

LoopbackListener::~LoopbackListener()
{
    m_stop = true;
    // The accept thread goes first: after that no worker can be added to the map that is emptied
    // below.
    m_acceptThread.join();
    close(m_listen);
    std::map<uint64_t, std::thread> workers;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // The threads are moved out and joined without the lock, since each worker takes it to
        // record its end; joining under it would deadlock.
        workers.swap(m_workers);
    }
    for (auto &[id, t] : workers)
        t.join();
}

std::string LoopbackListener::url(const std::string &pathAndQuery) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + pathAndQuery;
}

void LoopbackListener::joinFinished()
{
    std::vector<std::thread> done;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (uint64_t id : m_finished) {
            done.push_back(std::move(m_workers[id]));
            m_workers.erase(id);
        }
        m_finished.clear();
    }
    for (std::thread &t : done)
        t.join();
}

void LoopbackListener::acceptLoop()
{
    while (!m_stop) {
        joinFinished();
        pollfd p{m_listen, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0)
            continue;
        const int fd = accept(m_listen, nullptr, nullptr);
        if (fd < 0)
            continue;
        // Held until the thread is in the map, so a handler that returns at once cannot report an
        // id that `joinFinished` would not find.
        std::lock_guard<std::mutex> guard(m_lock);
        const uint64_t id = m_nextWorker++;
        m_workers.emplace(id, std::thread([this, fd, id] {
            m_handler(fd, m_stop);
            close(fd);
            std::lock_guard<std::mutex> done(m_lock);
            m_finished.push_back(id);
        }));
    }
}

} // namespace fftest
