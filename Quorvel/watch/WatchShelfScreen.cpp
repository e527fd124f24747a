/*
 * Fills in the shared home screen for the video library: it makes the watch models and decides
 * whether a tap plays a file or opens an entry's page. Taps on the home and in a full list are
 * resolved through entryAt to an optional entry and do nothing when it is empty. Playing goes
 * through playOrOpen to play(), which hands the player the file, a share context and a way to
 * fetch the playlist. The home model can be absent, so model() is tested before each use.
 */
#include "Quorvel/watch/WatchShelfScreen.h"

#include "CoreZarnKit/medialibrary/MediaLibraryService.h"
#include "Quorvel/ui/Destinations.h"
#include "Quorvel/watch/WatchPlaylist.h"

namespace quorvel {

namespace {

// A free function, because the constructor passes the result to the base class before this
// object's own members exist. The designated initialisers must keep the order in which
// MediaShelfLibrary declares its fields.
MediaShelfLibrary watchLibrary()
{
    return {
        .showCoverKey = QStringLiteral("watch.home.showCover"),
        .styleTabTitle = QStringLiteral("类型"),
        .pickerMode = ListenFilePickerViewModel::Mode::videoMulti,
        .pickerTitle = QStringLiteral("添加视频文件"),
        .clearRecentTitle = QStringLiteral("清空最近观看记录？"),
        .clearRecentMessage = QStringLiteral("将清空全部最近观看记录，且无法恢复。"),
        .createdTitle = QStringLiteral("新合集"),
        .pickerView = QUrl(QStringLiteral("qrc:/Quorvel/watch/WatchFilePickerView.qml")),
        .addModeSheet = QUrl(QStringLiteral("qrc:/Quorvel/watch/WatchAddModeSheet.qml")),
    };
}

} // namespace

WatchShelfScreen::WatchShelfScreen(QObject *parent) : MediaShelfScreen(watchLibrary(), parent) {}

MediaItemRows *WatchShelfScreen::rowsFor(const QString &sectionRaw) const
{
    return model() ? model()->rowsFor(sectionRaw) : nullptr;
}

QString WatchShelfScreen::totalText(const QString &sectionRaw) const
{
    return model() ? model()->totalText(sectionRaw) : QString();
}

// A static lookup, so titles work before a model is set, unlike rowsFor and totalText.
QString WatchShelfScreen::sectionTitle(const QString &sectionRaw) const
{
    return WatchShelfViewModel::sectionTitle(sectionRaw);
}

qsizetype WatchShelfScreen::entryCount(const QString &sectionRaw) const
{
    const auto section = czk::watchSectionFromRaw(sectionRaw);
    return section && model() ? model()->items(*section).size() : 0;
}

QObject *WatchShelfScreen::makeDetail(qint64 multimediaId, const QString &title, const QUrl &cover, bool isCollection)
{
    // The services come from the home model here, not from a parameter as in the other makers, so
    // without a model no page is made.
    return model() ? new WatchDetailViewModel(model()->services(), multimediaId, title, cover, isCollection, this)
                   : nullptr;
}

MediaFullListModel *WatchShelfScreen::makeFullList(ScreenServices services, const QString &sectionRaw)
{
    const auto section = czk::watchSectionFromRaw(sectionRaw);
    // A raw name that maps to no section gives null, not a list of some default section.
    return section ? new WatchFullListViewModel(services, *section, this) : nullptr;
}

MediaSearchModel *WatchShelfScreen::makeSearch(ScreenServices services, const QString &keyword)
{
    return new WatchSearchViewModel(services, keyword, this);
}

MediaFilterModel *WatchShelfScreen::makeFilter(ScreenServices services, MediaFilterModel::Kind kind)
{
    return new WatchFilterViewModel(services, kind, this);
}

// A coroutine: ids and token are held by value in its frame, while client is only a reference and
// has to outlive the task.
QCoro::Task<void> WatchShelfScreen::relateFiles(czk::APIClient &client, QStringList ids, bool oneByOne,
                                                platform::CancelToken token)
{
    czk::WatchService service(client);
    co_await service.relateFiles(std::move(ids), 0, oneByOne, std::move(token));
}

// ---- what an entry does

void WatchShelfScreen::cardTapped(const QString &sectionRaw, int index)
{
    const auto section = czk::watchSectionFromRaw(sectionRaw);
    if (!section || !model())
        return;
    // The entry is held as a local copy, so it stays valid through openItem even if the section's
    // list changes meanwhile.
    if (const std::optional<czk::WatchItem> item = entryAt(model()->items(*section), index))
        openItem(*item, *section);
}

void WatchShelfScreen::openItem(const czk::WatchItem &item, czk::WatchSection section)
{
    // The callback captures by reference, so it may run only during this call, while item is still
    // alive.
    playOrOpen(item, czk::toRaw(section), [&](const czk::FileItem &file) {
        play(item, file);
        // Also for a non-member and for a click the player's guard swallowed.
        if (model())
            model()->markPlayed(item);
    });
}

void WatchShelfScreen::activateInFullList(int index)
{
    WatchFullListViewModel *list = fullListModel();
    if (!list)
        return;
    if (const std::optional<czk::WatchItem> item = entryAt(list->items(), index)) {
        // The same path as openItem, except that the played mark goes to the open list, not to the
        // home model.
        playOrOpen(*item, list->sectionRaw(), [&](const czk::FileItem &file) {
            play(*item, file);
            list->markPlayed(*item);
        });
    }
}

void WatchShelfScreen::openFromFullList(int index)
{
    if (WatchFullListViewModel *list = fullListModel())
        openDetailAt(list->items(), index, list->sectionRaw());
}

void WatchShelfScreen::openChildOfDetail(int index)
{
    // Opening it drops the page that lists it: the entry is copied first.
    if (detailModel())
        openDetailAt(detailModel()->children(), index, czk::toRaw(czk::WatchSection::added));
}

void WatchShelfScreen::openSearchResult(int index)
{
    if (searchModel())
        openDetailAt(searchModel()->results(), index, czk::toRaw(czk::WatchSection::added));
}

void WatchShelfScreen::openFilterResult(int index)
{
    if (filterModel())
        openDetailAt(filterModel()->results(), index, czk::toRaw(czk::WatchSection::added));
}

void WatchShelfScreen::play(const czk::WatchItem &item, const czk::FileItem &file)
{
    // The player asks for membership first, then keeps a double click from opening twice.
    if (!model())
        return;
    const DetailShareContext share{item.multimediaId, czk::WatchChannel::id, item.title, item.coverURL,
                                   item.fileSize.value_or(0)};
    const ScreenServices services = model()->services();
    const qint64 multimediaId = item.multimediaId;
    // The closure copies the services and the id and captures neither this nor item, so fetching
    // the playlist later depends on neither the screen nor the entry.
    services.destinations.openLibraryVideo(file, share, std::nullopt, [services, multimediaId] {
        return fetchWatchPlaylist(services, multimediaId);
    });
}

} // namespace quorvel
