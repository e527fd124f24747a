/*
 * Fills in the video library's parts of the shared create-collection model: the file picker view,
 * the prompt for a missing name and the two service calls. Both calls make a short-lived
 * WatchService over the caller's client.
 */
#include "Quorvel/watch/WatchCreateCollectionViewModel.h"

#include "CoreZarnKit/medialibrary/MediaLibraryService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"

namespace quorvel {

WatchCreateCollectionViewModel::WatchCreateCollectionViewModel(ScreenServices services, QObject *parent)
    : MediaCreateCollectionModel(services, QUrl(QStringLiteral("qrc:/Quorvel/watch/WatchFilePickerView.qml")), parent)
{
}

QString WatchCreateCollectionViewModel::nameRequiredText() const
{
    return czk::AppLanguageBundle::localized(QStringLiteral("请输入合集名称"));
}

QCoro::Task<qint64> WatchCreateCollectionViewModel::saveEntry(czk::APIClient &client, czk::WatchDetailEdit edit,
                                                              platform::CancelToken token)
{
    czk::WatchService service(client);
    // Awaited here rather than handing back the inner task, so that `service` stays alive in this
    // coroutine's frame until the call ends. `client` is only a reference and must outlive the
    // wait.
    co_return co_await service.saveDetail(std::move(edit), std::move(token));
}

QCoro::Task<void> WatchCreateCollectionViewModel::markCollection(czk::APIClient &client, qint64 multimediaId,
                                                                 platform::CancelToken token)
{
    czk::WatchService service(client);
    co_await service.setCollected(true, multimediaId, std::move(token));
}

} // namespace quorvel
