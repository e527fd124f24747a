#pragma once

#include "CoreZarnKit/medialibrary/MediaLibraryEntries.h"
#include "Quorvel/features/medialibrary/MediaShelfModel.h"
#include "Quorvel/features/watch/WatchItemRows.h"

#include <QtQml/qqml.h>

namespace quorvel {

// The video library home's state over the shared shelf model: the previews of recently watched
// entries, collections, recently added and not yet watched ones. The main window keeps one for
// its whole life. Main thread.
// The base is named in full so that the QML tools find its properties.
class WatchShelfViewModel : public quorvel::MediaShelfModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
public:
    explicit WatchShelfViewModel(ScreenServices services, QObject *parent = nullptr);

    bool holdsSections() const override { return m_pages.holds(); }
    bool hasEntries() const override { return m_pages.hasEntries(); }
    QList<czk::WatchItem> items(czk::WatchSection section) const { return m_pages.items(section); }
    // Nothing before a load has succeeded; 0 for a loaded section without entries.
    std::optional<qint64> totalCount(czk::WatchSection section) const { return m_pages.total(section); }
    // The section's entries as rows for a shelf.
    WatchItemRows *rows(czk::WatchSection section) const { return m_rows[int(section)]; }
    Q_INVOKABLE quorvel::WatchItemRows *rowsFor(const QString &sectionRaw) const;
    // "%lld" of the section's total, or empty when the section is not held.
    Q_INVOKABLE QString totalText(const QString &sectionRaw) const;
    // The section's heading (a key of the string tables).
    Q_INVOKABLE static QString sectionTitle(const QString &sectionRaw);

    // After the home played a recent entry: marks its file watched and, a second later, moves it
    // to the front of the recent section (when it is there and not first). Nothing for an entry
    // without a file.
    void markPlayed(const czk::WatchItem &item);

protected:
    QCoro::Task<std::function<void()>> fetchSections(platform::CancelToken token) override;
    bool moveRecentToFront(const QString &fileId) override;

private:
    void publishRows();

    MediaShelfPages<czk::WatchLibrary, czk::WatchSection> m_pages;
    std::array<WatchItemRows *, 4> m_rows{};
};

} // namespace quorvel
