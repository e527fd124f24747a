#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "Quorvel/features/files/model/FilesSearchReturnState.h"
#include "platform/async/CancelToken.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace czk {
class FileService;
} // namespace czk

namespace quorvel {

class FilesHistoryLists;
class FilesListing;
class FilesPaneSelection;
class FilesSearch;
class FilesSorting;

// The listing side of a pane's search: clearing the list for a run, loading the results with
// their order, star times and pages, and keeping and putting back a result the pane leaves for
// a folder. Main thread; without a file service it loads nothing.
class FilesSearchListing : public QObject {
    Q_OBJECT

public:
    // The pane's parts it reads and moves; they outlive it.
    struct Parts {
        FilesListing &listing;
        FilesSearch &search;
        FilesSorting &sorting;
        FilesPaneSelection &selection;
        FilesHistoryLists &history;
    };
    // What it asks of the pane: its error, and telling the screen the shown folder is left.
    struct Pane {
        std::function<const std::optional<QString> &()> errorMessage;
        std::function<void(std::optional<QString>)> setErrorMessage;
        std::function<void()> willLeaveListing;
    };
    // `starredOnly`: the results take the star times the starred list sorts by.
    FilesSearchListing(Parts parts, Pane pane, std::shared_ptr<czk::FileService> service, platform::CancelToken lifetime,
                       bool starredOnly, QObject *parent = nullptr);

    // Loads the results into the list while `epoch` holds; throws the service's error.
    QCoro::Task<void> performSearch(qint64 epoch, std::optional<qint64> visibleCount, bool firstChunk);
    // The page of the loaded results (scroll mode: the first chunk or `visibleCount` rows).
    void showSearchPage(qint64 visibleCount, bool firstChunk);
    // The loaded results in the current order; back to the first page when `resetPage`.
    void resortSearchResults(bool resetPage, qint64 visibleCount, bool firstChunk);
    // The shown result, to come back to from a folder opened out of it.
    FilesSearchReturnState makeReturnState() const;
    void returnToSearchResult();

    // ---- what the search asks of the listing
    void willLeaveListing();
    void supersedeListing();
    void searchWillStart();
    void searchRunDidStart();
    void searchDidClear();

private:
    QCoro::Task<QList<czk::FileItem>> fillStarTimes(QList<czk::FileItem> items);

    Parts m_parts;
    Pane m_pane;
    std::shared_ptr<czk::FileService> m_service;
    platform::CancelToken m_lifetime;
    bool m_starredOnly = false;
};

} // namespace quorvel
