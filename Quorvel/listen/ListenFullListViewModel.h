#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/medialibrary/MediaLibraryEntries.h"
#include "CoreZarnKit/medialibrary/MediaLibraryService.h"
#include "Quorvel/listen/ListenItemRows.h"
#include "platform/async/CancelToken.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace quorvel {

class AppEnvironment;

// Every entry of one shelf section, page by page, with the section's actions: clearing the
// recent list, deleting one of its records, taking an entry out of the playlists, and moving a
// played entry to the top. The home makes one per opened section. A page load that started
// before the newest reload drops its answer, so a follow-up page of an old order never lands
// after the new one. Main thread.
class ListenFullListViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the Listen home")
    Q_PROPERTY(QString sectionRaw READ sectionRaw CONSTANT FINAL)
    Q_PROPERTY(QString title READ title CONSTANT FINAL)
    Q_PROPERTY(quorvel::ListenItemRows *rows READ rows CONSTANT FINAL)
    Q_PROPERTY(int totalCount READ totalCountInt NOTIFY changed FINAL)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed FINAL)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY changed FINAL)
    Q_PROPERTY(QString errorMessage READ errorText NOTIFY changed FINAL)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed FINAL)
    Q_PROPERTY(bool asc READ asc WRITE setAsc NOTIFY changed FINAL)
public:
    static constexpr qint64 kPageSize = 60;

    ListenFullListViewModel(AppEnvironment &env, czk::ListenSection section, QObject *parent = nullptr);
    ~ListenFullListViewModel() override;

    AppEnvironment *env() const;
    czk::ListenSection section() const { return m_section; }
    QString sectionRaw() const { return czk::toRaw(m_section); }
    QString title() const { return czk::title(m_section); }
    ListenItemRows *rows() const { return m_rows; }
    const QList<czk::ListenItem> &items() const { return m_items; }
    qint64 totalCount() const { return m_totalCount; }
    int totalCountInt() const { return int(std::min<qint64>(m_totalCount, INT_MAX)); }
    QString totalText() const;
    bool isLoading() const { return m_isLoading; }
    bool loadingMore() const { return m_loadingMore; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    QString errorText() const { return m_errorMessage.value_or(QString()); }
    bool hasError() const { return m_errorMessage.has_value(); }
    const std::optional<QString> &actionError() const { return m_actionError; }
    void clearActionError() { m_actionError.reset(); }
    bool asc() const { return m_asc; }
    // A changed direction reloads; the same one does nothing.
    void setAsc(bool asc);
    qint64 offset() const { return m_offset; }
    // The entries' playable files, in order.
    QList<czk::FileItem> playableFiles() const;

    QCoro::Task<void> reload();
    Q_INVOKABLE void startReload();
    Q_INVOKABLE void loadMoreIfNeeded(int index);
    void loadMore();

    // Each sets actionError on failure and changes the list only after success.
    QCoro::Task<void> clearRecent();
    QCoro::Task<void> removeFromRecent(czk::ListenItem item);
    QCoro::Task<void> removeFromCollection(czk::ListenItem item);
    // After the page played the entry (recent section only).
    void didPlay(const czk::ListenItem &item);

signals:
    void changed();

private:
    friend struct ListenFullListBenchAccess;
    QCoro::Task<void> load(bool reset);
    QCoro::Task<czk::ListenPage> fetchPage(qint64 offset);
    void apply();
    void removeEverywhere(const czk::ListenItem &item);
    // Runs one action's call; a failure (not a cancellation) becomes actionError.
    QCoro::Task<bool> perform(std::function<QCoro::Task<void>(czk::ListenService &, platform::CancelToken)> call);

    QPointer<AppEnvironment> m_env;
    czk::ListenSection m_section;
    ListenItemRows *m_rows;
    QList<czk::ListenItem> m_items;
    qint64 m_totalCount = 0;
    bool m_isLoading = false;
    bool m_loadingMore = false;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_actionError;
    bool m_asc = false;
    qint64 m_offset = 0;
    // Raised by every reload; a page load answers only for the reload it started under.
    quint64 m_reloadGeneration = 0;
    platform::CancelToken m_lifetime;
};

} // namespace quorvel
