/*
 * Exports the directory tree of chosen items through the service and publishes its text. start()
 * takes one export at a time and queues run(), which asks for the export, polls until it is ready,
 * downloads the text and sets it as the result. When there is no text to show, a message names the
 * folder and the file instead. Errors of these steps are caught in one place and reported after
 * the test that the exporter still exists.
 */
#include "Quorvel/files/model/FilesTreeExporter.h"

#include "CoreZarnKit/files/FileService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/files/model/FilesPaneHost.h"
#include "platform/async/Clock.h"

#include <QPointer>

#include <algorithm>

namespace quorvel {

FilesTreeExporter::FilesTreeExporter(FilesPaneHost &host, std::shared_ptr<czk::FileService> service,
                                     platform::CancelToken lifetime, QObject *parent)
    : QObject(parent), m_host(host), m_service(std::move(service)), m_lifetime(std::move(lifetime))
{
}

void FilesTreeExporter::setRequest(std::optional<TreeExportRequest> request)
{
    m_request = std::move(request);
    emit requestChanged();
}

void FilesTreeExporter::setResult(std::optional<TreeExportResult> result)
{
    m_result = std::move(result);
    emit resultChanged();
}

void FilesTreeExporter::setExporting(bool exporting)
{
    m_exporting = exporting;
    emit exportingChanged();
}

void FilesTreeExporter::start(const TreeExportRequest &request, qint64 layerLimit, bool allLayers)
{
    // The flag is set before the task is queued, so a second call is refused even if run() has not
    // begun.
    if (m_exporting)
        return;
    setRequest(std::nullopt);
    setExporting(true);
    // One item is named, several are counted: three give "3 个项目".
    const QString subject =
        request.items.size() == 1
            ? QStringLiteral("「") + request.items.first().name + QStringLiteral("」")
            : czk::AppLanguageBundle::localizedFormat(QStringLiteral("%lld 个项目"), qint64(request.items.size()));
    m_host.showToast(czk::AppLanguageBundle::localizedFormat(QStringLiteral("正在导出%@目录树…"), subject), false);
    startQueuedTask(this, [this, request, layerLimit, allLayers]() -> QCoro::Task<void> {
        co_await run(request, layerLimit, allLayers);
    });
}

QCoro::Task<void> FilesTreeExporter::run(TreeExportRequest request, qint64 layerLimit, bool allLayers)
{
    if (!m_service)
        co_return;
    QPointer<FilesTreeExporter> self(this);
    auto service = m_service;
    auto timeSource = m_host.clock();
    const platform::CancelToken token = m_lifetime;
    std::exception_ptr failure;
    std::optional<czk::DirTreeExport> ready;
    std::optional<QString> text;
    bool tooLarge = false;
    try {
        QStringList ids;
        for (const auto &item : request.items)
            ids.append(item.id);
        // The layer limit is brought into 1 to 25: 0 becomes 1 and 40 becomes 25. allLayers goes
        // beside it and does not change it.
        const QString exportId = co_await service->exportDirTree(ids, QStringLiteral("U_1_") + request.destinationId,
                                                                 std::clamp<qint64>(layerLimit, 1, 25), allLayers);
        // Each pass waits first and then asks. Only an answer without a result counts, so after
        // kMaxPolls of them the loop ends with `ready` still empty.
        for (int pending = 0; pending < kMaxPolls && !ready;) {
            co_await timeSource->sleep(kPollInterval, token);
            ready = co_await service->fetchTreeExport(exportId);
            if (!ready)
                ++pending;
        }
        // The host is reached through this object, so self is tested after the waits above.
        if (ready && self)
            text = co_await m_host.downloadText(ready->pickCode, &tooLarge);
    } catch (...) {
        // Kept and not reported here: the report uses members, and self has to be tested first.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        // When the host handles an expired session, that takes the place of the message.
        if (!m_host.signOutIfExpired(failure))
            m_host.showToast(czk::AppLanguageBundle::localized(QStringLiteral("导出目录树失败：")) + paneErrorText(failure),
                             true);
        setExporting(false);
        co_return;
    }
    // The polls ran out without an error. The export may still finish, so the message points to
    // the destination.
    if (!ready) {
        m_host.showToast(czk::AppLanguageBundle::localizedFormat(QStringLiteral("目录树导出超时，请稍后在「%@」查看"),
                                                                 request.destinationName),
                         true);
        setExporting(false);
        co_return;
    }
    if (text && !text->isEmpty())
        setResult(TreeExportResult{QUuid::createUuid(), ready->fileName, *text, request.destinationName});
    else
        m_host.showToast(czk::AppLanguageBundle::localizedFormat(QStringLiteral("目录树已导出到「%@」：%@"),
                                                                 request.destinationName, ready->fileName),
                         false);
    // Exporting stays set until the host has dealt with the new file, so another start() is
    // refused until then. This is one more wait, hence the test after it.
    co_await m_host.fileDidLand(request.destinationId);
    if (self)
        setExporting(false);
}

} // namespace quorvel
