/*
 * Gets a CSV file onto the drive and ties it to one rule of the batch rename, or writes a template
 * from the rows' names. `open` notes the rule's position, `chooseFile` asks for a local file, and
 * `upload` sends it, hands the resulting pick code to the rule list, and then calls `imported` for
 * the preview. Problems with the upload are shown through the notices.
 */
#include "Quorvel/features/rename/BatchRenameCsv.h"

#include "Quorvel/features/rename/BatchRenameNotices.h"
#include "Quorvel/features/rename/BatchRenameRules.h"
#include "Quorvel/features/rename/CSVRenameTemplate.h"
#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/foundation/ui/ErrorText.h"
#include "Quorvel/foundation/ui/FileChooser.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QFileInfo>
#include <QPointer>

namespace quorvel {

BatchRenameCsv::BatchRenameCsv(Uploader uploader, BatchRenameRules &rules, BatchRenameNotices &notices, Uses uses,
                               QObject *parent)
    : QObject(parent), m_uploader(std::move(uploader)), m_rules(rules), m_notices(notices), m_uses(std::move(uses))
{
}

void BatchRenameCsv::setShows(bool shows)
{
    if (setIfChanged(m_shows, shows))
        emit showsChanged();
}

void BatchRenameCsv::setUploading(bool on)
{
    if (setIfChanged(m_isUploading, on))
        emit isUploadingChanged();
}

// The positions become text because a `QVariantMap` has string keys; it therefore sorts them as
// text, with "10" ahead of "2".
QVariantMap BatchRenameCsv::importedNameMap() const
{
    QVariantMap map;
    for (auto it = m_importedNames.cbegin(); it != m_importedNames.cend(); ++it)
        map.insert(QString::number(it.key()), it.value());
    return map;
}

void BatchRenameCsv::open(int index)
{
    m_ruleIndex = index;
    setShows(true);
}

void BatchRenameCsv::chooseFile()
{
    // Ignored without a chooser, and while an earlier file is still being sent.
    if (!m_chooser || m_isUploading)
        return;
    [](std::shared_ptr<const void>, QPointer<BatchRenameCsv> csv,
       std::shared_ptr<FileChooser> chooser) -> QCoro::Task<void> {
        FileChooserRequest request;
        request.mode = FileChooserRequest::Mode::openFile;
        request.title = BatchRenameNotices::text("导入CSV文件");
        request.nameFilters = {QStringLiteral("CSV (*.csv)"),
                               BatchRenameNotices::text("文本文件") + QStringLiteral(" (*.txt *.csv)")};
        const auto urls = co_await chooser->choose(request);
        // A cancelled panel and a URL that is not a local file both end quietly, as `upload` needs
        // a path on disk.
        if (!urls || urls->isEmpty() || !urls->front().isLocalFile())
            co_return;
        // The position is read after the panel closes; it falls back to the first rule when `open`
        // was never called.
        co_await csv->upload(csv->m_ruleIndex.value_or(0), urls->front().toLocalFile());
    }(m_uses.retain(), this, m_chooser);
}

void BatchRenameCsv::downloadTemplate()
{
    if (!m_chooser)
        return;
    // Works on its own copies of the chooser and the names and never touches this object, so it
    // needs no hold on the dialog. The names are those at the time of the call.
    [](std::shared_ptr<FileChooser> chooser, QStringList names) -> QCoro::Task<void> {
        FileChooserRequest request;
        request.mode = FileChooserRequest::Mode::saveFile;
        request.title = BatchRenameNotices::text("下载CSV文件模板");
        request.nameFilters = {QStringLiteral("CSV (*.csv)")};
        request.suggestedName = QStringLiteral("CSV文件模板.csv");
        const auto urls = co_await chooser->choose(request);
        if (!urls || urls->isEmpty() || !urls->front().isLocalFile())
            co_return;
        // A failed write is silent: the panel stays as it was.
        CSVRenameTemplate::write(urls->front().toLocalFile(), names);
    }(m_chooser, m_uses.fileNames());
}

QCoro::Task<void> BatchRenameCsv::upload(qint64 ruleIndex, QString filePath)
{
    const auto hold = m_uses.retain();
    // Set before the first wait so that `chooseFile` refuses from here on. Each way out below has
    // to clear it again, or no further file could be chosen.
    setUploading(true);
    const QString fileName = QFileInfo(filePath).fileName();
    QString pickCode;
    try {
        const czk::UploadOutcome outcome = co_await m_uploader(filePath, fileName, kTargetFolder);
        pickCode = outcome.pickCode;
    } catch (const std::exception &error) {
        AppLog::batchRename().error(QStringLiteral("[br-csv] 上传失败: %{public}s"), errorText(error));
        m_notices.setErrorAlert(BatchRenameNotices::failureText(error, "CSV 上传失败，请重试"));
        setUploading(false);
        co_return;
    }
    AppLog::batchRename().debug(QStringLiteral("[br-csv] 上传完成 pickCode=%{public}s"), pickCode);
    // An upload can end without an exception and still bring no pick code; with nothing to attach,
    // it counts as failed.
    if (pickCode.isEmpty()) {
        m_notices.setErrorAlert(BatchRenameNotices::text("CSV 上传失败，请重试"));
    } else if (m_rules.attachCSVFile(ruleIndex, pickCode)) {
        // A second import for the same position replaces the earlier name.
        m_importedNames.insert(ruleIndex, fileName);
        emit importedNamesChanged();
        m_uses.imported();
    }
    setUploading(false);
}

} // namespace quorvel
