#include "CoreZarnKit/preview/PreviewAssetError.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"

namespace czk {

namespace {

QString previewAssetErrorText(PreviewAssetError::Case kind, int status)
{
    if (kind == PreviewAssetError::Case::http)
        return AppLanguageBundle::localizedFormat(QStringLiteral("取预览内容失败（HTTP %lld）"), qint64(status));
    return AppLanguageBundle::localized(QStringLiteral("磁盘空间不足，无法缓存该文件"));
}

} // namespace

// what() is the text a user reads, in the language of the moment the error was made: the
// screens that show any failure by its what() (the reader among them) show this one too.
PreviewAssetError::PreviewAssetError(Case kind, int status, qint64 needed)
    : std::runtime_error(previewAssetErrorText(kind, status).toStdString()), m_case(kind), m_status(status), m_needed(needed)
{
}

PreviewAssetError PreviewAssetError::http(int status) { return PreviewAssetError(Case::http, status, 0); }
PreviewAssetError PreviewAssetError::insufficientDiskSpace(qint64 needed)
{
    return PreviewAssetError(Case::insufficientDiskSpace, 0, needed);
}

QString PreviewAssetError::errorDescription() const
{
    return previewAssetErrorText(m_case, m_status);
}

} // namespace czk
