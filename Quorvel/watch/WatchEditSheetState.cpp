#include "Quorvel/watch/WatchEditSheetState.h"

#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/medialibrary/CountryRegionPickerModel.h"

namespace quorvel {

MediaEditLibrary WatchEditSheetState::library()
{
    return {
        .makeModel = [](AppEnvironment &env, const czk::ListenDetail &detail) -> std::unique_ptr<MediaEditModel> {
            return std::make_unique<WatchEditViewModel>(env, detail);
        },
        .countryPickerView = QUrl(QStringLiteral("qrc:/Quorvel/watch/WatchCountryRegionPickerSheet.qml")),
        .countryRecentKey = CountryRegionPickerModel::kWatchRecentKey,
        .languagePickerView = QUrl(QStringLiteral("qrc:/Quorvel/watch/WatchLanguagePickerSheet.qml")),
        .pickers = MediaPickerLibrary::watch(),
        .coverPickerView = QUrl(QStringLiteral("qrc:/Quorvel/watch/WatchFilePickerView.qml")),
    };
}

WatchEditSheetState::WatchEditSheetState(AppEnvironment &env, czk::WatchDetail detail, SheetHost *host,
                                         QObject *parent)
    : MediaEditSheetState(env, std::move(detail), host, library(), parent)
{
}

} // namespace quorvel
