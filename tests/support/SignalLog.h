#pragma once

#include <QObject>

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <vector>

namespace quorvel::test {

// Every emission of one signal while the log lives, its arguments kept as a tuple:
//
//     SignalLog purchases(&events, &AppEvents::vipPurchaseRequested);
//     EXPECT_EQ(purchases.args(), (std::vector<std::optional<QString>>{QStringLiteral("space")}));
template <typename... Args>
class SignalLog {
public:
    using Entry = std::tuple<std::decay_t<Args>...>;

    template <typename Sender>
    SignalLog(Sender *sender, void (Sender::*signal)(Args...))
    {
        QObject::connect(sender, signal, &m_receiver,
                         [this](const std::decay_t<Args> &...args) { m_entries.emplace_back(args...); });
    }
    SignalLog(const SignalLog &) = delete;
    SignalLog &operator=(const SignalLog &) = delete;

    const std::vector<Entry> &entries() const { return m_entries; }
    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    void clear() { m_entries.clear(); }
    // The I-th argument of every emission, in order.
    template <std::size_t I = 0>
    auto args() const
    {
        std::vector<std::tuple_element_t<I, Entry>> values;
        for (const Entry &entry : m_entries)
            values.push_back(std::get<I>(entry));
        return values;
    }

private:
    QObject m_receiver;
    std::vector<Entry> m_entries;
};

template <typename Sender, typename... Args>
SignalLog(Sender *, void (Sender::*)(Args...)) -> SignalLog<Args...>;

} // namespace quorvel::test
