/*
 * Works out what a thumbnail shows, and how large its parts are, from one entry and one side
 * length, keeping no state. The content is settled first, since the badge rules depend on it; the
 * sizes then follow from the side alone.
 */
#include "Quorvel/foundation/components/filelist/FileThumbIcon.h"

#include "CoreZarnKit/preview/PreviewKind.h"
#include "Quorvel/foundation/components/DisplayFormatters.h"
#include "Quorvel/foundation/components/filelist/FileTypeIcon.h"

#include <algorithm>

namespace quorvel {

namespace {

// Pin marks of small thumbnails are relatively larger.
constexpr double kSmallThumbLimit = 44;

} // namespace

QColor FileThumbIcon::definitionColor(std::optional<qint64> code)
{
    switch (code.value_or(0)) {
    case 1: return QColor(0x29, 0xB6, 0xF6);
    case 2: return QColor(0x00, 0xBF, 0xA5);
    case 4: return QColor(0xFF, 0xB3, 0x00);
    case 5: return QColor(0xFF, 0x70, 0x43);
    case 100: return QColor(0xEF, 0x53, 0x50);
    default: return QColor(0x42, 0x85, 0xF4);
    }
}

FileThumb FileThumbIcon::describe(const czk::FileItem &item, double size, bool showCover)
{
    const double s = size;
    FileThumb thumb;
    thumb.side = s;
    thumb.assetName = FileTypeIcon::assetName(item);
    // Without a cover address the content stays typeIcon, even when covers are on.
    if (showCover && item.thumbURL) {
        thumb.coverUrl = *item.thumbURL;
        thumb.content = item.isFolder ? FileThumb::Content::folderCover : FileThumb::Content::fileCover;
    }
    if (thumb.content == FileThumb::Content::fileCover) {
        if (auto label = item.definitionLabel()) {
            thumb.resolutionLabel = *label;
            thumb.resolutionColor = definitionColor(item.videoDefinition);
        }
    }
    // A folder with a cover gets no duration; a video shown by its type icon still does.
    if (thumb.content != FileThumb::Content::folderCover) {
        const czk::PreviewKind kind = czk::PreviewKinds::forItem(item);
        // A missing duration counts as 0 and fails the test, so the value is there when it is read
        // below.
        if ((kind == czk::PreviewKind::video || kind == czk::PreviewKind::audio) && item.playDuration.value_or(0) >= 1)
            thumb.durationText = formatDuration(*item.playDuration);
    }
    thumb.pinned = item.isTop;
    // The share drops past the limit, so the mark does not grow steadily: side 44 gives about
    // 24.6, side 45 about 16.7.
    thumb.pinSide = s <= kSmallThumbLimit ? s * 0.56 : s * 0.37;
    thumb.pinOffset = 0.03 * s;
    thumb.coverRadius = 0.16 * s;
    thumb.folderCoverWidth = 0.72 * s;
    thumb.folderCoverHeight = 0.56 * s;
    thumb.folderCoverRadius = 0.06 * s;
    thumb.folderCoverStroke = std::max(0.03 * s, 1.0);
    thumb.folderCoverDrop = 0.08 * s;
    // Follows the side only from 30 to 45: side 20 gives 4, raised to 6; side 40 gives 8; side 100
    // gives 20, cut to 9.
    thumb.durationFontSize = std::min(std::max(0.2 * s, 6.0), 9.0);
    thumb.durationVPadding = std::max(0.02 * s, 0.5);
    thumb.resolutionFontSize = std::min(std::max(0.26 * s, 6.5), 9.0);
    thumb.resolutionHPadding = std::max(0.08 * s, 2.0);
    thumb.resolutionVPadding = std::max(0.025 * s, 1.0);
    thumb.resolutionRadius = std::max(0.07 * s, 2.0);
    return thumb;
}

} // namespace quorvel
