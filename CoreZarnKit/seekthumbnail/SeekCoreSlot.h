#pragma once

#include "ffcore/FFCore.h"

#include <mutex>
#include <utility>

namespace czk {

// The playback-core session a seek-preview backend decodes with, and the abort that may come
// from another thread while a decode blocks inside it. Every member may be called from any
// thread; the session itself is driven by one decoding thread.
class SeekCoreSlot {
public:
    SeekCoreSlot() = default;
    SeekCoreSlot(const SeekCoreSlot &) = delete;
    SeekCoreSlot &operator=(const SeekCoreSlot &) = delete;
    ~SeekCoreSlot() { close(); }

    // A decode begins: an abort raised before it is not its own. The open session, if any.
    FFSession *begin()
    {
        std::lock_guard lock(m_mutex);
        m_abortRequested = false;
        if (m_core)
            ffcore_clear_abort(m_core);
        return m_core;
    }
    FFSession *current()
    {
        std::lock_guard lock(m_mutex);
        return m_core;
    }
    // Keeps a session just opened.
    void store(FFSession *core)
    {
        std::lock_guard lock(m_mutex);
        m_core = core;
    }
    // While a session is being opened, an abort ends its stalled open too (null: done opening).
    void setOpening(FFSession *core)
    {
        std::lock_guard lock(m_mutex);
        m_opening = core;
        if (core && m_abortRequested)
            ffcore_abort(core);
    }
    // Reads and clears an abort raised during the decode.
    bool takeAbort()
    {
        std::lock_guard lock(m_mutex);
        if (m_core)
            ffcore_clear_abort(m_core);
        return std::exchange(m_abortRequested, false);
    }
    // Any thread: makes a blocked read of the session return at once.
    void abort()
    {
        std::lock_guard lock(m_mutex);
        m_abortRequested = true;
        if (m_core)
            ffcore_abort(m_core);
        if (m_opening)
            ffcore_abort(m_opening);
    }
    // Frees the session.
    void close()
    {
        FFSession *core = nullptr;
        {
            std::lock_guard lock(m_mutex);
            core = std::exchange(m_core, nullptr);
        }
        ffcore_destroy(core);
    }
    // Runs fn with the open session (or null) under the slot's lock.
    template<typename F>
    auto withCore(F &&fn)
    {
        std::lock_guard lock(m_mutex);
        return fn(m_core);
    }

private:
    std::mutex m_mutex;
    FFSession *m_core = nullptr;
    FFSession *m_opening = nullptr;
    bool m_abortRequested = false;
};

} // namespace czk
