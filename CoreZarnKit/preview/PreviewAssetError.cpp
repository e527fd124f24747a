#include "CoreZarnKit/preview/PreviewAssetError.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"

#include <string>

namespace czk {

PreviewAssetError::PreviewAssetError(Case kind, int status, qint64 needed)
    : std::runtime_error(kind == Case::http ? "http(" + std::to_string(status) + ")"
                                            : "insufficientDiskSpace(" + std::to_string(needed) + ")"),
      m_case(kind), m_status(status), m_needed(needed)
{
}

PreviewAssetError PreviewAssetError::http(int status) { return PreviewAssetError(Case::http, status, 0); }
PreviewAssetError PreviewAssetError::insufficientDiskSpace(qint64 needed)
{
    return PreviewAssetError(Case::insufficientDiskSpace, 0, needed);
}

QString PreviewAssetError::errorDescription() const
{
    if (m_case == Case::http)
        return AppLanguageBundle::localizedFormat(QStringLiteral("取预览内容失败（HTTP %lld）"), qint64(m_status));
    return AppLanguageBundle::localized(QStringLiteral("磁盘空间不足，无法缓存该文件"));
}

} // namespace czk
