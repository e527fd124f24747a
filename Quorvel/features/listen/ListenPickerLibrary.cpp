/*
 * Bundles what the shared person and type pickers need to work on the audio library.
 */
#include "Quorvel/features/listen/ListenPickerLibrary.h"

#include "CoreZarnKit/medialibrary/MediaLibraryService.h"

namespace quorvel {

MediaPickerLibrary listenPickerLibrary()
{
    // Values are matched by position and six are strings, so a swapped pair would still compile.
    return {&MediaPickerLibrary::serviceOf<czk::ListenLibrary>,
            QStringLiteral("listen.person.recents"),
            QStringLiteral("listen.type.recents"),
            QStringLiteral("选择相关人"),
            QStringLiteral("选择类型标签"),
            QStringLiteral("qrc:/Quorvel/features/listen/ListenPersonPicker.qml"),
            QStringLiteral("qrc:/Quorvel/features/listen/ListenTypeTagPicker.qml")};
}

} // namespace quorvel
