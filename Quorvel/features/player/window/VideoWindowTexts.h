#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace quorvel {

class VideoPlayerModel;

// The texts and choices the video window's status layers, transcode panel, subtitle overlay
// and definition menu show, read from the player's model (none without one). The window's
// state hands them to the view, which reads them again on every change of the model.
class VideoWindowTexts {
public:
    // Which centre layer shows ("disc", "buffering", "failure", "idle", or none).
    static QString centreStatus(VideoPlayerModel *model);
    // Which mini layer shows ("back", "spinner", "message", or none).
    static QString miniStatus(VideoPlayerModel *model);
    static QString statusMessage(VideoPlayerModel *model);
    static QString discProgressText(VideoPlayerModel *model);
    static QString discWaitText(VideoPlayerModel *model);
    static QString bufferText(VideoPlayerModel *model);
    static QString loadingWaitText(VideoPlayerModel *model);
    static QString countdownText(VideoPlayerModel *model);
    static QString speedText(VideoPlayerModel *model);
    static bool showsTranscodePanel(VideoPlayerModel *model);
    static QString transcodeCard(VideoPlayerModel *model);
    static QString queueText(VideoPlayerModel *model);
    static QString etaLine(VideoPlayerModel *model);
    static bool transcodingShowsEta(VideoPlayerModel *model);
    static bool transcodeAccelerated(VideoPlayerModel *model);
    static QString originFailureText(VideoPlayerModel *model);
    static QString overlayCueText(VideoPlayerModel *model);
    // {position, effect, color, outline, fontSize} of the overlay from the display settings.
    static QVariantMap overlayLook(VideoPlayerModel *model);
    static QVariantList definitionTiles(VideoPlayerModel *model);
    static bool originSelected(VideoPlayerModel *model);
};

} // namespace quorvel
