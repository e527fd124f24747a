#pragma once

#include "CoreZarnKit/medialibrary/MediaLibraryService.h"
#include "Quorvel/features/medialibrary/MediaDetailModel.h"
#include "Quorvel/foundation/ui/ScreenServices.h"

#include <QtQml/qqml.h>

namespace quorvel {

// The model of one detail page of the audio library: the shared detail model with the entry's
// child entries, its description trimmed, and its files played in the audio player with all of
// them as the playlist. Main thread.
// The base is named in full so that the QML tools find its properties.
class ListenDetailViewModel : public quorvel::MediaDetailModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the Listen home")
public:
    using Children = MediaDetailChildrenOf<czk::ListenLibrary>;

    ListenDetailViewModel(ScreenServices services, qint64 multimediaId, QString initialTitle, QUrl initialCoverURL,
                          bool isCollection, QObject *parent = nullptr);

    const QList<czk::ListenItem> &children() const { return static_cast<Children &>(childEntries()).items; }

    void play(const czk::ListenFile &file) override;

    // The audio page's names of the shared actions.
    void applySort(czk::ListenFileSort sort, bool ascending) { setSort(sort, ascending); }
    QCoro::Task<void> removeFile(czk::ListenFile file) { return unrelateFile(std::move(file)); }
    QCoro::Task<void> toggleShowCover() { return toggleCoverDisplay(); }
    QCoro::Task<void> toggleCollection() { return toggleCollected(); }
};

} // namespace quorvel
