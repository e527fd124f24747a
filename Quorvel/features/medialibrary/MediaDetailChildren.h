#pragma once

#include "platform/async/CancelToken.h"

#include <QList>
#include <QVariantList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <utility>

namespace czk {
class APIClient;
}

namespace quorvel {

// The entries related under a detail page's entry, read over a service of the library's own,
// and the entries held: the rows the page shows, the ids behind a row, and one taken out. Made
// by the library's detail model (MediaDetailChildrenOf). Main thread.
class MediaDetailChildren {
public:
    // Puts fetched children in place; run only while the holder lives.
    using Writer = std::function<void()>;

    virtual ~MediaDetailChildren() = default;

    virtual int count() const = 0;
    // {title, coverUrl, durationText, multimediaId} for each entry.
    virtual QVariantList rows() const = 0;
    // The id and multimedia id of the entry at the index, when there is one.
    virtual std::optional<std::pair<qint64, qint64>> at(int index) const = 0;
    // Takes every entry of that id out.
    virtual void drop(qint64 id) = 0;
    // The children of the entry (none when the request fails). The entries held change only when
    // the writer runs.
    virtual QCoro::Task<Writer> fetch(czk::APIClient &client, qint64 multimediaId, platform::CancelToken token) = 0;
};

// The children of one library's detail page (czk::ListenLibrary, czk::WatchLibrary), of the
// library's item type.
template<typename Library>
class MediaDetailChildrenOf final : public MediaDetailChildren {
public:
    using Item = typename Library::Item;

    QList<Item> items;

    int count() const override { return int(items.size()); }
    QVariantList rows() const override;
    std::optional<std::pair<qint64, qint64>> at(int index) const override;
    void drop(qint64 id) override;
    QCoro::Task<Writer> fetch(czk::APIClient &client, qint64 multimediaId, platform::CancelToken token) override;
};

} // namespace quorvel
