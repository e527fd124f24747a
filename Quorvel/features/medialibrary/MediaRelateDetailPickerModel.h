#pragma once

#include "CoreZarnKit/medialibrary/MediaLibraryService.h"
#include "Quorvel/features/medialibrary/MediaItemRows.h"
#include "Quorvel/features/medialibrary/MediaResultPages.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "platform/async/CancelToken.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <optional>
#include <utility>

namespace quorvel {

// The picker of other entries to relate to an open one, shared by the libraries: the library's
// entries but that one, searched by keyword (sent as typed, only when not empty) and paged by 40,
// and the entries ticked, which outlive new searches. Only the newest search writes: a page asked
// for before it is dropped when it answers, so the list always matches the last search. Each
// library's model asks for its pages and holds its entries. Made for one showing of the sheet.
// Main thread.
class MediaRelateDetailPickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by a library's detail page")
    // "listen" or "watch": the covers of the rows and the names of the sheet's parts.
    Q_PROPERTY(QString library READ library CONSTANT FINAL)
    Q_PROPERTY(quorvel::MediaItemRows *rows READ itemRows CONSTANT FINAL)
    Q_PROPERTY(QString keyword READ keyword WRITE setKeyword NOTIFY keywordChanged FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed FINAL)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY changed FINAL)
    Q_PROPERTY(bool reachedEnd READ reachedEnd NOTIFY changed FINAL)
    Q_PROPERTY(QString errorMessage READ errorText NOTIFY changed FINAL)
    // "loading", "results" or "empty".
    Q_PROPERTY(QString face READ face NOTIFY changed FINAL)
    // "没有找到「keyword」相关详情", or "暂无可关联的详情" without a keyword.
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY textsChanged FINAL)
    Q_PROPERTY(QVariantList selectedIds READ selectedIds NOTIFY selectionChanged FINAL)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged FINAL)
    // "已选 3" and "确认关联 (3)"; "确认关联" with nothing ticked.
    Q_PROPERTY(QString countText READ countText NOTIFY textsChanged FINAL)
    Q_PROPERTY(QString confirmTitle READ confirmTitle NOTIFY textsChanged FINAL)
public:
    static constexpr qint64 kPageSize = 40;

    ~MediaRelateDetailPickerModel() override;

    virtual QString library() const = 0;
    virtual MediaItemRows *itemRows() const = 0;
    qint64 excludeId() const { return m_excludeId; }
    const QString &keyword() const { return m_keyword; }
    void setKeyword(const QString &keyword);
    bool isLoading() const { return m_pages.isLoading(); }
    bool loadingMore() const { return m_pages.loadingMore(); }
    bool reachedEnd() const { return m_pages.reachedEnd(); }
    qint64 total() const { return m_pages.total(); }
    const std::optional<QString> &errorMessage() const { return m_pages.errorMessage(); }
    QString errorText() const { return m_pages.errorText(); }
    QString face() const;
    QString emptyText() const;
    QVariantList selectedIds() const;
    int selectedCount() const { return int(m_selected.size()); }
    QString countText() const;
    QString confirmTitle() const;

    // The first page (`reset`: the entries shown stay until it answers) or the next one, at the
    // number of entries held. Never throws: a failure keeps the entries and sets `errorMessage`.
    QCoro::Task<void> load(bool reset);
    // The first page with the field as it stands (the sheet's showing, Return, the clear button).
    Q_INVOKABLE void search();
    // Empties the field and searches again.
    Q_INVOKABLE void clearKeyword();
    // The next page, unless the list is whole or a page is under way.
    void loadMore();
    // A row came into view: the last one asks for the next page.
    Q_INVOKABLE void rowShown(int index);
    Q_INVOKABLE void toggle(qint64 itemId);
    // The multimedia ids of the ticked entries among the results, in their order.
    Q_INVOKABLE QVariantList confirmedIds() const;
    // The title with each occurrence of the keyword, trimmed of blanks and matched aside from
    // case and diacritics, in semibold `accent`, as rich text.
    Q_INVOKABLE QString highlightedTitle(const QString &title, const QColor &accent) const;
    // The same for a keyword given: views pass the field's text, so that their marks follow it
    // as it is typed.
    Q_INVOKABLE QString markedTitle(const QString &title, const QString &keyword, const QColor &accent) const;

signals:
    void changed();
    void keywordChanged();
    void selectionChanged();
    // The texts above: after the keyword or the selection changed, or the language.
    void textsChanged();

protected:
    using PageWriter = MediaResultPages::Writer;

    MediaRelateDetailPickerModel(ScreenServices services, qint64 excludeId, QObject *parent);

    // The page of matches for `keyword` at `offset`. Touches no member after its first
    // suspension: what it returns runs only while the model lives and the load is the newest.
    virtual QCoro::Task<PageWriter> fetchPage(QString keyword, qint64 offset, platform::CancelToken token) = 0;

    // The library's page, for fetchPage: its writer puts the entries into `results` and `rows`,
    // which belong to the model.
    template<typename Library, typename Rows>
    QCoro::Task<PageWriter> fetchLibraryPage(QString keyword, qint64 offset, QList<typename Library::Item> &results,
                                             Rows *rows, platform::CancelToken token)
    {
        czk::MediaLibraryService<Library> service(client());
        auto page = co_await service.search(keyword, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                            std::nullopt, m_excludeId, 0, false, offset, kPageSize, std::move(token));
        co_return [&results, &ids = m_resultIds, rows, page = std::move(page)](bool first) {
            if (first) {
                results = page.items;
                ids.clear();
            } else {
                results.append(page.items);
            }
            for (const auto &item : page.items)
                ids.append({item.id, item.multimediaId});
            rows->setItems(results);
            return MediaResultPages::Written{page.items.size(), page.totalCount};
        };
    }

private:
    // The services' client (it outlives the model).
    czk::APIClient &client() const;

    ScreenServices m_services;
    qint64 m_excludeId;
    QString m_keyword;
    QSet<qint64> m_selected;
    // The id and the multimedia id of each result held, in order.
    QList<std::pair<qint64, qint64>> m_resultIds;
    platform::CancelToken m_lifetime;
    MediaResultPages m_pages;
};

} // namespace quorvel
