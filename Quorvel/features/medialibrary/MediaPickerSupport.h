#pragma once

#include "CoreZarnKit/support/SpaceTrim.h"
#include "Quorvel/features/medialibrary/MediaPickerService.h"
#include "platform/async/CancelToken.h"
#include "platform/defaults/UserDefaults.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace quorvel {

// How one call of a picker ended: its failure, null when it worked.
struct PickerCallOutcome {
    std::exception_ptr failure;
};

// Runs one call of a picker on its service, which it keeps alive until the call ends (the
// picker may be gone by then).
template<typename Call>
QCoro::Task<PickerCallOutcome> attemptPickerCall(std::shared_ptr<MediaPickerService> service,
                                                 platform::CancelToken token, Call call)
{
    try {
        co_await call(*service, std::move(token));
    } catch (...) {
        co_return PickerCallOutcome{std::current_exception()};
    }
    co_return PickerCallOutcome{};
}

// Lets a started task run on by itself: a picker's controls do not wait for the service.
template<typename T>
void detachPickerTask(QCoro::Task<T> task)
{
    Q_UNUSED(task);
}

// The recents after a confirmation: the chosen entries not among them yet go in front, one by
// one in the order given (so the last of them ends first), entries already there keep their
// place, and the list keeps its first `limit`.
template<typename T>
QList<T> mergedRecents(QList<T> recents, const QList<T> &chosen, qsizetype limit)
{
    for (const T &entry : chosen) {
        if (!recents.contains(entry))
            recents.prepend(entry);
    }
    if (recents.size() > limit)
        recents.resize(limit);
    return recents;
}

// The recents a picker stored under `key`, newest first; a stored value that is not a list of
// `Key` (texts, integers) reads as none.
template<typename Key>
QList<Key> storedPickerRecents(const platform::UserDefaults &defaults, const QString &key)
{
    const std::optional<QVariantList> stored = defaults.array(key);
    if (!stored)
        return {};
    QList<Key> keys;
    for (const QVariant &value : *stored) {
        if (value.metaType() != QMetaType::fromType<Key>())
            return {};
        keys << value.value<Key>();
    }
    return keys;
}

// The input dialog a picker draws over itself: the one open (one of the picker's own kinds), none
// while closed, and the text in its field. Each change says whether it changed anything.
template<typename Dialog>
class PickerInputDialog {
public:
    const std::optional<Dialog> &open() const { return m_open; }
    const QString &text() const { return m_text; }
    // Blanks alone (tabs and space separators; a line break is text) confirm nothing.
    bool confirmEnabled() const { return !czk::trimmedOfSpaces(m_text).isEmpty(); }
    void show(Dialog dialog, QString text)
    {
        m_open = std::move(dialog);
        m_text = std::move(text);
    }
    bool setText(const QString &text)
    {
        if (text == m_text)
            return false;
        m_text = text;
        return true;
    }
    bool close()
    {
        if (!m_open && m_text.isEmpty())
            return false;
        m_open.reset();
        m_text.clear();
        return true;
    }
    // Closes it, handing back what was open and typed.
    std::optional<std::pair<Dialog, QString>> take()
    {
        std::optional<std::pair<Dialog, QString>> taken;
        if (m_open)
            taken.emplace(*m_open, m_text);
        close();
        return taken;
    }

private:
    std::optional<Dialog> m_open;
    QString m_text;
};

// The list without its repeats, first occurrences in order.
template<typename T>
QList<T> withoutRepeats(const QList<T> &list)
{
    QList<T> unique;
    for (const T &entry : list) {
        if (!unique.contains(entry))
            unique << entry;
    }
    return unique;
}

// A picker's choice: keys in the order they were chosen, none twice.
template<typename Key>
class PickerChoice {
public:
    PickerChoice() = default;
    explicit PickerChoice(const QList<Key> &keys) : m_keys(withoutRepeats(keys)) {}

    const QList<Key> &keys() const { return m_keys; }
    int count() const { return int(m_keys.size()); }
    bool contains(const Key &key) const { return m_keys.contains(key); }
    // The keys without their repeats; true when that changed the choice.
    bool set(const QList<Key> &keys)
    {
        QList<Key> unique = withoutRepeats(keys);
        if (unique == m_keys)
            return false;
        m_keys = std::move(unique);
        return true;
    }
    // Out when chosen, else in at the end.
    void toggle(const Key &key)
    {
        if (!m_keys.removeOne(key))
            m_keys << key;
    }
    // In at the end unless chosen.
    void add(const Key &key)
    {
        if (!m_keys.contains(key))
            m_keys << key;
    }
    template<typename Predicate>
    void removeIf(Predicate predicate)
    {
        m_keys.removeIf(predicate);
    }
    void remove(const Key &key) { m_keys.removeAll(key); }
    // The key takes `from`'s place, unless it is chosen already (then `from` only goes).
    void replace(const Key &from, const Key &to)
    {
        const qsizetype at = m_keys.indexOf(from);
        if (at < 0)
            return;
        m_keys.removeAt(at);
        if (!m_keys.contains(to))
            m_keys.insert(at, to);
    }

private:
    QList<Key> m_keys;
};

// Keeps the text of a failure that is no cancellation in `message` (the service's user message,
// else the error's own); true when there was no failure.
bool pickerCallSucceeded(const std::exception_ptr &failure, std::optional<QString> &message);

// An optional id as QML holds it (undefined for none), and back (anything but a number is none).
QVariant pickerIdValue(const std::optional<qint64> &id);
std::optional<qint64> pickerIdFrom(const QVariant &value);

} // namespace quorvel
