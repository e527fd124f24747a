#pragma once

#include "Quorvel/features/medialibrary/MediaDetailPage.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "Quorvel/features/watch/WatchDetailViewModel.h"

#include <QtQml/qqml.h>

namespace quorvel {

// The page of one entry of the video library (see MediaDetailPage): the file view kept under
// "watch.detail.fileViewMode", the collection's words, video files added through the video
// picker, and "编辑详情" opening the entry's edit sheet (a save reloads the page).
// The base is named in full so that the QML tools find its properties.
class WatchDetailPage : public quorvel::MediaDetailPage {
    Q_OBJECT
    QML_ELEMENT
public:
    static const QString kFileViewModeKey;

    explicit WatchDetailPage(QObject *parent = nullptr);

protected:
    QObject *makeRelatePicker(ScreenServices services, qint64 excludedId) override;
    QCoro::Task<bool> editEntry(SheetHost &host, platform::CancelToken token) override;
};

} // namespace quorvel
