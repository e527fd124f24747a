#pragma once

#include <QString>

#include <optional>

namespace quorvel {

// The type tab of the shared-folder list; its raw values are the share kinds' words.
enum class ShareTypeTab { all, others, mine };
// The tabs of the manage sheet.
enum class ShareManageTab { members, activity };
// How both shared-folder models present their entries.
enum class ShareViewMode { list, grid };

QString toRaw(ShareTypeTab tab);
std::optional<ShareTypeTab> shareTypeTabFromRaw(const QString &raw);
QString toRaw(ShareManageTab tab);
std::optional<ShareManageTab> shareManageTabFromRaw(const QString &raw);

} // namespace quorvel
