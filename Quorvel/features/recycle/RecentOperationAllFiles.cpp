/*
 * Holds what the all-files sheet of one group shows. A change of items, loading state or language
 * goes out through one signal, which makes all four properties be read again.
 */
#include "Quorvel/features/recycle/RecentOperationAllFiles.h"

#include "Quorvel/features/recycle/RecentOperationRows.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

namespace quorvel {

RecentOperationAllFiles::RecentOperationAllFiles(UiText title, UiText totalText,
                                                 QList<czk::RecentOperationItem> items, QObject *parent)
    : QObject(parent), m_title(std::move(title)), m_totalText(std::move(totalText)), m_items(std::move(items))
{
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &RecentOperationAllFiles::changed);
}

void RecentOperationAllFiles::setLoading(bool on)
{
    m_loading = on;
    emit changed();
}

void RecentOperationAllFiles::setItems(QList<czk::RecentOperationItem> items)
{
    m_items = std::move(items);
    emit changed();
}

QVariantList RecentOperationAllFiles::files() const
{
    QVariantList files;
    // The position is the index in m_items, so the sheet's answer can be looked up in items() by
    // it.
    for (int i = 0; i < m_items.size(); ++i)
        files.append(RecentOperationRows::fileEntry(m_items[i], i, 32));
    return files;
}

} // namespace quorvel
