#pragma once

#include <QHash>

#include <optional>
#include <utility>

namespace quorvel {

// The page numbers of a text book of which only some chapters are laid out: a laid-out
// chapter counts its pages, then one whose pages the background count measured those, one
// whose characters were counted its estimate, any other the average of the laid-out ones.
// Recomputed on every call from the model's counts.
struct EbookPageCounts {
    qint64 chapterCount = 0;
    // Chapter index → pages, for the laid-out chapters.
    QHash<qint64, qint64> laidOutPages;
    // Chapter index → characters, once the background count has them.
    QHash<qint64, qint64> characterCounts;
    // Characters a page holds at the current settings and page size.
    double charactersPerPage = 1;
    // Chapter index → pages, once the background layout of every chapter has them.
    QHash<qint64, qint64> measuredPages;

    // The average of the laid-out chapters, whole, at least 1.
    qint64 averageLaidOutPageCount() const;
    qint64 estimatedPages(qint64 chapter) const;
    // (page number from 1, total pages) at a page of a chapter; the number at most the total.
    std::pair<qint64, qint64> bookProgress(qint64 chapter, qint64 pageInChapter) const;
    // The chapter and the page in it (before clamping to the chapter's real count) of the page
    // at a fraction of the book; the last chapter's last estimated page when none reaches it.
    std::pair<qint64, qint64> placeAtFraction(double fraction) const;
};

} // namespace quorvel
