#pragma once

// Puts a pane into states that only its running work reaches (a load in progress, a move with
// its progress, a deletion, a search that loaded part of its hits), for the screen's tests.
#include "Quorvel/features/files/model/FilesViewModel.h"

namespace quorvel {

// The pane's friend for tests and benchmarks.
struct FilesViewModelBenchAccess {
    static void setLoading(FilesViewModel &pane, bool loading) { pane.listing()->setLoading(loading); }
    static void setItems(FilesViewModel &pane, QList<czk::FileItem> items, qint64 totalCount)
    {
        pane.listing()->setTotalCount(totalCount);
        pane.listing()->setItems(std::move(items));
    }
    static void setMovingProgress(FilesViewModel &pane, std::optional<MoveProgressState> progress)
    {
        pane.m_operations->setMovingProgress(std::move(progress));
    }
    static void setDeleting(FilesViewModel &pane, bool deleting, int count) { pane.m_deletion->setDeleting(deleting, count); }
    static void setSearchResult(FilesViewModel &pane, qint64 reported, qint64 available)
    {
        pane.search()->setIsSearchResult(true);
        pane.search()->results()->setCounts(reported, available);
    }
};

} // namespace quorvel
