#pragma once

// Reads of one file that block, as those of a file on a stuck network mount do (in the kernel,
// where nothing interrupts them), until they are let through: the transfers' read function
// (LocalFileReader::setReadFunction) while alive. Reads of every other file go on as usual.

#include "CoreZarnKit/transfer/LocalFileReader.h"

#include <QFile>
#include <QString>

#include <condition_variable>
#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

namespace quorvel::test {

class StuckReads {
public:
    // Which reads of the file block: all of them, or only those at an offset (a request body's;
    // a hash reads on from the descriptor's position).
    enum class Which { all, atOffsets };

    explicit StuckReads(const QString &path, Which which = Which::all)
    {
        struct stat status {};
        ::stat(QFile::encodeName(path).constData(), &status);
        std::lock_guard guard(state().lock);
        ++state().generation;
        state().passes = 0;
        state().device = status.st_dev;
        state().inode = status.st_ino;
        state().which = which;
        state().active = true;
        czk::LocalFileReader::setReadFunction(&read);
    }
    ~StuckReads()
    {
        release();
        czk::LocalFileReader::setReadFunction(nullptr);
    }
    StuckReads(const StuckReads &) = delete;
    StuckReads &operator=(const StuckReads &) = delete;

    // Reads of the file blocked now.
    int blocked() const
    {
        std::lock_guard guard(state().lock);
        return state().blocked;
    }
    // Lets `count` reads through, blocked ones first.
    void pass(int count)
    {
        {
            std::lock_guard guard(state().lock);
            state().passes += count;
        }
        state().changed.notify_all();
    }
    // Every read from now on goes through.
    void release()
    {
        {
            std::lock_guard guard(state().lock);
            state().active = false;
        }
        state().changed.notify_all();
    }

private:
    struct State {
        std::mutex lock;
        std::condition_variable changed;
        dev_t device = 0;
        ino_t inode = 0;
        Which which = Which::all;
        bool active = false;
        int blocked = 0;
        int passes = 0;
        // Each instance's own: a read an earlier one blocked and let go never waits for this one.
        quint64 generation = 0;
    };
    static State &state()
    {
        static State s;
        return s;
    }

    static ssize_t read(int fd, void *buffer, size_t length, off_t offset)
    {
        struct stat status {};
        const bool ofTheFile = ::fstat(fd, &status) == 0;
        {
            State &s = state();
            std::unique_lock guard(s.lock);
            if (ofTheFile && s.active && status.st_dev == s.device && status.st_ino == s.inode
                && (s.which == Which::all || offset >= 0)) {
                const quint64 generation = s.generation;
                ++s.blocked;
                s.changed.wait(guard, [&] { return !s.active || s.generation != generation || s.passes > 0; });
                if (s.active && s.generation == generation)
                    --s.passes;
                --s.blocked;
            }
        }
        return offset < 0 ? ::read(fd, buffer, length) : ::pread(fd, buffer, length, offset);
    }
};

} // namespace quorvel::test
