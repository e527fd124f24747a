#pragma once

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/medialibrary/MediaLibraryService.h"
#include "platform/async/CancelToken.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <climits>
#include <functional>
#include <optional>

namespace quorvel {

class AppEnvironment;

// Every entry of one shelf section of a media library, page by page (60 a page, the next one
// when the last entry shows), with the section's actions: clearing the recent list, taking one
// entry out (a recent record or a collection) and moving a played entry to the top a second
// later. The home makes one per opened section; the library's own model holds the entries (a
// MediaFullListEntries). A page load that began before the newest reload drops its answer and
// only the newest reload clears `isLoading`, so a follow-up page of an old order never lands
// after the new one and two quick order flips end in the last order. Main thread.
class MediaFullListModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the base of the libraries' full lists")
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
    // One action's request, over a service of its own.
    using Call = std::function<QCoro::Task<void>(platform::CancelToken)>;

    explicit MediaFullListModel(AppEnvironment &env, QObject *parent = nullptr);
    ~MediaFullListModel() override;

    AppEnvironment *env() const;
    qint64 totalCount() const { return m_totalCount; }
    int totalCountInt() const { return int(std::min<qint64>(m_totalCount, INT_MAX)); }
    QString totalText() const;
    bool isLoading() const { return m_isLoading; }
    bool loadingMore() const { return m_loadingMore; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    QString errorText() const { return m_errorMessage.value_or(QString()); }
    bool hasError() const { return m_errorMessage.has_value(); }
    // The last failed action's text; the screen clears it once it has shown it.
    const std::optional<QString> &actionError() const { return m_actionError; }
    void clearActionError() { m_actionError.reset(); }
    bool asc() const { return m_asc; }
    // A changed direction reloads; the same one does nothing.
    void setAsc(bool asc);
    // Where the next page starts: the number of entries held.
    qint64 offset() const { return heldCount(); }

    // The first page again; the entries shown stay until it replaces them.
    QCoro::Task<void> reload();
    Q_INVOKABLE void startReload();
    // The entry at the index came into view: the last one asks for the next page.
    Q_INVOKABLE void loadMoreIfNeeded(int index);
    // The next page, unless all are held or a page is loading.
    void loadMore();
    // Forgets the whole recent list; the entries go only once the service did.
    QCoro::Task<void> clearRecent();

signals:
    void changed();

protected:
    // The section's page at the offset. What it returns writes the page (in place of the entries
    // held, or after them) and gives the list's total; it is called only while the model lives
    // and the load is the newest. Touches no member after its first suspension.
    virtual QCoro::Task<std::function<qint64(bool reset)>> fetchPage(qint64 offset, platform::CancelToken token) = 0;
    virtual qsizetype heldCount() const = 0;
    virtual Call clearRecentCall() const = 0;
    virtual void clearEntries() = 0;
    // The file's first entry to the front; false when nothing moved.
    virtual bool moveToFront(const QString &fileId) = 0;
    // After the entries changed (the rows follow them here).
    virtual void entriesChanged() { emit changed(); }

    // Runs an action: a failure that is no cancellation becomes actionError. True when it worked.
    QCoro::Task<bool> perform(Call call);
    // An action took an entry out: `remove` drops it from the entries, the total falls by one.
    void removedOne(const std::function<void()> &remove);
    // A second from now, the file's entry moves to the front.
    void moveToFrontLater(const QString &fileId);
    // Shows entries already held as the whole list.
    void showHeld(qint64 total);

    QPointer<AppEnvironment> m_env;
    platform::CancelToken m_lifetime;

private:
    QCoro::Task<void> load(bool reset);

    qint64 m_totalCount = 0;
    bool m_isLoading = false;
    bool m_loadingMore = false;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_actionError;
    bool m_asc = false;
    // Raised by every reload; a page load answers only for the reload it started under.
    quint64 m_reloadGeneration = 0;
};

// The entries of a library's full list and the requests of its section and actions.
template<typename Library, typename Section>
class MediaFullListEntries {
public:
    using Item = typename Library::Item;
    using Page = czk::MediaPage<Item>;

    QList<Item> items;

    // For MediaFullListModel::fetchPage: the section's page (the collections always in the
    // service's own order, the added ones by `ascending`), and what writes it here.
    QCoro::Task<std::function<qint64(bool)>> fetch(czk::APIClient &client, Section section, qint64 offset,
                                                   bool ascending, platform::CancelToken token);
    static MediaFullListModel::Call clearRecent(czk::APIClient &client);
    // Forgets the entry's visit of its file.
    static MediaFullListModel::Call unvisit(czk::APIClient &client, const Item &item);
    static MediaFullListModel::Call uncollect(czk::APIClient &client, const Item &item);
    // Drops every entry of the item's id.
    void remove(const Item &item);
};

} // namespace quorvel
