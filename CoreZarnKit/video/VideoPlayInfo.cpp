/*
 * Picks the one source to play by testing the addresses in a fixed order, where the first one
 * present wins.
 */
#include "CoreZarnKit/video/VideoPlayInfo.h"

namespace czk {

PlaybackSource PlaybackSource::decide(const VideoPlayInfo &info, bool wantOrigin)
{
    if (wantOrigin) {
        if (info.originFileURL)
            return originFFmpeg(*info.originFileURL);
        if (info.downloadURL)
            return originFFmpeg(*info.downloadURL);
        return upgradeRequired();
    }
    if (info.videoURL)
        return hls(*info.videoURL);
    if (info.downloadURL)
        return originFFmpeg(*info.downloadURL);
    // The queue address may itself be none.
    return needTranscodeWait(info.queueURL);
}

} // namespace czk
