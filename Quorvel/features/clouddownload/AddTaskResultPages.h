#pragma once

#include "CoreZarnKit/clouddownload/CloudTask.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace quorvel {

// The pages of the add result sheet: the failed links first, then the created ones, 50 results
// a page; a page can hold both kinds. The results may be replaced while the page stays; the
// ranges then clamp to the new lists. Main thread.
class AddTaskResultPages {
public:
    static constexpr qsizetype kPageSize = 50;
    // [first, end) within one of the two lists.
    using Range = std::pair<qsizetype, qsizetype>;

    explicit AddTaskResultPages(const QList<czk::CloudTaskAddResult> &results = {});

    // Splits anew, order kept; the page stays.
    void setResults(const QList<czk::CloudTaskAddResult> &results);
    const QList<czk::CloudTaskAddResult> &failed() const { return m_failed; }
    const QList<czk::CloudTaskAddResult> &succeeded() const { return m_succeeded; }
    qsizetype total() const { return m_failed.size() + m_succeeded.size(); }

    qsizetype page() const { return m_page; }
    qsizetype pageCount() const;
    qsizetype pageEnd() const;
    Range failedRange() const;
    Range succeededRange() const;
    void previousPage();
    void nextPage();
    // "第 %lld-%lld 条，共 %lld 条" filled for the page.
    QString rangeText() const;
    // "%lld / %lld".
    QString pageText() const;

    // The links of every failed result, all pages, in order, one per line.
    QString failedLinksText() const;

private:
    QList<czk::CloudTaskAddResult> m_failed;
    QList<czk::CloudTaskAddResult> m_succeeded;
    qsizetype m_page = 1;
};

} // namespace quorvel
