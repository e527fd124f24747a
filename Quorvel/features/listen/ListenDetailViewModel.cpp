/*
 * Binds the shared detail model to the audio channel and its child entry type, and plays a file
 * with the entry's whole file list as the playlist.
 */
#include "Quorvel/features/listen/ListenDetailViewModel.h"

#include "Quorvel/foundation/ui/Destinations.h"
#include "Quorvel/foundation/ui/ScreenServices.h"

namespace quorvel {

ListenDetailViewModel::ListenDetailViewModel(ScreenServices services, qint64 multimediaId, QString initialTitle,
                                             QUrl initialCoverURL, bool isCollection, QObject *parent)
    : MediaDetailModel(services, czk::ListenLibrary::channelId, true, multimediaId, std::move(initialTitle),
                       std::move(initialCoverURL), isCollection, std::make_unique<Children>(), parent)
{
}

void ListenDetailViewModel::play(const czk::ListenFile &file)
{
    // The player takes generic file items, so each file is converted, in the order of files(); the
    // tapped one is passed separately as the starting point.
    QList<czk::FileItem> playlist;
    for (const czk::ListenFile &each : files())
        playlist << each.asFileItem();
    services().destinations.openAudio(file.asFileItem(), playlist);
    markVisited(file);
}

} // namespace quorvel
