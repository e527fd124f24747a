#pragma once

#include "CoreZarnKit/clouddownload/CloudTask.h"

#include <QList>

#include <optional>

namespace czk {

// The columns the task table sorts the loaded tasks by, on the client.
enum class CloudSortField { name, size, addTime, percent };

struct CloudTaskSort {
    // None: the service's order.
    std::optional<CloudSortField> field;
    bool ascending = true;
    bool operator==(const CloudTaskSort &) const = default;

    // A header click: a new column sorts ascending, the same column then descending, then
    // the service's order again (the direction stays descending until the next click).
    CloudTaskSort toggled(CloudSortField clicked) const;
};

// The progress a task shows and sorts by: the display percent when given, else the server's;
// a value that is not finite counts as 0.
double cloudTaskProgress(const CloudTask &task);

// The tasks in the order to show: ascending by the field (names by the locale's collation,
// tasks without an add time first), equal keys in the service's order, then reversed when
// descending. Unchanged without a field.
QList<CloudTask> sortCloudTasks(QList<CloudTask> tasks, const CloudTaskSort &sort);

} // namespace czk
