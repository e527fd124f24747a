/*
 * Maps icon enum cases to their raw asset names and back, and renders a case to an image. The
 * names are built once, on first use, from a table of case names plus a short list of overrides,
 * and the finished tables are then shared read-only by the lookups in both directions and by the
 * list of cases. Rendering starts from the same raw name: it gives the icon's path, and the
 * template rule decides whether the renderer receives a black tint or none. Adding a case means
 * extending the enum, the count and the name table together, and the override list or the template
 * switch where the default rule doesn't fit.
 */
#include "Quorvel/foundation/ui/ClientIconAsset.h"

#include "Quorvel/foundation/ui/IconRenderer.h"

#include <QHash>

#include <utility>

namespace quorvel {

namespace {

// The cases with the names their raw values are made from.
constexpr std::pair<ClientIconAsset, std::string_view> kCaseNames[] = {
    {ClientIconAsset::add, "add"},
    {ClientIconAsset::addCircle, "addCircle"},
    {ClientIconAsset::addFolder, "addFolder"},
    {ClientIconAsset::addTime, "addTime"},
    {ClientIconAsset::arrowDown, "arrowDown"},
    {ClientIconAsset::arrowLeft, "arrowLeft"},
    {ClientIconAsset::arrowRight, "arrowRight"},
    {ClientIconAsset::arrowUp, "arrowUp"},
    {ClientIconAsset::ask, "ask"},
    {ClientIconAsset::audioAlbumCover, "audioAlbumCover"},
    {ClientIconAsset::audioMusicList, "audioMusicList"},
    {ClientIconAsset::audioMusicListLoop, "audioMusicListLoop"},
    {ClientIconAsset::audioMusicListNote, "audioMusicListNote"},
    {ClientIconAsset::audioMusicListPlay, "audioMusicListPlay"},
    {ClientIconAsset::audioMusicListSelect, "audioMusicListSelect"},
    {ClientIconAsset::audioMusicLyric, "audioMusicLyric"},
    {ClientIconAsset::audioMusicNext, "audioMusicNext"},
    {ClientIconAsset::audioMusicPrevious, "audioMusicPrevious"},
    {ClientIconAsset::audioMusicRandom, "audioMusicRandom"},
    {ClientIconAsset::audioMusicRandomLoop, "audioMusicRandomLoop"},
    {ClientIconAsset::audioMusicSingleCycle, "audioMusicSingleCycle"},
    {ClientIconAsset::audioMusicSingleCycleGrey, "audioMusicSingleCycleGrey"},
    {ClientIconAsset::audioPause, "audioPause"},
    {ClientIconAsset::audioPlay, "audioPlay"},
    {ClientIconAsset::audioPlayerPause, "audioPlayerPause"},
    {ClientIconAsset::audioPlayerPausePadded, "audioPlayerPausePadded"},
    {ClientIconAsset::audioPlayerPlay, "audioPlayerPlay"},
    {ClientIconAsset::audioPlayerPlayPadded, "audioPlayerPlayPadded"},
    {ClientIconAsset::audioPlayerStop, "audioPlayerStop"},
    {ClientIconAsset::audioVolume, "audioVolume"},
    {ClientIconAsset::audioVolumeMute, "audioVolumeMute"},
    {ClientIconAsset::autoTime, "autoTime"},
    {ClientIconAsset::bookmarkAdd, "bookmarkAdd"},
    {ClientIconAsset::bookmarkCancel, "bookmarkCancel"},
    {ClientIconAsset::book, "book"},
    {ClientIconAsset::bookmarkList, "bookmarkList"},
    {ClientIconAsset::changeCode, "changeCode"},
    {ClientIconAsset::checkCircle, "checkCircle"},
    {ClientIconAsset::close, "close"},
    {ClientIconAsset::cloudDownload, "cloudDownload"},
    {ClientIconAsset::copy, "copy"},
    {ClientIconAsset::cover, "cover"},
    {ClientIconAsset::coverGeneration, "coverGeneration"},
    {ClientIconAsset::delete_, "delete"},
    {ClientIconAsset::deleteCompleted, "deleteCompleted"},
    {ClientIconAsset::deleteFailed, "deleteFailed"},
    {ClientIconAsset::deleteWait, "deleteWait"},
    {ClientIconAsset::display, "display"},
    {ClientIconAsset::download, "download"},
    {ClientIconAsset::downloadOff, "downloadOff"},
    {ClientIconAsset::downloadOn, "downloadOn"},
    {ClientIconAsset::downloadPackage, "downloadPackage"},
    {ClientIconAsset::doubleColumn, "doubleColumn"},
    {ClientIconAsset::edit, "edit"},
    {ClientIconAsset::familyShare, "familyShare"},
    {ClientIconAsset::familyShareCancel, "familyShareCancel"},
    {ClientIconAsset::fileRating, "fileRating"},
    {ClientIconAsset::fileTags, "fileTags"},
    {ClientIconAsset::fileTree, "fileTree"},
    {ClientIconAsset::folder, "folder"},
    {ClientIconAsset::fullscreen, "fullscreen"},
    {ClientIconAsset::font, "font"},
    {ClientIconAsset::gridMode, "gridMode"},
    {ClientIconAsset::hidden, "hidden"},
    {ClientIconAsset::highBrightness, "highBrightness"},
    {ClientIconAsset::info, "info"},
    {ClientIconAsset::label, "label"},
    {ClientIconAsset::leftbar, "leftbar"},
    {ClientIconAsset::link, "link"},
    {ClientIconAsset::listMode, "listMode"},
    {ClientIconAsset::lock, "lock"},
    {ClientIconAsset::logOut, "logOut"},
    {ClientIconAsset::longtimeLink, "longtimeLink"},
    {ClientIconAsset::lowBrightness, "lowBrightness"},
    {ClientIconAsset::loudspeaker, "loudspeaker"},
    {ClientIconAsset::manage, "manage"},
    {ClientIconAsset::more, "more"},
    {ClientIconAsset::move, "move"},
    {ClientIconAsset::moveTo, "moveTo"},
    {ClientIconAsset::musicBackward, "musicBackward"},
    {ClientIconAsset::musicForward, "musicForward"},
    {ClientIconAsset::musicStar, "musicStar"},
    {ClientIconAsset::musicStarred, "musicStarred"},
    {ClientIconAsset::no, "no"},
    {ClientIconAsset::noContent, "noContent"},
    {ClientIconAsset::note, "note"},
    {ClientIconAsset::notStarted, "notStarted"},
    {ClientIconAsset::notification, "notification"},
    {ClientIconAsset::openFile, "openFile"},
    {ClientIconAsset::originalImage, "originalImage"},
    {ClientIconAsset::pause, "pause"},
    {ClientIconAsset::pencil, "pencil"},
    {ClientIconAsset::penUnderline, "penUnderline"},
    {ClientIconAsset::play, "play"},
    {ClientIconAsset::powerOff, "powerOff"},
    {ClientIconAsset::privacy, "privacy"},
    {ClientIconAsset::quickAccess, "quickAccess"},
    {ClientIconAsset::quickAccessCancel, "quickAccessCancel"},
    {ClientIconAsset::readAuto, "readAuto"},
    {ClientIconAsset::receive, "receive"},
    {ClientIconAsset::recentUpload, "recentUpload"},
    {ClientIconAsset::recently, "recently"},
    {ClientIconAsset::recovery, "recovery"},
    {ClientIconAsset::refresh, "refresh"},
    {ClientIconAsset::remarks, "remarks"},
    {ClientIconAsset::rename, "rename"},
    {ClientIconAsset::report, "report"},
    {ClientIconAsset::search, "search"},
    {ClientIconAsset::select, "select"},
    {ClientIconAsset::sequenceNumber, "sequenceNumber"},
    {ClientIconAsset::setting, "setting"},
    {ClientIconAsset::share, "share"},
    {ClientIconAsset::singleColumn, "singleColumn"},
    {ClientIconAsset::skipIntro, "skipIntro"},
    {ClientIconAsset::skipSilence, "skipSilence"},
    {ClientIconAsset::smallWindow, "smallWindow"},
    {ClientIconAsset::smoothScrolling, "smoothScrolling"},
    {ClientIconAsset::sort, "sort"},
    {ClientIconAsset::sortAscending, "sortAscending"},
    {ClientIconAsset::sortDescending, "sortDescending"},
    {ClientIconAsset::speed, "speed"},
    {ClientIconAsset::star, "star"},
    {ClientIconAsset::starCancel, "starCancel"},
    {ClientIconAsset::starOff, "starOff"},
    {ClientIconAsset::statusErrorLine, "statusErrorLine"},
    {ClientIconAsset::statusInfoLine, "statusInfoLine"},
    {ClientIconAsset::statusOffLine, "statusOffLine"},
    {ClientIconAsset::statusSuccessLine, "statusSuccessLine"},
    {ClientIconAsset::statusWaitLine, "statusWaitLine"},
    {ClientIconAsset::statusWarningLine, "statusWarningLine"},
    {ClientIconAsset::thumbnailMode, "thumbnailMode"},
    {ClientIconAsset::time, "time"},
    {ClientIconAsset::topList, "topList"},
    {ClientIconAsset::topListCancel, "topListCancel"},
    {ClientIconAsset::underline, "underline"},
    {ClientIconAsset::transmission, "transmission"},
    {ClientIconAsset::uploadCloud, "uploadCloud"},
    {ClientIconAsset::user, "user"},
    {ClientIconAsset::userAllow, "userAllow"},
    {ClientIconAsset::verticalScrolling, "verticalScrolling"},
    {ClientIconAsset::video, "video"},
    {ClientIconAsset::videoCaptions, "videoCaptions"},
    {ClientIconAsset::videoSubtitleOff, "videoSubtitleOff"},
    {ClientIconAsset::videoSubtitle, "videoSubtitle"},
    {ClientIconAsset::fileIcon, "fileIcon"},
    {ClientIconAsset::storageDisk, "storageDisk"},
    {ClientIconAsset::device, "device"},
    {ClientIconAsset::videoDanmu, "videoDanmu"},
    {ClientIconAsset::videoDanmuOff, "videoDanmuOff"},
    {ClientIconAsset::videoFullScreen, "videoFullScreen"},
    {ClientIconAsset::videoNext, "videoNext"},
    {ClientIconAsset::videoPause, "videoPause"},
    {ClientIconAsset::videoPlay, "videoPlay"},
    {ClientIconAsset::videoPlayList, "videoPlayList"},
    {ClientIconAsset::videoPrevious, "videoPrevious"},
    {ClientIconAsset::videoZoomOut, "videoZoomOut"},
    {ClientIconAsset::vip, "vip"},
    {ClientIconAsset::volume, "volume"},
    {ClientIconAsset::window, "window"},
    {ClientIconAsset::woting, "woting"},
    {ClientIconAsset::zoomIn, "zoomIn"},
    {ClientIconAsset::zoomOut, "zoomOut"},
};
// Stops the build when a row is added here without raising the count, or the other way round. Only
// the totals are compared, so each case must still be listed exactly once: a case left out would
// keep an empty raw name.
static_assert(std::size(kCaseNames) == kClientIconAssetCount);

// Raw values that do not follow the snake-case rule.
constexpr std::pair<ClientIconAsset, std::string_view> kExceptions[] = {
    {ClientIconAsset::audioMusicSingleCycleGrey, "client_audio_music_single_cycle_greya"},
    {ClientIconAsset::originalImage, "client_orginal_image"},
    {ClientIconAsset::sortAscending, "client_sort1"},
    {ClientIconAsset::sortDescending, "client_sort2"},
    {ClientIconAsset::fileIcon, "client_file"},
};

// Derives a raw value from a case name by one pass over its characters. "addCircle" becomes
// "client_" + "add" + "_c" + "ircle", that is "client_add_circle". Names are expected to start in
// lower case, since a leading capital would put a second underscore after the prefix.
QString snakeCaseRaw(std::string_view caseName)
{
    QString raw = QStringLiteral("client_");
    for (char c : caseName) {
        // Plain ASCII ranges keep the result independent of the user's locale. Every capital
        // starts a new word, so two in a row would each get an underscore of their own.
        if (c >= 'A' && c <= 'Z') {
            raw += QLatin1Char('_');
            // Shifts the letter by its distance from 'A': for 'C' that is 67 - 65 + 97 = 99, which
            // is 'c'.
            raw += QLatin1Char(char(c - 'A' + 'a'));
        } else {
            raw += QLatin1Char(c);
        }
    }
    return raw;
}

// Lookup data for both directions. `raw` is indexed by the enum's numeric value, which works
// because the cases carry no explicit values and so run from 0 to 161; `byRaw` is its inverse, and
// `all` keeps the order of the name table.
struct Tables {
    std::array<QString, kClientIconAssetCount> raw;
    QHash<QString, ClientIconAsset> byRaw;
    std::array<ClientIconAsset, kClientIconAssetCount> all{};
};

// Builds the tables on the first call and hands out the same instance afterwards. Initialisation
// of a function-local static is thread-safe, and nothing changes the tables later, so references
// into them stay valid while the program runs.
const Tables &tables()
{
    static const Tables instance = [] {
        Tables t;
        // Two different indexes are in play: `all` is filled by table position, `raw` by enum
        // value. Reordering the rows would therefore change the order of `all` but no case's name.
        for (size_t i = 0; i < std::size(kCaseNames); ++i) {
            const auto [asset, name] = kCaseNames[i];
            t.all[i] = asset;
            t.raw[size_t(asset)] = snakeCaseRaw(name);
        }
        // Overrides must come after the derived names, which they overwrite, and before the
        // reverse map is filled. That way fileIcon is found under "client_file", and
        // "client_file_icon" matches nothing.
        for (const auto &[asset, raw] : kExceptions)
            t.raw[size_t(asset)] = QString::fromLatin1(raw.data(), qsizetype(raw.size()));
        // Inverts the finished array, the index being the enum value again. Raw names have to be
        // unique: inserting a key a second time replaces the first entry, and the earlier case
        // could no longer be found by its name.
        for (size_t i = 0; i < t.raw.size(); ++i)
            t.byRaw.insert(t.raw[i], ClientIconAsset(i));
        return t;
    }();
    return instance;
}

} // namespace

// Reads the name straight from the array with no range check, so the argument must be a declared
// case and not an arbitrary number cast to the enum. The returned string shares its data with the
// table until someone modifies it.
QString toRaw(ClientIconAsset asset)
{
    return tables().raw[size_t(asset)];
}

// Looks the text up in the reverse map. Unknown or empty text gives nothing instead of a fallback
// icon, so callers have to handle the empty result.
std::optional<ClientIconAsset> clientIconAssetFromRaw(QStringView raw)
{
    const auto &byRaw = tables().byRaw;
    // The map is keyed by QString, so the view is copied into a string for the lookup.
    auto it = byRaw.constFind(raw.toString());
    if (it == byRaw.cend())
        return std::nullopt;
    return *it;
}

// Returns a reference to the shared array, so iterating over the cases copies nothing.
const std::array<ClientIconAsset, kClientIconAssetCount> &allClientIconAssets()
{
    return tables().all;
}

// Lists just the exceptions: a newly added case counts as a template, and is rendered in black by
// `clientIconImage`, unless it is added to the cases that return false.
bool isTemplate(ClientIconAsset asset)
{
    switch (asset) {
    case ClientIconAsset::audioAlbumCover:
    case ClientIconAsset::audioPause:
    case ClientIconAsset::audioPlay:
    case ClientIconAsset::bookmarkCancel:
    case ClientIconAsset::musicStarred:
    case ClientIconAsset::noContent:
        return false;
    default:
        return true;
    }
}

// Resolves the asset to its raw name, the name to an icon path, and has the shared renderer draw
// it into a square of `size` by `size`. The template flag is returned with the image because the
// pixels alone don't tell the caller whether to recolour them.
std::optional<ClientIconImage> clientIconImage(ClientIconAsset asset, int size,
                                               const std::optional<QString> &accessibilityDescription)
{
    // A template comes as its shape in black, as template images are; the rest in their colours.
    const std::optional<QColor> tint = isTemplate(asset) ? std::optional<QColor>(QColor(Qt::black)) : std::nullopt;
    // An empty tint leaves the drawing's own colours, which the non-template assets depend on.
    auto image = IconRenderer::shared().render(IconRenderer::iconPath(toRaw(asset)), QSize(size, size), tint);
    if (!image)
        return std::nullopt;
    // Without a description the image gets no such text entry at all. QImage copies on write, so
    // the text is attached to this result only, even if its pixel data were shared with another
    // image.
    if (accessibilityDescription)
        image->setText(QStringLiteral("Description"), *accessibilityDescription);
    // The image is moved out of the optional, so `image` must not be read after this point.
    return ClientIconImage{std::move(*image), isTemplate(asset)};
}

} // namespace quorvel
