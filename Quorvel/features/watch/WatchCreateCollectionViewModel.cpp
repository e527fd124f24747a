/*
 * Binds the shared collection creator to czk::WatchLibrary through a template argument and hands
 * it the cover picker's view and the blank-name text; it adds no behaviour of its own.
 */
#include "Quorvel/features/watch/WatchCreateCollectionViewModel.h"

namespace quorvel {

WatchCreateCollectionViewModel::WatchCreateCollectionViewModel(ScreenServices services, QObject *parent)
    : MediaCreateCollectionModel(services,
                                 MediaCreateCollectionKind::of<czk::WatchLibrary>(
                                     QUrl(QStringLiteral("qrc:/Quorvel/features/watch/WatchFilePickerView.qml")),
                                     QStringLiteral("请输入合集名称")),
                                 parent)
{
}

} // namespace quorvel
