/*
 * Holds the save folders and the current choice, starting from the default folder. A choice shows
 * at once, then goes to the service, after which the list is loaded again and the choice laid over
 * it. Nothing here reports a failed request.
 */
#include "Quorvel/features/clouddownload/model/CloudSaveFolders.h"

#include "CoreZarnKit/clouddownload/CloudDownloadService.h"
#include "Quorvel/features/clouddownload/CloudDownloadViewModel.h"
#include "Quorvel/features/clouddownload/model/CloudCallOutcome.h"

#include <QPointer>

namespace quorvel {

using cloudcalls::failureOf;

CloudSaveFolders::CloudSaveFolders(CloudDownloadViewModel &model)
    : m_model(model), m_selectedId(CloudDownloadViewModel::kDefaultPathId),
      m_selectedName(CloudDownloadViewModel::kDefaultPathName)
{
}

QCoro::Task<void> CloudSaveFolders::load()
{
    QPointer<CloudDownloadViewModel> model(&m_model);
    const auto service = m_model.service();
    std::optional<QList<czk::CloudSavePath>> paths;
    const std::exception_ptr failure =
        co_await failureOf(service->fetchSavePaths(CloudDownloadViewModel::kSavePathLimit, m_model.lifetime()), paths);
    // A failure leaves the earlier folders and choice as they were.
    if (!model || failure)
        co_return;
    m_paths = std::move(*paths);
    for (const czk::CloudSavePath &path : std::as_const(m_paths)) {
        // The first marked folder wins; with none marked the present choice stays.
        if (path.isSelected) {
            m_selectedId = path.fileId;
            m_selectedName = path.fileName;
            break;
        }
    }
    emit m_model.savePathsChanged();
}

void CloudSaveFolders::select(const QString &id, const QString &name)
{
    m_selectedId = id;
    m_selectedName = name;
    emit m_model.savePathsChanged();
    auto task = storeChoice(QPointer<CloudDownloadViewModel>(&m_model), id, name);
    Q_UNUSED(task);
}

// Static and with values of its own, because it runs on after select() returns and may outlive the
// model.
QCoro::Task<void> CloudSaveFolders::storeChoice(QPointer<CloudDownloadViewModel> model, QString id, QString name)
{
    const auto service = model->service();
    // The outcome is ignored, so a failed store does not undo the choice.
    co_await failureOf(service->setSavePath(id, model->lifetime()));
    if (!model)
        co_return;
    co_await model->saveFolders().load();
    if (!model)
        co_return;
    CloudSaveFolders &folders = model->saveFolders();
    // The chosen folder wins over the service's mark.
    folders.m_selectedId = id;
    folders.m_selectedName = name;
    // The listed name replaces the one passed in when the folder is in the fresh list.
    for (const czk::CloudSavePath &path : std::as_const(folders.m_paths)) {
        if (path.fileId == id) {
            folders.m_selectedName = path.fileName;
            break;
        }
    }
    emit model->savePathsChanged();
}

} // namespace quorvel
