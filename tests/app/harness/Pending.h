#pragma once

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace quorvel::test {

// Runs an awaited operation of a view (a sheet, a chooser) while the test drives the view:
// `done()` says whether it has ended, `value()` what it gave.
template<typename T>
class Pending {
public:
    explicit Pending(QCoro::Task<T> task) : m_state(std::make_shared<std::optional<T>>())
    {
        m_runner = run(std::move(task), m_state);
    }
    bool done() const { return m_state->has_value(); }
    const T &value() const { return **m_state; }

private:
    static QCoro::Task<void> run(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> state)
    {
        state->emplace(co_await task);
    }
    std::shared_ptr<std::optional<T>> m_state;
    QCoro::Task<void> m_runner;
};

} // namespace quorvel::test
