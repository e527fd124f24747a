#pragma once

#include "Quorvel/features/files/model/FilesOperationRunner.h"

#include <QString>

namespace quorvel {

// The tree export sheets' texts, in the interface language.
// "将导出「name」" for one item, "将导出 N 个项目" otherwise, then where the file goes.
QString exportTreeItemsSentence(const TreeExportRequest &request);
// "已保存到「folder」：file name".
QString exportTreeSavedText(const TreeExportResult &result);

} // namespace quorvel
