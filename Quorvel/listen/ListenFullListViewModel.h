#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/medialibrary/MediaLibraryEntries.h"
#include "Quorvel/listen/ListenItemRows.h"
#include "Quorvel/medialibrary/MediaFullListModel.h"

#include <QtQml/qqml.h>

namespace quorvel {

// Every entry of one Listen shelf section over the shared full list: recent records that can be
// deleted, playlists that can be taken out, the recently added ones in either order. The home
// makes one per opened section. Main thread.
// The base is named in full so that the QML tools find its properties.
class ListenFullListViewModel : public quorvel::MediaFullListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the Listen home")
    Q_PROPERTY(QString sectionRaw READ sectionRaw CONSTANT FINAL)
    Q_PROPERTY(QString title READ title CONSTANT FINAL)
    Q_PROPERTY(quorvel::ListenItemRows *rows READ rows CONSTANT FINAL)
public:
    ListenFullListViewModel(AppEnvironment &env, czk::ListenSection section, QObject *parent = nullptr);

    czk::ListenSection section() const { return m_section; }
    QString sectionRaw() const { return czk::toRaw(m_section); }
    QString title() const { return czk::title(m_section); }
    ListenItemRows *rows() const { return m_rows; }
    const QList<czk::ListenItem> &items() const { return m_entries.items; }
    // The entries' playable files, in order.
    QList<czk::FileItem> playableFiles() const;

    // Each sets actionError on failure and changes the list only after success.
    QCoro::Task<void> removeFromRecent(czk::ListenItem item);
    QCoro::Task<void> removeFromCollection(czk::ListenItem item);
    // After the page played the entry (recent section only).
    void didPlay(const czk::ListenItem &item);

protected:
    QCoro::Task<std::function<qint64(bool)>> fetchPage(qint64 offset, platform::CancelToken token) override;
    qsizetype heldCount() const override { return m_entries.items.size(); }
    Call clearRecentCall() const override;
    void clearEntries() override { m_entries.items.clear(); }
    bool moveToFront(const QString &fileId) override;
    void entriesChanged() override;

private:
    friend struct ListenFullListBenchAccess;

    czk::ListenSection m_section;
    ListenItemRows *m_rows;
    MediaFullListEntries<czk::ListenLibrary, czk::ListenSection> m_entries;
};

} // namespace quorvel
