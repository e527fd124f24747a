/*
 * Names the reader's side panels, with their list and raw name conversions.
 */
#pragma once

#include <QString>

#include <array>
#include <optional>

namespace quorvel {

// The side panels of the reader.
enum class ReaderPanel { toc, bookmarks, highlights, notes, search };
// A new panel must be added here too, or readerPanelFromRaw will not find it.
inline constexpr std::array kAllReaderPanels{ReaderPanel::toc, ReaderPanel::bookmarks, ReaderPanel::highlights,
                                             ReaderPanel::notes, ReaderPanel::search};
QString toRaw(ReaderPanel panel);
std::optional<ReaderPanel> readerPanelFromRaw(const QString &raw);

} // namespace quorvel
