#pragma once

#include "CoreZarnKit/medialibrary/MediaLibraryService.h"
#include "Quorvel/features/medialibrary/MediaItemRows.h"
#include "Quorvel/features/medialibrary/MediaResultPages.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "platform/async/CancelToken.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quorvel {

// A library's entries that the service matches to one keyword, page after page: the paging, the
// states and the marked titles, shared by the libraries; each library's model asks for its pages
// and holds its entries. Made for one keyword by the home when its results show, dropped with
// them; answers arriving after that are dropped, as are those of loads that a first page asked
// for again has outdated. Main thread.
class MediaSearchModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by a library's home")
    Q_PROPERTY(QString keyword READ keyword CONSTANT FINAL)
    Q_PROPERTY(quorvel::MediaItemRows *rows READ itemRows CONSTANT FINAL)
    Q_PROPERTY(int total READ totalInt NOTIFY changed FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed FINAL)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY changed FINAL)
    Q_PROPERTY(QString errorMessage READ errorText NOTIFY changed FINAL)
    Q_PROPERTY(bool reachedEnd READ reachedEnd NOTIFY changed FINAL)
    // "搜索「keyword」" and "(total)".
    Q_PROPERTY(QString heading READ heading NOTIFY headingChanged FINAL)
    Q_PROPERTY(QString countText READ countText NOTIFY changed FINAL)
public:
    static constexpr qint64 kPageSize = 60;

    ~MediaSearchModel() override;

    const QString &keyword() const { return m_keyword; }
    virtual MediaItemRows *itemRows() const = 0;
    qint64 total() const { return m_pages.total(); }
    int totalInt() const { return m_pages.totalInt(); }
    bool isLoading() const { return m_pages.isLoading(); }
    bool loadingMore() const { return m_pages.loadingMore(); }
    const std::optional<QString> &errorMessage() const { return m_pages.errorMessage(); }
    QString errorText() const { return m_pages.errorText(); }
    bool reachedEnd() const { return m_pages.reachedEnd(); }
    QString heading() const;
    QString countText() const;

    // The first page (`reset`) or the next one. A page shorter than asked for ends the list, and
    // the results are then the whole answer: the count becomes their number.
    QCoro::Task<void> search(bool reset);
    // The first page, from the results page.
    Q_INVOKABLE void start();
    bool hasMore() const { return m_pages.hasMore(); }
    void loadMore();
    Q_INVOKABLE void loadMoreIfNeeded(int currentIndex);
    // A title with every occurrence of the keyword (trimmed of blanks; case and diacritics
    // aside) in semibold `accent`, as rich text; plain escaped text without a keyword.
    Q_INVOKABLE QString highlightedTitle(const QString &title, const QColor &accent) const;

signals:
    void changed();
    // After a change of language.
    void headingChanged();

protected:
    // Puts a fetched page in place of the held entries (first) or after them.
    using PageApplier = MediaResultPages::Writer;

    MediaSearchModel(ScreenServices services, QString keyword, QObject *parent);
    virtual qsizetype resultCount() const = 0;
    // The page of matches at `offset`. Touches no member after its first suspension: what it
    // returns is run only while the model lives.
    virtual QCoro::Task<PageApplier> fetchPage(qint64 offset, platform::CancelToken token) = 0;

    // The library's page of matches at `offset`, for fetchPage: its applier puts the entries
    // into `results` and `rows`, which belong to the model.
    template<typename Library, typename Rows>
    QCoro::Task<PageApplier> fetchLibraryPage(qint64 offset, QList<typename Library::Item> &results, Rows *rows,
                                              platform::CancelToken token)
    {
        czk::MediaLibraryService<Library> service(client());
        auto page = co_await service.search(m_keyword, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                            std::nullopt, std::nullopt, 0, false, offset, kPageSize, std::move(token));
        co_return [&results, rows, page = std::move(page)](bool first) {
            if (first)
                results = page.items;
            else
                results.append(page.items);
            rows->setItems(results);
            return MediaResultPages::Written{page.items.size(), page.totalCount};
        };
    }

    ScreenServices m_services;

private:
    // The services' client (it outlives the model).
    czk::APIClient &client() const;

    QString m_keyword;
    platform::CancelToken m_lifetime;
    MediaResultPages m_pages;
};

} // namespace quorvel
