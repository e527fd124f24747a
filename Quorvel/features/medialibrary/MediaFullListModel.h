#pragma once

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/medialibrary/MediaLibraryService.h"
#include "Quorvel/features/medialibrary/MediaResultPages.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "platform/async/CancelToken.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

// What the full list's actions need of an entry (of either library).
struct MediaFullListKey {
    qint64 id = 0;
    qint64 multimediaId = 0;
    std::optional<QString> fileId;

    MediaFullListKey() = default;
    template<typename Item>
    MediaFullListKey(const Item &item) : id(item.id), multimediaId(item.multimediaId), fileId(item.fileId)
    {
    }
};

// The section a full list shows: its raw name, its title, and whether it is the recent section
// (whose played entries move to the front) or the collections.
struct MediaFullListSection {
    QString raw;
    QString title;
    bool isRecent = false;
    bool isCollection = false;

    template<typename Section>
    static MediaFullListSection of(Section section)
    {
        return {czk::toRaw(section), czk::title(section), section == Section::recent, section == Section::collection};
    }
};

class MediaItemRows;

// The requests of a library's full list over a service of the library's own, and the entries
// held. Made by the library's model (MediaFullListSourceOf).
class MediaFullListSource {
public:
    virtual ~MediaFullListSource() = default;
    virtual qsizetype count() const = 0;
    // The section's page at the offset (the collections always in the service's own order, the
    // added ones by `ascending`); what it returns writes the page (in place of the entries held,
    // or after them).
    virtual QCoro::Task<MediaResultPages::Writer> fetch(czk::APIClient &client, qint64 offset, bool ascending,
                                                        platform::CancelToken token) = 0;
    virtual QCoro::Task<void> clearRecent(czk::APIClient &client, platform::CancelToken token) = 0;
    // Forgets the entry's visit of its file.
    virtual QCoro::Task<void> unvisit(czk::APIClient &client, qint64 multimediaId, QString fileId,
                                      platform::CancelToken token) = 0;
    virtual QCoro::Task<void> uncollect(czk::APIClient &client, qint64 multimediaId, platform::CancelToken token) = 0;
    // The service hears that the file was played; the outcome is not awaited.
    virtual void sendPlayed(czk::APIClient &client, qint64 multimediaId, QString fileId,
                            platform::CancelToken token) = 0;
    virtual void clear() = 0;
    // Drops every entry of the id.
    virtual void remove(qint64 id) = 0;
    // The file's first entry to the front; false when nothing moved.
    virtual bool moveToFront(const QString &fileId) = 0;
};

// Every entry of one shelf section of a media library, page by page (60 a page, the next one
// when the last entry shows), with the section's actions: clearing the recent list, taking one
// entry out (a recent record or a collection) and moving a played entry to the top a second
// later. The home makes one per opened section; the library's own model holds the entries. A
// page load that began before the newest reload drops its answer and only the newest reload
// clears `isLoading`, so a follow-up page of an old order never lands after the new one and two
// quick order flips end in the last order. Main thread.
class MediaFullListModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the base of the libraries' full lists")
    Q_PROPERTY(QString sectionRaw READ sectionRaw CONSTANT FINAL)
    Q_PROPERTY(QString title READ title CONSTANT FINAL)
    Q_PROPERTY(int totalCount READ totalCountInt NOTIFY changed FINAL)
    // "(%lld)" of the total.
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed FINAL)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY changed FINAL)
    Q_PROPERTY(QString errorMessage READ errorText NOTIFY changed FINAL)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed FINAL)
    Q_PROPERTY(bool asc READ asc WRITE setAsc NOTIFY changed FINAL)
