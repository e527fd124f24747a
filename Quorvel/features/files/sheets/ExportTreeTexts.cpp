/*
 * Builds the tree export's two sentences from localized formats and the names in the request or
 * result.
 */
#include "Quorvel/features/files/sheets/ExportTreeTexts.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"

namespace quorvel {

using czk::AppLanguageBundle;

QString exportTreeItemsSentence(const TreeExportRequest &request)
{
    // An empty list takes the plural branch with 0, so first() is reached only when there is an
    // item.
    const QString items = request.items.size() == 1
                              ? AppLanguageBundle::localizedFormat(QStringLiteral("将导出「%@」"), request.items.first().name)
                              : AppLanguageBundle::localizedFormat(QStringLiteral("将导出 %lld 个项目"),
                                                                   qint64(request.items.size()));
    // The second format starts with its own comma, so the parts join without a separator.
    return items + AppLanguageBundle::localizedFormat(QStringLiteral("，导出文件保存到「%@」"), request.destinationName);
}

QString exportTreeSavedText(const TreeExportResult &result)
{
    return AppLanguageBundle::localizedFormat(QStringLiteral("已保存到「%@」：%@"), result.destinationName, result.fileName);
}

} // namespace quorvel
