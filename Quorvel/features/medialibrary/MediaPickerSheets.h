#pragma once

#include "Quorvel/features/medialibrary/MediaPersonPickerViewModel.h"
#include "Quorvel/features/medialibrary/MediaPickerService.h"
#include "Quorvel/foundation/ui/Alert.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "Quorvel/foundation/ui/SheetHost.h"
#include "platform/async/CancelToken.h"

#include <QList>
#include <QPointer>
#include <QQuickItem>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quorvel {

// An alert of a picker over the picker's sheet (`over`, its model), in the window of `view`: the
// index of the button pressed, or none (no window, Esc, the token).
QCoro::Task<std::optional<int>> presentPickerAlert(QPointer<QQuickItem> view, const QObject *over, Alert alert,
                                                   platform::CancelToken cancel);

// The library's person picker (its own sheet, over its service and recents) as a sheet of the
// host's window, opened over the sheet `over` names (the edit sheet's view or model) and modal
// to it. It starts from the entry's people, all chosen,
// and answers the chosen people in choice order once "确定" stored them among the recents; none
// when it was closed, the token fired or the sheet below ended.
QCoro::Task<std::optional<QList<MediaPersonPickerViewModel::Person>>> presentMediaPersonPicker(
    SheetHost &host, ScreenServices services, MediaPickerLibrary library, QList<MediaPersonPickerViewModel::Person> initial,
    platform::CancelToken cancel = {}, SheetHost::Over over = {});

// The type tag picker likewise: starts from the entry's type ids and answers the chosen ids
// (types and categories, no id twice, ids the tree lacks kept), or none.
QCoro::Task<std::optional<QList<qint64>>> presentMediaTypePicker(SheetHost &host, ScreenServices services,
                                                                 MediaPickerLibrary library, QList<qint64> selected,
                                                                 platform::CancelToken cancel = {},
                                                                 SheetHost::Over over = {});

} // namespace quorvel
