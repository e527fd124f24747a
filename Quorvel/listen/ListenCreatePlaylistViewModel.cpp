/*
 * Fits the shared create-collection model to czk::ListenLibrary by giving its base the QML file
 * picker's address and the text that asks for a name.
 */
#include "Quorvel/listen/ListenCreatePlaylistViewModel.h"

namespace quorvel {

ListenCreatePlaylistViewModel::ListenCreatePlaylistViewModel(ScreenServices services, QObject *parent)
    : MediaCreateCollectionModel(services,
                                 MediaCreateCollectionKind::of<czk::ListenLibrary>(
                                     QUrl(QStringLiteral("qrc:/Quorvel/medialibrary/ListenFilePickerView.qml")),
                                     QStringLiteral("请输入听单名称")),
                                 parent)
{
}

} // namespace quorvel
