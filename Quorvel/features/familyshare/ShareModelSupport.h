#pragma once

#include <QList>
#include <QString>

#include <algorithm>
#include <exception>
#include <optional>

namespace quorvel {

struct ScreenServices;

// What both shared-folder models do with a failure: nothing for a cancellation, a logout for
// an expired login (the service's "not logged in"), the space prompt when `offerSpace` and
// the failure is about storage space; otherwise the user text it shows.
std::optional<QString> shareFailureText(const ScreenServices &screen, const std::exception_ptr &error, bool offerSpace);

// Pages cut on the client: at least one, an empty one past the end.
int sharePageCount(qsizetype count, int pageSize);
template<typename T>
QList<T> sharePage(const QList<T> &all, int page, int pageSize)
{
    const qsizetype start = qsizetype(page - 1) * pageSize;
    if (start < 0 || start >= all.size())
        return {};
    return all.mid(start, std::min<qsizetype>(pageSize, all.size() - start));
}

} // namespace quorvel
