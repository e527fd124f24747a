#pragma once

#include <QImage>
#include <QString>

#include <array>
#include <optional>
#include <string_view>

namespace quorvel {

// The icon assets of buttons, menus, toolbars and player controls: one case per image. The
// raw value, the asset's name, is "client_" and the case name in lower snake case
// ("addCircle" is "client_add_circle"), except audioMusicSingleCycleGrey
// ("client_audio_music_single_cycle_greya"), originalImage ("client_orginal_image"),
// sortAscending ("client_sort1"), sortDescending ("client_sort2") and fileIcon ("client_file").
// The case `delete` is spelled delete_ (a keyword); its raw value is "client_delete".
//
// Each asset is a monochrome SVG at :/icons/<raw value>.svg. QML shows one with ClientIcon
// (`ClientIcon { asset: "client_ask"; size: 14; color: Colors.accent }`).
enum class ClientIconAsset {
    add, addCircle, addFolder, addTime, arrowDown, arrowLeft, arrowRight, arrowUp,
    ask, audioAlbumCover, audioMusicList, audioMusicListLoop, audioMusicListNote, audioMusicListPlay, audioMusicListSelect, audioMusicLyric,
    audioMusicNext, audioMusicPrevious, audioMusicRandom, audioMusicRandomLoop, audioMusicSingleCycle, audioMusicSingleCycleGrey, audioPause, audioPlay,
    audioPlayerPause, audioPlayerPausePadded, audioPlayerPlay, audioPlayerPlayPadded, audioPlayerStop, audioVolume, audioVolumeMute, autoTime,
    bookmarkAdd, bookmarkCancel, book, bookmarkList, changeCode, checkCircle, close, cloudDownload,
    copy, cover, coverGeneration, delete_, deleteCompleted, deleteFailed, deleteWait, display,
    download, downloadOff, downloadOn, downloadPackage, doubleColumn, edit, familyShare, familyShareCancel,
    fileRating, fileTags, fileTree, folder, fullscreen, font, gridMode, hidden,
    highBrightness, info, label, leftbar, link, listMode, lock, logOut,
    longtimeLink, lowBrightness, loudspeaker, manage, more, move, moveTo, musicBackward,
    musicForward, musicStar, musicStarred, no, noContent, note, notStarted, notification,
    openFile, originalImage, pause, pencil, penUnderline, play, powerOff, privacy,
    quickAccess, quickAccessCancel, readAuto, receive, recentUpload, recently, recovery, refresh,
    remarks, rename, report, search, select, sequenceNumber, setting, share,
    singleColumn, skipIntro, skipSilence, smallWindow, smoothScrolling, sort, sortAscending, sortDescending,
    speed, star, starCancel, starOff, statusErrorLine, statusInfoLine, statusOffLine, statusSuccessLine,
    statusWaitLine, statusWarningLine, thumbnailMode, time, topList, topListCancel, underline, transmission,
    uploadCloud, user, userAllow, verticalScrolling, video, videoCaptions, videoSubtitleOff, videoSubtitle,
    fileIcon, storageDisk, device, videoDanmu, videoDanmuOff, videoFullScreen, videoNext, videoPause,
    videoPlay, videoPlayList, videoPrevious, videoZoomOut, vip, volume, window, woting,
    zoomIn, zoomOut,
};

inline constexpr int kClientIconAssetCount = 162;

// The asset's name.
QString toRaw(ClientIconAsset asset);
// The case whose raw value is exactly the text (case-sensitive, no trimming).
std::optional<ClientIconAsset> clientIconAssetFromRaw(QStringView raw);
// Every case in declaration order.
const std::array<ClientIconAsset, kClientIconAssetCount> &allClientIconAssets();

// Template assets are shapes that take the colour of where they are shown; six assets are
// drawn in their own colours (audioAlbumCover, audioPause, audioPlay, bookmarkCancel,
// musicStarred, noContent).
bool isTemplate(ClientIconAsset asset);

// `nsImage(size:accessibilityDescription:)`: a new image of the asset, size × size pixels,
// for places that take an image rather than a view (tray icon, menus). A template asset comes
// as its shape in black with its alpha, to be tinted by whoever shows it; `isTemplate` says
// which. The description is the image's "Description" text. Nothing when the asset's SVG is
// missing.
struct ClientIconImage {
    QImage image;
    bool isTemplate = false;
};
std::optional<ClientIconImage> clientIconImage(ClientIconAsset asset, int size,
                                               const std::optional<QString> &accessibilityDescription = std::nullopt);

} // namespace quorvel
