#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <array>
#include <optional>

namespace czk {

// The page numbers the task list's pager offers for `pageCount` pages (at least 1) with
// `page` current: at most 7 items, from 1 to pageCount, kGap where an ellipsis stands.
namespace CloudPageStrip {
inline constexpr int kGap = -1;
QList<int> items(int pageCount, int page);
} // namespace CloudPageStrip

// The kind of one file of a torrent, by the last extension of its name, in lower case. The
// raw values are the names the torrent sheet shows. Pure; any thread.
enum class BtFileCategory { video, audio, image, other };

namespace BtFileCategories {
// In the order the sheet shows them.
inline constexpr std::array<BtFileCategory, 4> all{BtFileCategory::video, BtFileCategory::audio,
                                                    BtFileCategory::image, BtFileCategory::other};
QString rawValue(BtFileCategory category);
std::optional<BtFileCategory> fromRawValue(const QString &raw);
BtFileCategory ofPath(const QString &path);
const QSet<QString> &videoExtensions();
const QSet<QString> &audioExtensions();
const QSet<QString> &imageExtensions();
} // namespace BtFileCategories

} // namespace czk
