#pragma once

#include "Quorvel/features/listen/ListenDetailViewModel.h"
#include "Quorvel/features/medialibrary/MediaDetailPage.h"
#include "Quorvel/foundation/ui/ScreenServices.h"

#include <QtQml/qqml.h>

namespace quorvel {

// The page of one entry of the audio library (see MediaDetailPage): the file view kept under
// "listen.detail.fileViewMode", the playlist's words, audio files added through the audio
// picker, the entry's own edit sheet, and a switch of the playlist mark told to the opener.
// The base is named in full so that the QML tools find its properties.
class ListenDetailPage : public quorvel::MediaDetailPage {
    Q_OBJECT
    QML_ELEMENT
public:
    static const QString kFileViewModeKey;

    explicit ListenDetailPage(QObject *parent = nullptr);

protected:
    QObject *makeRelatePicker(ScreenServices services, qint64 excludedId) override;
    QCoro::Task<bool> editEntry(SheetHost &host, platform::CancelToken token) override;
};

} // namespace quorvel
