// The directory-tree export of the file service.
#include "CoreZarnKit/fileops/FileService.h"

#include "CoreZarnKit/fileops/FileOperationAnswers.h"

#include <algorithm>

namespace czk {

// Starts the export and returns its id, which the caller then passes to fetchTreeExport to ask for
// the outcome.
QCoro::Task<QString> FileService::exportDirTree(QStringList ids, QString target, qint64 depthLimit, bool allLevels)
{
    QMap<QString, QString> form{{QStringLiteral("file_ids"), ids.join(u',')}, {QStringLiteral("target"), target}};
    // With allLevels the limit is left out and depthLimit is ignored. Otherwise it is held between
    // 1 and 25, so 0 is sent as 1 and 40 as 25.
    if (!allLevels)
        form.insert(QStringLiteral("layer_limit"), QString::number(std::clamp<qint64>(depthLimit, 1, 25)));
    const auto envelope = co_await m_client.request<answers::ExportStartData>(
        Endpoint::post(webAPIURL(QStringLiteral("files/export_dir")), {}, form));
    envelope.ensureSuccess();
    if (!envelope.data || envelope.data->exportId.isEmpty())
        throw APIError::decoding(QStringLiteral("导出未返回 export_id"));
    co_return envelope.data->exportId;
}

// A GET on the path that exportDirTree posts to. A reported failure throws before dirTreeExport
// decides from the data whether there is an export to return.
QCoro::Task<std::optional<FileService::DirTreeExport>> FileService::fetchTreeExport(QString exportId)
{
    const auto envelope = co_await m_client.request<answers::ExportStatusData>(
        Endpoint::get(webAPIURL(QStringLiteral("files/export_dir")), {{QStringLiteral("export_id"), exportId}}));
    envelope.ensureSuccess();
    co_return answers::dirTreeExport(envelope.data);
}

} // namespace czk
