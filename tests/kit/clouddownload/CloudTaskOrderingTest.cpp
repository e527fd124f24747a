// The client-side order of the loaded cloud tasks and the header clicks that choose it.
#include "CoreZarnKit/clouddownload/CloudTaskOrdering.h"

#include <gtest/gtest.h>

#include <limits>

using namespace czk;

namespace {

// Builds a task with just the fields that sorting reads, plus a hash to recognise it by. Without
// an add time the task's date stays invalid.
CloudTask task(const char *hash, const char *name, qint64 size, std::optional<qint64> added, double percent,
               std::optional<double> display = std::nullopt)
{
    CloudTask t;
    t.infoHash = QString::fromUtf8(hash);
    t.name = QString::fromUtf8(name);
    t.size = size;
    if (added)
        t.addTime = QDateTime::fromSecsSinceEpoch(*added, Qt::UTC);
    t.percentDone = percent;
    t.displayPercent = display;
    return t;
}

QStringList hashes(const QList<CloudTask> &tasks)
{
    QStringList list;
    for (const auto &t : tasks)
        list << t.infoHash;
    return list;
}

} // namespace

TEST(CloudTaskOrdering, EachColumnAscendingAndDescendingKeepingTheServiceOrderOfEqualKeys)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The data holds the awkward cases: a and b share a size, b has no add time and a percent that
    // is not a number, and c has a display percent that differs from its plain one.
    const QList<CloudTask> tasks{task("a", "beta", 5, 300, 50), task("b", "Alpha", 5, std::nullopt, nan),
                                 task("c", "alpha", 1, 100, 10, 90), task("d", "gamma", 9, 200, 0)};
    struct Case {
        CloudTaskSort sort;
        QStringList order;
    };
    // Descending is the ascending list turned round, ties included: a and b, both of size 5, come
    // as b, a. A missing add time sorts before any date. By percent, b counts as 0 and ties with
    // d, so their service order stays, and c follows a because its 90 is used in place of 10. An
    // unchanged NaN would give the sort no consistent order.
    const Case cases[] = {
        {{std::nullopt, true}, {"a", "b", "c", "d"}},
        {{CloudSortField::name, true}, {"b", "c", "a", "d"}},
        {{CloudSortField::size, true}, {"c", "a", "b", "d"}},
        {{CloudSortField::size, false}, {"d", "b", "a", "c"}},
        {{CloudSortField::addTime, true}, {"b", "c", "d", "a"}},
        {{CloudSortField::percent, true}, {"b", "d", "a", "c"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(hashes(sortCloudTasks(tasks, c.sort)), c.order) << (c.sort.field ? int(*c.sort.field) : -1) << c.sort.ascending;
    EXPECT_EQ(cloudTaskProgress(tasks[1]), 0) << "not finite";
    EXPECT_EQ(cloudTaskProgress(tasks[2]), 90) << "the display percent";
}

TEST(CloudTaskOrdering, ThreeClicksOnAColumnGoBackToTheServiceOrder)
{
    // Clicks on one column go from ascending to descending to no column. The third click leaves
    // the direction at false, which the next column must not inherit: it starts ascending, as does
    // a column clicked while another one is sorted descending.
    CloudTaskSort sort;
    sort = sort.toggled(CloudSortField::size);
    EXPECT_EQ(sort, (CloudTaskSort{CloudSortField::size, true}));
    sort = sort.toggled(CloudSortField::size);
    EXPECT_EQ(sort, (CloudTaskSort{CloudSortField::size, false}));
    sort = sort.toggled(CloudSortField::size);
    EXPECT_EQ(sort, (CloudTaskSort{std::nullopt, false}));
    EXPECT_EQ(sort.toggled(CloudSortField::name), (CloudTaskSort{CloudSortField::name, true}));
    EXPECT_EQ((CloudTaskSort{CloudSortField::size, false}.toggled(CloudSortField::name)),
              (CloudTaskSort{CloudSortField::name, true}));
}
