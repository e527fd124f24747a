/*
 * Configures the shared edit sheet for the video library by handing its base one bundle of views,
 * pickers and a model factory.
 */
#include "Quorvel/watch/WatchEditSheetState.h"

#include "Quorvel/medialibrary/CountryRegionPickerModel.h"
#include "Quorvel/ui/ScreenServices.h"
#include "Quorvel/watch/WatchPickerLibrary.h"

namespace quorvel {

MediaEditLibrary WatchEditSheetState::library()
{
    // Evaluated as an argument to the base constructor, before the object exists, so nothing here
    // may touch instance state. The designated fields must stay in the order MediaEditLibrary
    // declares them.
    return {
        .makeModel = [](ScreenServices services, const czk::ListenDetail &detail) -> std::unique_ptr<MediaEditModel> {
            return std::make_unique<WatchEditViewModel>(services, detail);
        },
        .countryPickerView = QUrl(QStringLiteral("qrc:/Quorvel/watch/WatchCountryRegionPickerSheet.qml")),
        .countryRecentKey = CountryRegionPickerModel::kWatchRecentKey,
        .languagePickerView = QUrl(QStringLiteral("qrc:/Quorvel/watch/WatchLanguagePickerSheet.qml")),
        .pickers = watchPickerLibrary(),
        .coverPickerView = QUrl(QStringLiteral("qrc:/Quorvel/watch/WatchFilePickerView.qml")),
    };
}

WatchEditSheetState::WatchEditSheetState(ScreenServices services, czk::WatchDetail detail, SheetHost *host,
                                         QObject *parent)
    : MediaEditSheetState(services, std::move(detail), host, library(), parent)
{
}

} // namespace quorvel
