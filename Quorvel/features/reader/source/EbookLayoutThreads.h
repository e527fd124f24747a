#pragma once

#include <QObject>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class QThread;

namespace quorvel {

// The threads the reader lays chapters out on off the main thread: two of the reader's own, made
// when an open book first needs them and ended once no book is open and the work the closed
// books left has ended. Each thread that lays text out loads its own copy of the fonts (some
// megabytes for the Chinese families) and has a heap of its own, in which a long chapter's
// layout takes tens of megabytes that the heap keeps once they are freed: a thread ending gives
// back both, and then the free memory of every heap is given back, so that closing the last book
// leaves the memory as it was before it was opened. Main thread, unless said otherwise.
class EbookLayoutThreads final : public QObject {
public:
    static constexpr int kThreads = 2;

    // Made with the application's object, which ends the threads with it.
    static EbookLayoutThreads &shared();
    ~EbookLayoutThreads() override;

    // A book that lays its chapters out on the threads is open, or closed; the threads end once
    // every book is closed and every task started has ended, the main thread having handled what
    // the tasks handed it: a layout a closed book drops, which uses the fonts of the thread it
    // was made on, is gone before that thread.
    void bookOpened();
    void bookClosed();
    // Runs the work on one of the threads (made when none runs): a higher priority first, in the
    // order started within one. The work is destroyed on that thread once it has run.
    void start(std::function<void()> work, int priority);
    // The threads running (an ending one no longer counts).
    int threadCount() const;
    // Waits until no task is queued or running and the threads asked to end have ended and given
    // their memory back (tests and benchmarks: the ending itself is asked on the main thread's
    // events).
    void waitForDone();
    // Called on the main thread each time the threads have ended and the free memory of every
    // heap has been given back (tests count it).
    void setMemoryReturnedForTesting(std::function<void()> returned) { m_returnedForTesting = std::move(returned); }

private:
    EbookLayoutThreads();
    void serve(int slot);
    void taskEnded();
    void endIfIdle();
    void threadEnded();
    void finishEnding();
    // Whether a thread still serves. Under the lock.
    bool serving() const;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    // By priority (highest first), then by order started.
    std::map<std::pair<int, std::uint64_t>, std::function<void()>> m_queue;
    std::uint64_t m_started = 0;
    int m_running = 0;
    bool m_ending = false;
    bool m_stopping = false;
    // Whether the thread of each slot still serves; one that ended or is ending is replaced.
    std::array<bool, kThreads> m_serving{};
    // Main thread: every thread made, ended ones until the memory is given back.
    std::vector<std::unique_ptr<QThread>> m_owned;
    int m_openBooks = 0;
    // Tasks started whose end the main thread has not handled yet.
    int m_unfinished = 0;
    std::function<void()> m_returnedForTesting;
};

} // namespace quorvel
