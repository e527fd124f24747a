#pragma once

#include "platform/defaults/UserDefaults.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>
#include <type_traits>
#include <utility>

namespace platform {

// One preference of the user defaults, declared once by the code that owns it: its stored name,
// the kind of its value and the value read when none is stored or registered. Every other reader
// and writer goes through the declaration, so that the name, which the files on users' disks
// carry, is written in one place (tests/layout/check_preference_keys.py holds it so).
//
//     inline const platform::Preference<bool> kShowListCheckboxes{QStringLiteral("showListCheckboxes")};
//     const bool shown = kShowListCheckboxes.read(defaults);
//     kShowListCheckboxes.onChange(defaults, this, [this] { … });
template<typename T>
class Preference {
    static_assert(std::is_same_v<T, bool> || std::is_same_v<T, qint64> || std::is_same_v<T, double>
                      || std::is_same_v<T, QString> || std::is_same_v<T, QVariantMap>,
                  "a preference holds a bool, an integer, a double, a text or a dictionary");

public:
    explicit Preference(QString key, T fallback = T()) : m_key(std::move(key)), m_fallback(std::move(fallback)) {}

    const QString &key() const { return m_key; }

    // The stored value, else the registered default, read as UserDefaults reads its kind (a
    // text "yes" is true, a double is truncated, a number reads as its decimal text); the
    // fallback when neither exists, or when a text or a dictionary preference holds another kind.
    T read(const UserDefaults &defaults) const
    {
        if (!defaults.contains(m_key))
            return m_fallback;
        if constexpr (std::is_same_v<T, bool>)
            return defaults.boolValue(m_key);
        else if constexpr (std::is_same_v<T, qint64>)
            return defaults.integer(m_key);
        else if constexpr (std::is_same_v<T, double>)
            return defaults.doubleValue(m_key);
        else if constexpr (std::is_same_v<T, QString>)
            return defaults.string(m_key).value_or(m_fallback);
        else
            return defaults.dictionary(m_key).value_or(m_fallback);
    }
    // The same, but none in place of the fallback: for a reader to whom an absent value means
    // something else than any value it could hold.
    std::optional<T> value(const UserDefaults &defaults) const
    {
        if constexpr (std::is_same_v<T, QString>)
            return defaults.string(m_key);
        else if constexpr (std::is_same_v<T, QVariantMap>)
            return defaults.dictionary(m_key);
        else if (!defaults.contains(m_key))
            return std::nullopt;
        else
            return read(defaults);
    }
    // The stored value or the registered default as it is, of whatever kind (invalid when
    // neither exists): for a reader that tells the kinds apart.
    QVariant object(const UserDefaults &defaults) const { return defaults.object(m_key); }
    bool isStored(const UserDefaults &defaults) const { return defaults.hasStoredValue(m_key); }

    void write(UserDefaults &defaults, const T &value) const { defaults.set(m_key, QVariant::fromValue(value)); }
    void remove(UserDefaults &defaults) const { defaults.remove(m_key); }

    // Whether a key that UserDefaults::valueChanged names is this preference's.
    bool isKey(const QString &changedKey) const { return changedKey == m_key; }
    // Calls `changed` after every change of this preference while `context` lives, on the
    // thread that made the change (queued to the context's thread when that is another).
    template<typename Changed>
    QMetaObject::Connection onChange(const UserDefaults &defaults, const QObject *context, Changed changed) const
    {
        return QObject::connect(&defaults, &UserDefaults::valueChanged, context,
                                [key = m_key, changed = std::move(changed)](const QString &changedKey) {
                                    if (changedKey == key)
                                        changed();
                                });
    }

private:
    QString m_key;
    T m_fallback;
};

} // namespace platform
