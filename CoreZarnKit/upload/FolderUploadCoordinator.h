#pragma once

#include "CoreZarnKit/upload/UploadInitRequestGate.h"

#include <qcoro/qcorotask.h>

#include <QtGlobal>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace czk {

// Lets folder uploads prepare one at a time: a single slot for asynchronous work on the main
// thread. A caller hands run() a body; the body starts once the caller holds the slot, and
// when it ends (or fails) the slot passes straight to the oldest waiting caller, so callers
// are served strictly in the order they called. The application keeps one for its whole life;
// it must outlive every call of run().
//
// A waiting caller is not removed when its work is cancelled: it keeps its place and its body
// runs in turn (bodies check for cancellation themselves). A body that never ends holds the
// slot for good. Main thread only; no locks.
class FolderUploadCoordinator {
public:
    FolderUploadCoordinator() = default;
    FolderUploadCoordinator(const FolderUploadCoordinator &) = delete;
    FolderUploadCoordinator &operator=(const FolderUploadCoordinator &) = delete;

    // Waits for the slot, runs body() (a callable giving a QCoro::Task) while holding it, gives
    // the slot on whether the body returned or failed, and answers the body's result or
    // rethrows its error unchanged. The body is not started before the slot is held.
    template<typename Body>
    auto run(Body body) -> QCoro::Task<typename std::invoke_result_t<Body &>::value_type>
    {
        using T = typename std::invoke_result_t<Body &>::value_type;
        co_await acquire();
        std::exception_ptr failure;
        if constexpr (std::is_void_v<T>) {
            try {
                co_await body();
            } catch (...) {
                failure = std::current_exception();
            }
            release();
            if (failure)
                std::rethrow_exception(failure);
        } else {
            std::optional<T> result;
            try {
                result.emplace(co_await body());
            } catch (...) {
                failure = std::current_exception();
            }
            release();
            if (failure)
                std::rethrow_exception(failure);
            co_return std::move(*result);
        }
    }

    // Returns once the caller holds the slot.
    QCoro::Task<void> acquire();
    // Hands the slot to the oldest waiting caller (it resumes at the next turn of the event
    // loop, holding the slot), or frees it.
    void release() { m_slot.release(); }

    bool isOccupied() const { return m_slot.isOccupied(); }
    // Callers waiting for the slot.
    qsizetype waitingCount() const { return m_slot.waitingCount(); }

private:
    // The same first-come gate the upload initialisation exchanges pass.
    UploadInitRequestGate m_slot;
};

} // namespace czk
