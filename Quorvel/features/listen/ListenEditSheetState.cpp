/*
 * Describes the audio library's edit form, pickers and recent-choice keys in one value, which the
 * constructor hands to the shared sheet state.
 */
#include "Quorvel/features/listen/ListenEditSheetState.h"

#include "Quorvel/features/listen/ListenPickerLibrary.h"
#include "Quorvel/features/medialibrary/CountryRegionPickerModel.h"
#include "Quorvel/foundation/ui/ScreenServices.h"

namespace quorvel {

MediaEditLibrary ListenEditSheetState::library()
{
    return {
        .makeModel = [](ScreenServices services, const czk::ListenDetail &detail) -> std::unique_ptr<MediaEditModel> {
            // The header's model() casts to ListenEditViewModel without a check, so this factory
            // must keep returning that type or one derived from it.
            return std::make_unique<ListenEditViewModel>(services, detail);
        },
        .countryPickerView = QUrl(QStringLiteral("qrc:/Quorvel/features/medialibrary/CountryRegionPickerSheet.qml")),
        .countryRecentKey = CountryRegionPickerModel::kListenRecentKey,
        .languagePickerView = QUrl(QStringLiteral("qrc:/Quorvel/features/medialibrary/LanguagePickerSheet.qml")),
        .pickers = listenPickerLibrary(),
        .coverPickerView = QUrl(QStringLiteral("qrc:/Quorvel/features/medialibrary/ListenFilePickerView.qml")),
    };
}

// library() can be called among the base's arguments because it is static and needs no constructed
// object.
ListenEditSheetState::ListenEditSheetState(ScreenServices services, czk::ListenDetail detail, SheetHost *host,
                                           QObject *parent)
    : MediaEditSheetState(services, std::move(detail), host, library(), parent)
{
}

} // namespace quorvel
