/*
 * Describes the video library to the shared edit sheet: library() bundles a factory for the form
 * model with the picker views and keys, and the constructor passes the bundle to the base.
 */
#include "Quorvel/features/watch/WatchEditSheetState.h"

#include "Quorvel/features/medialibrary/CountryRegionPickerModel.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "Quorvel/features/watch/WatchPickerLibrary.h"

namespace quorvel {

MediaEditLibrary WatchEditSheetState::library()
{
    return {
        .makeModel = [](ScreenServices services, const czk::ListenDetail &detail) -> std::unique_ptr<MediaEditModel> {
            // WatchEditSheetState::model() casts to WatchEditViewModel without a check, so this
            // factory must keep making that type or one derived from it.
            return std::make_unique<WatchEditViewModel>(services, detail);
        },
        .countryPickerView = QUrl(QStringLiteral("qrc:/Quorvel/features/watch/WatchCountryRegionPickerSheet.qml")),
        .countryRecentKey = CountryRegionPickerModel::kWatchRecentKey,
        .languagePickerView = QUrl(QStringLiteral("qrc:/Quorvel/features/watch/WatchLanguagePickerSheet.qml")),
        .pickers = watchPickerLibrary(),
        .coverPickerView = QUrl(QStringLiteral("qrc:/Quorvel/features/watch/WatchFilePickerView.qml")),
    };
}

// library() is static, so it can be called here before the base is constructed.
WatchEditSheetState::WatchEditSheetState(ScreenServices services, czk::WatchDetail detail, SheetHost *host,
                                         QObject *parent)
    : MediaEditSheetState(services, std::move(detail), host, library(), parent)
{
}

} // namespace quorvel
