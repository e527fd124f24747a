/*
 * Configures the shared edit sheet for audio entries: library() bundles the model factory, the
 * picker views and the key for recent countries, and the constructor hands that bundle to the base
 * with the entry's detail.
 */
#include "Quorvel/listen/ListenEditSheetState.h"

#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/medialibrary/CountryRegionPickerModel.h"

namespace quorvel {

MediaEditLibrary ListenEditSheetState::library()
{
    return {
        .makeModel = [](AppEnvironment &env, const czk::ListenDetail &detail) -> std::unique_ptr<MediaEditModel> {
            // Each call makes a new model that the caller owns; the lambda captures nothing, so it
            // stays valid after library() returns.
            return std::make_unique<ListenEditViewModel>(env, detail);
        },
        .countryPickerView = QUrl(QStringLiteral("qrc:/Quorvel/medialibrary/CountryRegionPickerSheet.qml")),
        .countryRecentKey = CountryRegionPickerModel::kListenRecentKey,
        .languagePickerView = QUrl(QStringLiteral("qrc:/Quorvel/medialibrary/LanguagePickerSheet.qml")),
        .pickers = MediaPickerLibrary::listen(),
        .coverPickerView = QUrl(QStringLiteral("qrc:/Quorvel/medialibrary/ListenFilePickerView.qml")),
    };
}

// library() is evaluated before the base is constructed, so it must not read any state of this
// object.
ListenEditSheetState::ListenEditSheetState(AppEnvironment &env, czk::ListenDetail detail, SheetHost *host,
                                           QObject *parent)
    : MediaEditSheetState(env, std::move(detail), host, library(), parent)
{
}

} // namespace quorvel
