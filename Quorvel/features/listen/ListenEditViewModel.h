#pragma once

#include "Quorvel/features/medialibrary/MediaEditModel.h"
#include "Quorvel/foundation/ui/ScreenServices.h"

#include <QtQml/qqml.h>

namespace quorvel {

// The rating texts of the audio library's edit sheet: the shared score labels.
inline QStringList ratingOptionTexts(double from, double through, double by)
{
    return ratingScoreLabels(from, through, by);
}

// The form of the sheet that edits one entry of the audio library (see MediaEditModel): its
// options and its save go through the audio channel. Main thread.
// The base is named in full so that the QML tools find its properties.
class ListenEditViewModel : public quorvel::MediaEditModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the Listen edit sheet")
public:
    ListenEditViewModel(ScreenServices services, const czk::ListenDetail &detail, QObject *parent = nullptr)
        : MediaEditModel(services, detail, czk::ListenLibrary::channelId, parent)
    {
    }
};

} // namespace quorvel
