/*
 * Fills in the shared detail page for the video library. The constructor gives the base a table of
 * texts, views and flags, and the two overrides supply what needs code: the model for relating
 * entries and the edit sheet with its saved-or-not result.
 */
#include "Quorvel/features/watch/WatchDetailPage.h"

#include "Quorvel/foundation/ui/ScreenServices.h"
#include "Quorvel/foundation/ui/SheetHost.h"
#include "Quorvel/features/watch/WatchEditSheetState.h"
#include "Quorvel/features/watch/WatchRelateDetailPickerModel.h"

namespace quorvel {

const QString WatchDetailPage::kFileViewModeKey = QStringLiteral("watch.detail.fileViewMode");

WatchDetailPage::WatchDetailPage(QObject *parent)
    : MediaDetailPage(
          {
              .fileViewModeKey = kFileViewModeKey,
              .deleteMessage = QStringLiteral("删除后合集内的文件关联将被移除，但网盘源文件不会被删除。"),
              .removeMessage = QStringLiteral("移除后该文件与本合集的关联将解除，网盘源文件不会被删除。"),
              .pickerMode = ListenFilePickerViewModel::Mode::videoMulti,
              .pickerTitle = QStringLiteral("添加视频文件"),
              .pickerView = QUrl(QStringLiteral("qrc:/Quorvel/features/watch/WatchFilePickerView.qml")),
              .relatePickerView = QUrl(QStringLiteral("qrc:/Quorvel/features/medialibrary/MediaRelateDetailPicker.qml")),
              .shareSheetView = QUrl(QStringLiteral("qrc:/Quorvel/features/medialibrary/MediaShareConfirmSheet.qml")),
              .shareSheetProperties = {{QStringLiteral("library"), QStringLiteral("watch")}},
              .collectionToggleChangesEntry = false,
          },
          parent)
{
}

QObject *WatchDetailPage::makeRelatePicker(ScreenServices services, qint64 excludedId)
{
    // No parent is set, so the object's lifetime is left to the caller.
    return new WatchRelateDetailPickerModel(services, excludedId);
}

QCoro::Task<bool> WatchDetailPage::editEntry(SheetHost &host, platform::CancelToken token)
{
    auto *watch = qobject_cast<WatchDetailViewModel *>(model());
    // An entry without a loaded detail gives the same false as a sheet closed without a save.
    if (!watch || !watch->detail())
        co_return false;
    // The state lives in the coroutine's frame, so the pointer given to QML stays valid across the
    // wait. It takes the detail by value, so a change to the page's own detail does not reach the
    // form through it.
    WatchEditSheetState sheet(watch->services(), *watch->detail(), &host);
    const std::optional<bool> saved =
        co_await host.ask<bool>(QUrl(QStringLiteral("qrc:/Quorvel/features/watch/WatchEditSheet.qml")),
                                {{QStringLiteral("sheet"), QVariant::fromValue(&sheet)}}, std::move(token));
    co_return saved.value_or(false);
}

} // namespace quorvel