public:
    static constexpr qint64 kPageSize = 60;

    MediaFullListModel(ScreenServices services, MediaFullListSection section,
                       std::unique_ptr<MediaFullListSource> source, QObject *parent = nullptr);
    ~MediaFullListModel() override;

    const ScreenServices &services() const { return m_services; }
    const QString &sectionRaw() const { return m_section.raw; }
    const QString &title() const { return m_section.title; }
    qint64 totalCount() const { return m_pages.total(); }
    int totalCountInt() const { return m_pages.totalInt(); }
    QString totalText() const;
    bool isLoading() const { return m_pages.isLoading(); }
    bool loadingMore() const { return m_pages.loadingMore(); }
    const std::optional<QString> &errorMessage() const { return m_pages.errorMessage(); }
    QString errorText() const { return m_pages.errorText(); }
    bool hasError() const { return m_pages.hasError(); }
    // The last failed action's text; the screen clears it once it has shown it.
    const std::optional<QString> &actionError() const { return m_actionError; }
    void clearActionError() { m_actionError.reset(); }
    bool asc() const { return m_asc; }
    // A changed direction reloads; the same one does nothing.
    void setAsc(bool asc);
    // Where the next page starts: the number of entries held.
    qint64 offset() const { return m_source->count(); }

    // The first page again; the entries shown stay until it replaces them.
    QCoro::Task<void> reload();
    Q_INVOKABLE void startReload();
    // The entry at the index came into view: the last one asks for the next page.
    Q_INVOKABLE void loadMoreIfNeeded(int index);
    // The next page, unless all are held or a page is loading.
    void loadMore();
    // Each sets actionError on failure and changes the list only after success: the recent list
    // forgotten; one record forgotten (nothing is sent for an entry without a file id); one
    // entry out of the collections. An entry taken out lowers the total by one, never below 0.
    QCoro::Task<void> clearRecent();
    QCoro::Task<void> deleteRecord(MediaFullListKey key);
    QCoro::Task<void> cancelCollection(MediaFullListKey key);
    // After a recent entry with a file played: the file is marked played and the entry moves to
    // the front a second later. Nothing in another section.
    void markPlayed(const MediaFullListKey &key);

signals:
    void changed();

protected:
    // The grid benchmarks fill the list as if its pages had arrived.
    friend struct MediaFullListBenchAccess;

    MediaFullListSource &source() const { return *m_source; }
    // After the entries changed (the rows follow them here).
    virtual void entriesChanged() {}
    // The rows show this section's entries (a collection counts its files).
    void showSectionIn(MediaItemRows &rows) const;
    // Shows entries already held as the whole list.
    void showHeld(qint64 total);

private:
    using Call = std::function<QCoro::Task<void>(czk::APIClient &, platform::CancelToken)>;
    // Runs an action: a failure that is no cancellation becomes actionError. True when it worked.
    QCoro::Task<bool> perform(Call call);
    QCoro::Task<void> takeOut(qint64 id, Call call);
    void publish();

    ScreenServices m_services;
    MediaFullListSection m_section;
    std::unique_ptr<MediaFullListSource> m_source;
    platform::CancelToken m_lifetime;
    std::optional<QString> m_actionError;
    bool m_asc = false;
    // The section ends at its count alone: a short page leaves the end to it.
    MediaResultPages m_pages;
};

// The full list requests of one library's section, and the entries held.
template<typename Library, typename Section>
class MediaFullListSourceOf final : public MediaFullListSource {
public:
    using Item = typename Library::Item;

    explicit MediaFullListSourceOf(Section section) : m_section(section) {}

    QList<Item> items;

    qsizetype count() const override { return items.size(); }
    QCoro::Task<MediaResultPages::Writer> fetch(czk::APIClient &client, qint64 offset, bool ascending,
                                                platform::CancelToken token) override;
    QCoro::Task<void> clearRecent(czk::APIClient &client, platform::CancelToken token) override;
    QCoro::Task<void> unvisit(czk::APIClient &client, qint64 multimediaId, QString fileId,
                              platform::CancelToken token) override;
    QCoro::Task<void> uncollect(czk::APIClient &client, qint64 multimediaId, platform::CancelToken token) override;
    void sendPlayed(czk::APIClient &client, qint64 multimediaId, QString fileId,
                    platform::CancelToken token) override;
    void clear() override { items.clear(); }
    void remove(qint64 id) override;
    bool moveToFront(const QString &fileId) override;

private:
    Section m_section;
};

} // namespace quorvel
