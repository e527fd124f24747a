#pragma once

#include "CoreZarnKit/medialibrary/MediaLibraryEntries.h"
#include "Quorvel/medialibrary/MediaFullListModel.h"

#include <QtQml/qqml.h>

namespace quorvel {

// Every entry of one section of the video library's home over the shared full list: watch
// records that can be deleted, collections that can be taken out, the recently added ones in
// either order. The home makes one per opened section. Main thread.
// The base is named in full so that the QML tools find its properties.
class WatchFullListViewModel : public quorvel::MediaFullListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the video library's home")
    Q_PROPERTY(QString sectionRaw READ sectionRaw CONSTANT FINAL)
    Q_PROPERTY(QString title READ title CONSTANT FINAL)
public:
    WatchFullListViewModel(AppEnvironment &env, czk::WatchSection section, QObject *parent = nullptr);

    czk::WatchSection section() const { return m_section; }
    QString sectionRaw() const { return czk::toRaw(m_section); }
    QString title() const { return czk::title(m_section); }
    const QList<czk::WatchItem> &items() const { return m_entries.items; }

    // Each sets actionError on failure and changes the list only after success. A record
    // without a file id sends nothing.
    QCoro::Task<void> deleteRecord(czk::WatchItem item);
    QCoro::Task<void> cancelCollection(czk::WatchItem item);
    // After a recent entry with a file played: the file is marked watched and the entry moves
    // to the front a second later. Nothing in another section.
    void markPlayed(const czk::WatchItem &item);

signals:
    void itemsChanged();

protected:
    QCoro::Task<std::function<qint64(bool)>> fetchPage(qint64 offset, platform::CancelToken token) override;
    qsizetype heldCount() const override { return m_entries.items.size(); }
    Call clearRecentCall() const override;
    void clearEntries() override { m_entries.items.clear(); }
    bool moveToFront(const QString &fileId) override;
    void entriesChanged() override;

private:
    friend struct WatchFullListBenchAccess;

    czk::WatchSection m_section;
    MediaFullListEntries<czk::WatchLibrary, czk::WatchSection> m_entries;
};

} // namespace quorvel
