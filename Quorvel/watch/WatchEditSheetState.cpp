#include "Quorvel/watch/WatchEditSheetState.h"

#include "Quorvel/app/AppEnvironment.h"

namespace quorvel {

MediaEditLibrary WatchEditSheetState::library()
{
    return {
        .makeModel = [](AppEnvironment &env, const czk::ListenDetail &detail) -> std::unique_ptr<MediaEditModel> {
            return std::make_unique<WatchEditViewModel>(env, detail);
        },
        .countryRecentKey = QStringLiteral("watch.country.recent"),
        .pickers = {&ListenPickerLibrary::serviceOf<czk::WatchLibrary>, QStringLiteral("watch.person.recents"),
                    QStringLiteral("watch.type.recents"), QStringLiteral("选择相关人"), QStringLiteral("选择类型标签")},
        .coverPickerView = QUrl(QStringLiteral("qrc:/Quorvel/watch/WatchFilePickerView.qml")),
    };
}

WatchEditSheetState::WatchEditSheetState(AppEnvironment &env, czk::WatchDetail detail, SheetHost *host,
                                         QObject *parent)
    : MediaEditSheetState(env, std::move(detail), host, library(), parent)
{
}

} // namespace quorvel
