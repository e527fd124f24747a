#pragma once

#include "CoreZarnKit/medialibrary/MediaLibraryService.h"
#include "Quorvel/features/medialibrary/MediaDetailModel.h"
#include "Quorvel/foundation/ui/LibraryVideo.h"
#include "Quorvel/foundation/ui/ScreenServices.h"

#include <QtQml/qqml.h>

namespace quorvel {

// The model of one detail page of the video library: the shared detail model with the entry's
// child entries, its description as written, and its files played in the video player with
// all of them as the playlist and the entry as what the player shares. Main thread.
// The base is named in full so that the QML tools find its properties.
class WatchDetailViewModel : public quorvel::MediaDetailModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the Watch home")
public:
    using Children = MediaDetailChildrenOf<czk::WatchLibrary>;

    WatchDetailViewModel(ScreenServices services, qint64 multimediaId, QString initialTitle, QUrl initialCoverURL,
                         bool isCollection, QObject *parent = nullptr);

    const QList<czk::WatchItem> &children() const { return static_cast<Children &>(childEntries()).items; }

    QCoro::Task<void> unrelateDetail(czk::WatchItem item);

    // The player's share of the entry: its display title and cover and the files' total size.
    DetailShareContext shareContext() const;
    // Handed to the video player (which asks for membership, keeps a double click from opening
    // twice and takes disc images its own way), then marked visited in every case.
    void play(const czk::WatchFile &file) override;
};

} // namespace quorvel
