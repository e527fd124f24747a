/*
 * Fills the shared detail page with the audio library's texts, picker mode and QML sheets, and
 * supplies the two steps that need audio types: the picker of related entries and the edit sheet.
 * Editing works on a copy of the loaded detail and reports whether it was saved.
 */
#include "Quorvel/features/listen/ListenDetailPage.h"

#include "Quorvel/features/listen/ListenEditSheetState.h"
#include "Quorvel/features/listen/ListenRelateDetailPickerModel.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "Quorvel/foundation/ui/SheetHost.h"

namespace quorvel {

const QString ListenDetailPage::kFileViewModeKey = QStringLiteral("listen.detail.fileViewMode");

ListenDetailPage::ListenDetailPage(QObject *parent)
    : MediaDetailPage(
          {
              .fileViewModeKey = kFileViewModeKey,
              .deleteMessage = QStringLiteral("删除后听单内的文件关联将被移除，但网盘源文件不会被删除。"),
              .removeMessage = QStringLiteral("移除后该文件与本听单的关联将解除，网盘源文件不会被删除。"),
              .pickerMode = ListenFilePickerViewModel::Mode::audioMulti,
              .pickerTitle = QStringLiteral("添加音频文件"),
              .pickerView = QUrl(QStringLiteral("qrc:/Quorvel/features/medialibrary/ListenFilePickerView.qml")),
              .relatePickerView = QUrl(QStringLiteral("qrc:/Quorvel/features/listen/ListenRelateDetailPicker.qml")),
              .shareSheetView = QUrl(QStringLiteral("qrc:/Quorvel/features/listen/ListenShareConfirmSheet.qml")),
              .shareSheetProperties = {},
              .collectionToggleChangesEntry = true,
          },
          parent)
{
}

QObject *ListenDetailPage::makeRelatePicker(ScreenServices services, qint64 excludedId)
{
    // Made without a parent, so its lifetime is up to whoever receives it.
    return new ListenRelateDetailPickerModel(services, excludedId);
}

QCoro::Task<bool> ListenDetailPage::editEntry(SheetHost &host, platform::CancelToken token)
{
    auto *listen = qobject_cast<ListenDetailViewModel *>(model());
    // Without a model of the audio type, or before its detail is there, no sheet opens and the
    // result is false.
    if (!listen || !listen->detail())
        co_return false;
    // Lives in the coroutine frame, so the pointer handed to QML below stays valid until the sheet
    // has answered.
    ListenEditSheetState sheet(listen->services(), *listen->detail(), &host);
    const std::optional<bool> saved =
        co_await host.ask<bool>(QUrl(QStringLiteral("qrc:/Quorvel/features/listen/ListenEditSheet.qml")),
                                {{QStringLiteral("sheet"), QVariant::fromValue(&sheet)}}, std::move(token));
    // A sheet that ends without an answer counts as not saved.
    co_return saved.value_or(false);
}

} // namespace quorvel
