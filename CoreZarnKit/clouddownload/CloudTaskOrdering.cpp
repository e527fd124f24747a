/*
 * Sorts loaded tasks by one column and works out which sort a header click leads to. The two meet
 * in CloudTaskSort, whose empty field makes sortCloudTasks return the list untouched.
 */
#include "CoreZarnKit/clouddownload/CloudTaskOrdering.h"

#include "CoreZarnKit/files/FileItemOrdering.h"

#include <algorithm>
#include <cmath>

namespace czk {

CloudTaskSort CloudTaskSort::toggled(CloudSortField clicked) const
{
    if (field != clicked)
        return {clicked, true};
    if (ascending)
        return {clicked, false};
    return {std::nullopt, false};
}

double cloudTaskProgress(const CloudTask &task)
{
    const double progress = task.progressPercent();
    // NaN compares false with everything, which would break the strict weak ordering
    // std::stable_sort requires.
    return std::isfinite(progress) ? progress : 0.0;
}

QList<CloudTask> sortCloudTasks(QList<CloudTask> tasks, const CloudTaskSort &sort)
{
    if (!sort.field)
        return tasks;
    const auto before = [field = *sort.field](const CloudTask &a, const CloudTask &b) {
        switch (field) {
        case CloudSortField::name:
            return naturalCompare(a.name, b.name) < 0;
        case CloudSortField::size:
            return a.size < b.size;
        case CloudSortField::addTime:
            // An absent time is the distant past.
            return b.addTime && (!a.addTime || *a.addTime < *b.addTime);
        case CloudSortField::percent:
            return cloudTaskProgress(a) < cloudTaskProgress(b);
        }
        return false;
    };
    std::stable_sort(tasks.begin(), tasks.end(), before);
    // Reversing flips ties too: A and B of size 5 and C of size 3 give C, A, B ascending and B, A,
    // C descending.
    if (!sort.ascending)
        std::reverse(tasks.begin(), tasks.end());
    return tasks;
}

} // namespace czk
