/*
 * Sets up the shared shelf screen for videos and decides what a click on an entry does. A click
 * arrives as an index, with a raw section name on the home page, is resolved to an entry and goes
 * to playOrOpen with a callback that plays the file and then marks the entry played. Playing packs
 * the file, the membership state, the share data and a playlist fetch into one VideoOpen for the
 * destinations.
 */
#include "Quorvel/features/watch/WatchShelfScreen.h"

#include "CoreZarnKit/medialibrary/MediaLibraryService.h"
#include "Quorvel/features/medialibrary/MediaShelfKind.h"
#include "Quorvel/foundation/membership/AccountState.h"
#include "Quorvel/foundation/ui/Destinations.h"
#include "Quorvel/features/watch/WatchPlaylist.h"

namespace quorvel {

namespace {

// The kind names the five view model types of this library. The typed getters in the header cast
// to the same types with static_cast, so a type changed here must be changed there too.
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
        .pickerView = QUrl(QStringLiteral("qrc:/Quorvel/features/watch/WatchFilePickerView.qml")),
        .addModeSheet = QUrl(QStringLiteral("qrc:/Quorvel/features/watch/WatchAddModeSheet.qml")),
        .kind = std::make_shared<MediaShelfKindOf<czk::WatchLibrary, WatchShelfViewModel, WatchDetailViewModel,
                                                  WatchFullListViewModel, WatchSearchViewModel, WatchFilterViewModel>>(),
    };
}

} // namespace

WatchShelfScreen::WatchShelfScreen(QObject *parent) : MediaShelfScreen(watchLibrary(), parent) {}

// ---- what an entry does

void WatchShelfScreen::cardTapped(const QString &sectionRaw, int index)
{
    const auto section = czk::watchSectionFromRaw(sectionRaw);
    // An unknown section name or a screen without a model makes the click do nothing.
    if (!section || !model())
        return;
    if (const std::optional<czk::WatchItem> item = entryAt(model()->items(*section), index))
        openItem(*item, *section);
}

void WatchShelfScreen::openItem(const czk::WatchItem &item, czk::WatchSection section)
{
    // The callback holds the item by reference, so it may run only while the caller's item is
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
    // The full list marks the entry through its own model and passes its own section name, so the
    // home model is not touched here.
    if (const std::optional<czk::WatchItem> item = entryAt(list->items(), index)) {
        playOrOpen(*item, list->sectionRaw(), [&](const czk::FileItem &file) {
            play(*item, file);
            list->markPlayed(*item);
        });
    }
}

void WatchShelfScreen::play(const czk::WatchItem &item, const czk::FileItem &file)
{
    // The membership gate is asked here; the player shows a refusal, then keeps a double click
    // from opening twice.
    if (!model())
        return;
    // A file size that is not known is shared as 0.
    const DetailShareContext share{item.multimediaId, czk::WatchChannel::id, item.title, item.coverURL,
                                   item.fileSize.value_or(0)};
    // The services are copied because the playlist provider below keeps them by value: it can run
    // after this call without reaching back to the screen or the item.
    const ScreenServices services = model()->services();
    const qint64 multimediaId = item.multimediaId;
    VideoOpen open = VideoOpen::of(file, services.account.isVIP());
    open.detailShare = share;
    open.playlistProvider = [services, multimediaId] { return fetchWatchPlaylist(services, multimediaId); };
    services.destinations.openVideo(std::move(open));
}

} // namespace quorvel
