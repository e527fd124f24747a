#include "Quorvel/listen/ListenCreatePlaylistViewModel.h"

#include "CoreZarnKit/medialibrary/MediaLibraryService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"

namespace quorvel {

ListenCreatePlaylistViewModel::ListenCreatePlaylistViewModel(ScreenServices services, QObject *parent)
    : MediaCreateCollectionModel(services, QUrl(QStringLiteral("qrc:/Quorvel/medialibrary/ListenFilePickerView.qml")), parent)
{
}

QString ListenCreatePlaylistViewModel::nameRequiredText() const
{
    return czk::AppLanguageBundle::localized(QStringLiteral("请输入听单名称"));
}

QCoro::Task<qint64> ListenCreatePlaylistViewModel::saveEntry(czk::APIClient &client, czk::ListenDetailEdit edit,
                                                             platform::CancelToken token)
{
    czk::ListenService service(client);
    co_return co_await service.saveDetail(std::move(edit), std::move(token));
}

QCoro::Task<void> ListenCreatePlaylistViewModel::markCollection(czk::APIClient &client, qint64 multimediaId,
                                                                platform::CancelToken token)
{
    czk::ListenService service(client);
    co_await service.setCollected(true, multimediaId, std::move(token));
}

} // namespace quorvel
