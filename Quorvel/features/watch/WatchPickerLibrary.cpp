/*
 * Gathers what the shared person and type pickers need into one value, built anew on each call.
 */
#include "Quorvel/features/watch/WatchPickerLibrary.h"

#include "CoreZarnKit/medialibrary/MediaLibraryService.h"

namespace quorvel {

MediaPickerLibrary watchPickerLibrary()
{
    // Filled by position: the order must match MediaPickerLibrary's fields, and a swapped pair of
    // strings may still compile.
    return {&MediaPickerLibrary::serviceOf<czk::WatchLibrary>,
            QStringLiteral("watch.person.recents"),
            QStringLiteral("watch.type.recents"),
            QStringLiteral("选择相关人"),
            QStringLiteral("选择类型标签"),
            QStringLiteral("qrc:/Quorvel/features/watch/WatchPersonPicker.qml"),
            QStringLiteral("qrc:/Quorvel/features/watch/WatchTypeTagPicker.qml")};
}

} // namespace quorvel
