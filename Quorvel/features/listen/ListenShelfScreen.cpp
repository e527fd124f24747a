/*
 * Runs the audio library's home shelves on top of the shared shelf screen. Showing the create
 * sheet starts a cancellable coroutine that waits for the new playlist's id; hiding the sheet
 * cancels it. A tap on a shelf card or a full-list row looks up the entry, then either opens it or
 * plays its file with the playable files around it, and records the play in the model it came
 * from.
 */
#include "Quorvel/features/listen/ListenShelfScreen.h"

#include "CoreZarnKit/medialibrary/MediaLibraryService.h"
#include "Quorvel/features/listen/ListenCreatePlaylistViewModel.h"
#include "Quorvel/features/listen/ListenItemRows.h"
#include "Quorvel/features/medialibrary/MediaListRules.h"
#include "Quorvel/features/medialibrary/MediaShelfKind.h"
#include "Quorvel/foundation/ui/Destinations.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "Quorvel/foundation/ui/SheetHost.h"

#include <QQuickWindow>

namespace quorvel {

namespace {

const QUrl kCreateSheet(QStringLiteral("qrc:/Quorvel/features/listen/ListenCreatePlaylistSheet.qml"));

// The kind names the model classes the shared screen works with for this library, so the screen
// code needs no audio types of its own.
MediaShelfLibrary listenLibrary(const QString &styleTabTitle)
{
    return {
        .showCoverKey = QStringLiteral("listen.home.showCover"),
        .styleTabTitle = styleTabTitle,
        .pickerMode = ListenFilePickerViewModel::Mode::audioMulti,
        .pickerTitle = QStringLiteral("添加音频文件"),
        .clearRecentTitle = QStringLiteral("清空最近在听记录？"),
        .clearRecentMessage = QStringLiteral("将清空全部最近在听记录，且无法恢复。"),
        .createdTitle = QStringLiteral("新听单"),
        .pickerView = QUrl(QStringLiteral("qrc:/Quorvel/features/medialibrary/ListenFilePickerView.qml")),
        .addModeSheet = QUrl(QStringLiteral("qrc:/Quorvel/features/listen/ListenAddModeSheet.qml")),
        .kind = std::make_shared<MediaShelfKindOf<czk::ListenLibrary, ListenShelfViewModel, ListenDetailViewModel,
                                                  ListenFullListViewModel, ListenSearchViewModel, ListenFilterViewModel>>(),
    };
}

} // namespace

ListenShelfScreen::ListenShelfScreen(QObject *parent) : MediaShelfScreen(listenLibrary(kStyleTabTitle), parent) {}

// ---- the create sheet

void ListenShelfScreen::createShownChanged(bool shown)
{
    if (!shown) {
        m_createFlow.cancel();
    } else if (services() && view() && view()->window()) {
        // A child of the screen's lifetime token, so this flow can be cancelled alone when the
        // sheet is hidden.
        m_createFlow = lifetime().child();
        auto task = runCreateFlow(this, m_createFlow);
        Q_UNUSED(task);
    }
}

QCoro::Task<void> ListenShelfScreen::runCreateFlow(QPointer<ListenShelfScreen> self, platform::CancelToken token)
{
    // QCoro tasks start running at once, so self is still alive here; after the first co_await it
    // has to be checked again.
    SheetHost *host = SheetHost::of(self->view()->window());
    // Not the screen's child: the sheet may outlive the screen by a turn of the event loop.
    auto *creator = new ListenCreatePlaylistViewModel(*self->services());
    const std::optional<qint64> created = co_await host->ask<qint64>(
        kCreateSheet, {{QStringLiteral("model"), QVariant::fromValue(creator)}}, token);
    // Released before the early return below, so the creator is freed even when the screen is gone
    // or the flow was cancelled.
    creator->deleteLater();
    if (!self || token.isCancelled())
        co_return;
    // An id means a playlist was made; closing the sheet without one just resets the shown flag.
    if (created)
        self->playlistCreated(*created);
    else
        self->setShowCreate(false);
}

// ---- what an entry does

void ListenShelfScreen::play(const czk::FileItem &file, const QList<czk::FileItem> &list)
{
    // A playAudio function, when set, replaces the normal player entirely; otherwise nothing plays
    // until the services are there.
    if (playAudio) {
        playAudio(file, list);
        return;
    }
    if (const ScreenServices *services = this->services())
        services->destinations.openAudio(file, list);
}

void ListenShelfScreen::cardTapped(const QString &sectionRaw, int index)
{
    const auto section = czk::listenSectionFromRaw(sectionRaw);
    if (!section || !model())
        return;
    // A local copy, so the entries used below don't depend on what notePlayed() does to the shelf.
    const QList<czk::ListenItem> items = model()->items(*section);
    const std::optional<czk::ListenItem> item = entryAt(items, index);
    if (!item)
        return;
    // The callback captures locals by reference, so it must run before playOrOpen() returns.
    playOrOpen(*item, sectionRaw, [&](const czk::FileItem &file) {
        // The recent shelf's playable files are the list.
        QList<czk::FileItem> list;
        for (const czk::ListenItem &entry : items) {
            if (auto f = entry.asFileItem())
                list.append(*f);
        }
        // The list leaves out entries without a file, so a card index can't be used in it: with a
        // file missing at card 0, card 2 is at position 1. The file itself is passed instead.
        play(file, list);
        model()->notePlayed(*item);
    });
}

void ListenShelfScreen::activateInFullList(int index)
{
    ListenFullListViewModel *list = fullListModel();
    if (!list)
        return;
    // An index with no entry, such as one from a row that has since been removed, does nothing.
    if (const std::optional<czk::ListenItem> item = entryAt(list->items(), index)) {
        playOrOpen(*item, list->sectionRaw(), [&](const czk::FileItem &file) {
            // The playlist is gathered before didPlay() marks the entry, so it has the order shown
            // when the row was activated.
            play(file, list->playableFiles());
            list->didPlay(*item);
        });
    }
}

// ---- shelf rows

QVariant ListenShelfScreen::hoverAfterLeaving(const QVariant &hovered, int row)
{
    return MediaListRules::hoverAfterLeaving(hovered, row);
}

QString ListenShelfScreen::cardID(czk::ListenSection section, const czk::ListenItem &item, qsizetype position)
{
    return ListenItemRows::cardID(czk::toRaw(section), item, position);
}

} // namespace quorvel
