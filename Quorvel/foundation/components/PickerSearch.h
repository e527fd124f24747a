#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/files/FilePage.h"
#include "CoreZarnKit/files/FileSort.h"
#include "CoreZarnKit/files/PathNode.h"
#include "CoreZarnKit/files/FileTypeFilter.h"
#include "platform/async/CancelToken.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>

namespace czk {
class FileService;
}
namespace platform {
class Clock;
}

namespace quorvel {

// The first 1000 entries of one folder, folders first, in the given order (the folder's stored
// order is not asked for, and the visit is not recorded as an opening).
QCoro::Task<czk::FilePage> listForPicker(czk::FileService &service, QString folderId, czk::FileSort sort);

// The folder a picker shows: the entries it keeps of the newest listing, and that listing's path.
struct PickerListing {
    QList<czk::FileItem> entries;
    QList<czk::PathNode> path;
    bool isLoading = false;
    // Raised by every listing; an answer is applied only under the number it began with.
    quint64 generation = 0;
};

// Lists a folder into the listing of `owner` (listForPicker), keeping the entries `keep` wants.
// A listing that a later one has overtaken, or whose owner is gone, changes nothing; a failure
// goes to `failed` and leaves the entries. `changed` follows every change of the listing.
QCoro::Task<void> loadPickerListing(QPointer<QObject> owner, PickerListing *listing, czk::FileService &service,
                                    QString folderId, czk::FileSort sort,
                                    std::function<bool(const czk::FileItem &)> keep,
                                    std::function<void(const std::exception_ptr &)> failed,
                                    std::function<void()> changed);

// {id, name} of a listing's path steps below the root (the crumbs after "全部文件").
QVariantList pathStepRows(const QList<czk::PathNode> &path);

// The pickers' search over the whole drive: it starts 250 ms after the last keystroke, asks for
// pages of 100 hits, keeps the hits the picker wants, and pages on when one of the last 8 kept
// hits comes into view.
//
// A keystroke withdraws the run waiting for its pause, and a page is written only when it
// belongs to the newest run and the text still reads as its query (so a page for a prefix of
// the text is dropped too). Main thread.
class PickerSearch : public QObject {
    Q_OBJECT
public:
    static constexpr double kPause = 0.25;
    static constexpr qint64 kPageSize = 100;
    static constexpr qsizetype kPagingReach = 8;

    struct Setup {
        czk::FileService *service = nullptr;
        std::shared_ptr<platform::Clock> clock;
        czk::FileTypeFilter type = czk::FileTypeFilter::all;
        // Which hits of a page join the results.
        std::function<bool(const czk::FileItem &)> keep;
        // A failed page (its text is the picker's to show).
        std::function<void(const std::exception_ptr &)> onFailure;
        // A page none of whose hits is kept is followed at once by the next one (while there is
        // one), so that hits the search cannot filter for itself never show as an empty page.
        bool followEmptyPages = false;
    };

    explicit PickerSearch(QObject *parent = nullptr);
    ~PickerSearch() override;
    void setUp(Setup setup);

    const QString &text() const { return m_text; }
    // The text without spaces and tabs at its ends is not empty.
    bool hasText() const;
    const QList<czk::FileItem> &results() const { return m_results; }
    bool searching() const { return m_searching; }
    bool loadingMore() const { return m_loadingMore; }
    bool hasMore() const { return m_hasMore; }
    qint64 offset() const { return m_offset; }
    qint64 total() const { return m_total; }

    // Every edit of the field: withdraws the waiting run; a text starts the pause, none clears.
    void setText(const QString &text);
    // A fresh run from the first page (a changed sort or filter).
    void run();
    void loadMore();
    // A result row or cell came into view.
    void rowDidAppear(const QString &id);

    static QString trimmed(const QString &text);

signals:
    void changed();

private:
    void clear();
    void fetchPage(QString query, quint64 generation, bool more);

    Setup m_setup;
    QString m_text;
    QList<czk::FileItem> m_results;
    bool m_searching = false;
    bool m_loadingMore = false;
    bool m_hasMore = false;
    qint64 m_offset = 0;
    qint64 m_total = 0;
    platform::CancelToken m_pauseToken;
    quint64 m_generation = 0;
};

} // namespace quorvel
