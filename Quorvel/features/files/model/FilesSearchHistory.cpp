/*
 * Keeps the searched keywords in memory and writes them through to the defaults. A change builds a
 * new list, publishes it, which emits changed(), and then writes or removes the stored value, so
 * listeners hear of it before it is stored. load() goes the other way, and the list in memory
 * stays the old one until it runs.
 */
#include "Quorvel/features/files/model/FilesSearchHistory.h"

#include "platform/defaults/UserDefaults.h"

#include <QVariant>

namespace quorvel {

FilesSearchHistory::FilesSearchHistory(std::function<platform::UserDefaults *()> store, std::function<QString()> key,
                                       QObject *parent)
    : QObject(parent), m_store(std::move(store)), m_key(std::move(key))
{
}

void FilesSearchHistory::publish(QStringList keywords)
{
    m_keywords = std::move(keywords);
    emit changed();
}

void FilesSearchHistory::save()
{
    if (auto *store = m_store())
        store->set(m_key(), QVariant(QVariantList(m_keywords.cbegin(), m_keywords.cend())));
}

void FilesSearchHistory::load()
{
    // Published even when nothing is stored, so a list loaded earlier does not linger. Entries
    // that are not strings are skipped.
    QStringList history;
    if (auto *store = m_store()) {
        if (const auto stored = store->array(m_key())) {
            for (const auto &value : *stored) {
                if (value.typeId() == QMetaType::QString)
                    history.append(value.toString());
            }
        }
    }
    publish(std::move(history));
}

void FilesSearchHistory::record(const QString &keyword)
{
    // Removing before prepending keeps a repeated keyword once: with [b, a], recording a gives [a,
    // b]. A 21st keyword pushes out the last.
    QStringList history = m_keywords;
    history.removeAll(keyword);
    history.prepend(keyword);
    while (history.size() > kLimit)
        history.removeLast();
    publish(std::move(history));
    save();
}

void FilesSearchHistory::clear()
{
    publish({});
    if (auto *store = m_store())
        store->remove(m_key());
}

void FilesSearchHistory::remove(const QString &keyword)
{
    QStringList history = m_keywords;
    history.removeAll(keyword);
    publish(std::move(history));
    save();
}

} // namespace quorvel
