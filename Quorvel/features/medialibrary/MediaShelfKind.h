#pragma once

#include "CoreZarnKit/medialibrary/MediaLibraryEntries.h"
#include "CoreZarnKit/medialibrary/MediaLibraryService.h"
#include "Quorvel/features/medialibrary/MediaFilterModel.h"
#include "Quorvel/features/medialibrary/MediaFullListModel.h"
#include "Quorvel/features/medialibrary/MediaItemRows.h"
#include "Quorvel/features/medialibrary/MediaSearchModel.h"
#include "Quorvel/features/medialibrary/MediaShelfModel.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "platform/async/CancelToken.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>
#include <utility>

namespace quorvel {

// What a library's home makes and reads in its own types: its models and pages, parented to the
// screen, the shelves' rows and counts, the entries its lists hold and the call that adds files.
// Made once per screen by `MediaShelfKindOf`; holds no state. Main thread.
class MediaShelfKind {
public:
    virtual ~MediaShelfKind() = default;

    // ---- the shelves, by section raw value (nothing or empty without a model or for an unknown section)
    virtual MediaItemRows *rowsFor(const MediaShelfModel *model, const QString &sectionRaw) const = 0;
    virtual QString totalText(const MediaShelfModel *model, const QString &sectionRaw) const = 0;
    virtual QString sectionTitle(const QString &sectionRaw) const = 0;
    virtual qsizetype entryCount(const MediaShelfModel *model, const QString &sectionRaw) const = 0;

    // ---- the pages: the detail page of an entry, a section's full list (nothing for an unknown
    // section), the results of a keyword, a browse tab
    virtual QObject *makeDetail(const ScreenServices &services, qint64 multimediaId, const QString &title,
                                const QUrl &cover, bool isCollection, QObject *parent) const = 0;
    virtual MediaFullListModel *makeFullList(ScreenServices services, const QString &sectionRaw,
                                             QObject *parent) const = 0;
    virtual MediaSearchModel *makeSearch(ScreenServices services, const QString &keyword, QObject *parent) const = 0;
    virtual MediaFilterModel *makeFilter(ScreenServices services, MediaFilterModel::Kind kind,
                                         QObject *parent) const = 0;

    // ---- the entry at an index of a page's list, when there is one (copied: opening a page may
    // change what the list holds)
    virtual std::optional<czk::MediaEntry> childOfDetail(const QObject *detail, int index) const = 0;
    virtual std::optional<czk::MediaEntry> fullListEntry(const MediaFullListModel *list, int index) const = 0;
    virtual std::optional<czk::MediaEntry> searchResult(const MediaSearchModel *search, int index) const = 0;
    virtual std::optional<czk::MediaEntry> filterResult(const MediaFilterModel *filter, int index) const = 0;

    // The call that makes new entries (multimedia id 0) of the files.
    virtual QCoro::Task<void> relateFiles(czk::APIClient &client, QStringList ids, bool oneByOne,
                                          platform::CancelToken token) const = 0;

    // The entry at the index, when there is one.
    template<typename Item>
    static std::optional<Item> entryAt(const QList<Item> &items, int index)
    {
        if (index < 0 || index >= items.size())
            return std::nullopt;
        return items[index];
    }
};

// A library's home in the types of its library (`czk::ListenLibrary`, `czk::WatchLibrary`) and
// of its models: the shelf model (`items`, `rowsFor`, `totalText`, `sectionTitle`), the detail
// page (`children`), the full list (`items`), the results and the browse tab (`results`).
template<typename Library, typename Shelf, typename Detail, typename FullList, typename Search, typename Filter>
class MediaShelfKindOf final : public MediaShelfKind {
public:
    using Section = typename Library::Section;

    MediaItemRows *rowsFor(const MediaShelfModel *model, const QString &sectionRaw) const override
    {
        return model ? shelf(model)->rowsFor(sectionRaw) : nullptr;
    }
    QString totalText(const MediaShelfModel *model, const QString &sectionRaw) const override
    {
        return model ? shelf(model)->totalText(sectionRaw) : QString();
    }
    QString sectionTitle(const QString &sectionRaw) const override { return Shelf::sectionTitle(sectionRaw); }
    qsizetype entryCount(const MediaShelfModel *model, const QString &sectionRaw) const override
    {
        const std::optional<Section> section = Library::sectionFromRaw(sectionRaw);
        return section && model ? shelf(model)->items(*section).size() : 0;
    }

    QObject *makeDetail(const ScreenServices &services, qint64 multimediaId, const QString &title, const QUrl &cover,
                        bool isCollection, QObject *parent) const override
    {
        return new Detail(services, multimediaId, title, cover, isCollection, parent);
    }
    MediaFullListModel *makeFullList(ScreenServices services, const QString &sectionRaw, QObject *parent) const override
    {
        const std::optional<Section> section = Library::sectionFromRaw(sectionRaw);
        return section ? new FullList(services, *section, parent) : nullptr;
    }
    MediaSearchModel *makeSearch(ScreenServices services, const QString &keyword, QObject *parent) const override
    {
        return new Search(services, keyword, parent);
    }
    MediaFilterModel *makeFilter(ScreenServices services, MediaFilterModel::Kind kind, QObject *parent) const override
    {
        return new Filter(services, kind, parent);
    }

    std::optional<czk::MediaEntry> childOfDetail(const QObject *detail, int index) const override
    {
        return detail ? sliced(entryAt(static_cast<const Detail *>(detail)->children(), index)) : std::nullopt;
    }
    std::optional<czk::MediaEntry> fullListEntry(const MediaFullListModel *list, int index) const override
    {
        return list ? sliced(entryAt(static_cast<const FullList *>(list)->items(), index)) : std::nullopt;
    }
    std::optional<czk::MediaEntry> searchResult(const MediaSearchModel *search, int index) const override
    {
        return search ? sliced(entryAt(static_cast<const Search *>(search)->results(), index)) : std::nullopt;
    }
    std::optional<czk::MediaEntry> filterResult(const MediaFilterModel *filter, int index) const override
    {
        return filter ? sliced(entryAt(static_cast<const Filter *>(filter)->results(), index)) : std::nullopt;
    }

    QCoro::Task<void> relateFiles(czk::APIClient &client, QStringList ids, bool oneByOne,
                                  platform::CancelToken token) const override
    {
        czk::MediaLibraryService<Library> service(client);
        co_await service.relateFiles(std::move(ids), 0, oneByOne, std::move(token));
    }

private:
    static const Shelf *shelf(const MediaShelfModel *model) { return static_cast<const Shelf *>(model); }
    template<typename Item>
    static std::optional<czk::MediaEntry> sliced(const std::optional<Item> &item)
    {
        return item ? std::optional<czk::MediaEntry>(*item) : std::nullopt;
    }
};

} // namespace quorvel
