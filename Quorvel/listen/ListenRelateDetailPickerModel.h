#pragma once

#include "CoreZarnKit/medialibrary/MediaLibraryEntries.h"
#include "Quorvel/listen/ListenItemRows.h"
#include "Quorvel/medialibrary/MediaResultPages.h"
#include "platform/async/CancelToken.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quorvel {

class AppEnvironment;

// The picker of other entries to relate to an open one: the library's entries but that one,
// searched by keyword (sent as typed, only when not empty) and paged by 40, and the entries
// ticked, which outlive new searches. Only the newest search writes: a page asked for before it
// is dropped when it answers. Made for one showing of the sheet. Main thread.
class ListenRelateDetailPickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the Listen detail page")
    Q_PROPERTY(quorvel::ListenItemRows *rows READ rows CONSTANT FINAL)
    Q_PROPERTY(QString keyword READ keyword WRITE setKeyword NOTIFY keywordChanged FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed FINAL)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY changed FINAL)
    Q_PROPERTY(bool reachedEnd READ reachedEnd NOTIFY changed FINAL)
    Q_PROPERTY(QString errorMessage READ errorText NOTIFY changed FINAL)
    // "loading", "results" or "empty".
    Q_PROPERTY(QString face READ face NOTIFY changed FINAL)
    // "没有找到「keyword」相关详情", or "暂无可关联的详情" without a keyword.
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY keywordChanged FINAL)
    Q_PROPERTY(QVariantList selectedIds READ selectedIds NOTIFY selectionChanged FINAL)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged FINAL)
    // "已选 3" and "确认关联 (3)"; "确认关联" with nothing ticked.
    Q_PROPERTY(QString countText READ countText NOTIFY selectionChanged FINAL)
    Q_PROPERTY(QString confirmTitle READ confirmTitle NOTIFY selectionChanged FINAL)
public:
    static constexpr qint64 kPageSize = 40;

    ListenRelateDetailPickerModel(AppEnvironment &env, qint64 excludeId, QObject *parent = nullptr);
    ~ListenRelateDetailPickerModel() override;

    ListenItemRows *rows() const { return m_rows; }
    const QList<czk::ListenItem> &results() const { return m_results; }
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

signals:
    void changed();
    void keywordChanged();
    void selectionChanged();

private:
    QCoro::Task<MediaResultPages::Writer> fetchPage(QString keyword, qint64 offset, platform::CancelToken token);

    QPointer<AppEnvironment> m_env;
    qint64 m_excludeId;
    ListenItemRows *m_rows;
    QList<czk::ListenItem> m_results;
    QString m_keyword;
    QSet<qint64> m_selected;
    platform::CancelToken m_lifetime;
    MediaResultPages m_pages;
};

} // namespace quorvel
