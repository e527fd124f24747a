/*
 * Treats the failed and the succeeded results as one sequence, failures first, and cuts it into
 * pages. Only the two lists and the page number are stored; each range is worked out from them
 * when asked for, so replacing the results needs no other update.
 */
#include "Quorvel/features/clouddownload/AddTaskResultPages.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"

#include <algorithm>

namespace quorvel {

AddTaskResultPages::AddTaskResultPages(const QList<czk::CloudTaskAddResult> &results)
{
    setResults(results);
}

void AddTaskResultPages::setResults(const QList<czk::CloudTaskAddResult> &results)
{
    m_failed.clear();
    m_succeeded.clear();
    for (const czk::CloudTaskAddResult &result : results)
        (result.success ? m_succeeded : m_failed).append(result);
}

qsizetype AddTaskResultPages::pageCount() const
{
    // Rounds up, and never below one page: 101 results give 150 / 50 = 3, none gives 1.
    return std::max<qsizetype>(1, (total() + kPageSize - 1) / kPageSize);
}

qsizetype AddTaskResultPages::pageEnd() const
{
    return std::min(m_page * kPageSize, total());
}

AddTaskResultPages::Range AddTaskResultPages::failedRange() const
{
    const qsizetype failed = m_failed.size();
    const qsizetype start = std::min(failed, (m_page - 1) * kPageSize);
    // The outer max keeps the end from falling before the start, so a page past the failures
    // yields an empty range.
    return {start, std::max(start, std::min(failed, pageEnd()))};
}

AddTaskResultPages::Range AddTaskResultPages::succeededRange() const
{
    const qsizetype failed = m_failed.size();
    const qsizetype succeeded = m_succeeded.size();
    // Positions are shifted back by the number of failures. With 60 failed and 30 succeeded, page
    // 1 gives [0, 0) here, and page 2 gives [0, 30) beside the failures' [50, 60).
    const qsizetype start = std::min(succeeded, std::max<qsizetype>(0, (m_page - 1) * kPageSize - failed));
    return {start, std::max(start, std::min(succeeded, std::max<qsizetype>(0, pageEnd() - failed)))};
}

void AddTaskResultPages::previousPage()
{
    m_page = std::max<qsizetype>(1, m_page - 1);
}

void AddTaskResultPages::nextPage()
{
    // If the results shrank below the current page, this lands on the last page: from page 5 with
    // 2 pages left, min(6, 2) is 2.
    m_page = std::min(m_page + 1, pageCount());
}

QString AddTaskResultPages::rangeText() const
{
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("第 %lld-%lld 条，共 %lld 条"),
                                                   (m_page - 1) * kPageSize + 1, pageEnd(), total());
}

QString AddTaskResultPages::pageText() const
{
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("%lld / %lld"), m_page, pageCount());
}

QString AddTaskResultPages::failedLinksText() const
{
    QStringList links;
    for (const czk::CloudTaskAddResult &result : m_failed)
        links << result.url;
    return links.join(QLatin1Char('\n'));
}

} // namespace quorvel
