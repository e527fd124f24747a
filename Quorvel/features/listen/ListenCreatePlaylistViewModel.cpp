/*
 * Sets up the shared collection creator for the audio library, giving it the audio file picker's
 * view and the text for a blank name; the flow itself is the base class's.
 */
#include "Quorvel/features/listen/ListenCreatePlaylistViewModel.h"

namespace quorvel {

ListenCreatePlaylistViewModel::ListenCreatePlaylistViewModel(ScreenServices services, QObject *parent)
    : MediaCreateCollectionModel(services,
                                 MediaCreateCollectionKind::of<czk::ListenLibrary>(
                                     QUrl(QStringLiteral("qrc:/Quorvel/features/medialibrary/ListenFilePickerView.qml")),
                                     QStringLiteral("请输入听单名称")),
                                 parent)
{
}

} // namespace quorvel
