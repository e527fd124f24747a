#pragma once

#include "CoreZarnKit/medialibrary/MediaLibraryEntries.h"
#include "Quorvel/watch/WatchItemRows.h"
#include "platform/async/CancelToken.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quorvel {

class AppEnvironment;

// The video library's entries that the service matches to one keyword, page after page. Made
// for one keyword by the home when its results show, dropped with them; answers arriving after
// that are dropped. Main thread.
class WatchSearchViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the Watch home")
    Q_PROPERTY(QString keyword READ keyword CONSTANT FINAL)
    Q_PROPERTY(quorvel::WatchItemRows *rows READ rows CONSTANT FINAL)
    Q_PROPERTY(int total READ totalInt NOTIFY changed FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed FINAL)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY changed FINAL)
    Q_PROPERTY(QString errorMessage READ errorText NOTIFY changed FINAL)
    Q_PROPERTY(bool reachedEnd READ reachedEnd NOTIFY changed FINAL)
    // "搜索「keyword」" and "(total)".
    Q_PROPERTY(QString heading READ heading CONSTANT FINAL)
    Q_PROPERTY(QString countText READ countText NOTIFY changed FINAL)
public:
    static constexpr qint64 kPageSize = 60;

    WatchSearchViewModel(AppEnvironment &env, QString keyword, QObject *parent = nullptr);
    ~WatchSearchViewModel() override;

    const QString &keyword() const { return m_keyword; }
    WatchItemRows *rows() const { return m_rows; }
    const QList<czk::WatchItem> &results() const { return m_results; }
    qint64 total() const { return m_total; }
    int totalInt() const { return int(std::min<qint64>(m_total, INT_MAX)); }
    bool isLoading() const { return m_isLoading; }
    bool loadingMore() const { return m_loadingMore; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    QString errorText() const { return m_errorMessage.value_or(QString()); }
    bool reachedEnd() const { return m_reachedEnd; }
    QString heading() const;
    QString countText() const;

    QCoro::Task<void> search(bool reset);
    // The first page, from the results page.
    Q_INVOKABLE void start();
    bool hasMore() const { return m_results.size() < m_total && !m_reachedEnd; }
    void loadMore();
    Q_INVOKABLE void loadMoreIfNeeded(int currentIndex);
    // A title with every occurrence of the keyword (trimmed of blanks; case and diacritics
    // aside) in semibold `accent`, as rich text; plain escaped text without a keyword.
    Q_INVOKABLE QString highlightedTitle(const QString &title, const QColor &accent) const;

signals:
    void changed();

private:
    QPointer<AppEnvironment> m_env;
    QString m_keyword;
    WatchItemRows *m_rows;
    QList<czk::WatchItem> m_results;
    qint64 m_total = 0;
    bool m_isLoading = false;
    bool m_loadingMore = false;
    std::optional<QString> m_errorMessage;
    bool m_reachedEnd = false;
    platform::CancelToken m_lifetime;
};

} // namespace quorvel
