/*
 * Runs the person and type pickers as awaitable calls: each builds a model in its own coroutine
 * frame, shows the library's sheet over it and reads the choice out once the sheet is confirmed.
 * Alerts raised from a picker's view go through the host of that view's window.
 */
#include "Quorvel/features/medialibrary/MediaPickerSheets.h"

#include "Quorvel/features/medialibrary/MediaTypePickerViewModel.h"

#include <QQuickWindow>

namespace quorvel {

namespace {

// Shows a picker's sheet over its model until it is confirmed (true) or closed. The sheet's view
// is gone when the wait ends, so the model may live with the caller.
QCoro::Task<bool> presentOverModel(SheetHost &host, const QUrl &sheet, QObject &model, platform::CancelToken cancel,
                                   SheetHost::Over over)
{
    // The sheet gets a bare pointer to the model, so the caller's frame has to keep the model
    // until this await returns.
    const std::optional<QVariant> answer =
        co_await host.present(sheet, {{QStringLiteral("model"), QVariant::fromValue(&model)}}, std::move(cancel),
                              SheetHost::Presentation::automatic, over);
    // Any value counts as confirmation and its content is ignored, since the result is read from
    // the model.
    co_return answer.has_value();
}

} // namespace

QCoro::Task<std::optional<int>> presentPickerAlert(QPointer<QQuickItem> view, const QObject *over, Alert alert,
                                                   platform::CancelToken cancel)
{
    // The view may be gone or not yet in a window; both end without an alert and with no answer.
    QQuickWindow *window = view ? view->window() : nullptr;
    if (!window)
        co_return std::nullopt;
    co_return co_await presentAlert(*SheetHost::of(window), std::move(alert), std::move(cancel), SheetHost::Over(over));
}

QCoro::Task<std::optional<QList<MediaPersonPickerViewModel::Person>>> presentMediaPersonPicker(
    SheetHost &host, ScreenServices services, MediaPickerLibrary library, QList<MediaPersonPickerViewModel::Person> initial,
    platform::CancelToken cancel, SheetHost::Over over)
{
    // Read before library is moved into the model on the next line; afterwards the string could be
    // empty.
    const QUrl sheet(library.personSheet);
    MediaPersonPickerViewModel model(std::move(services), std::move(initial), std::move(library));
    // A closed sheet gives no value, while confirming with nobody chosen gives an empty list, so
    // callers can tell "keep as it was" from "clear".
    if (!co_await presentOverModel(host, sheet, model, std::move(cancel), over))
        co_return std::nullopt;
    co_return model.selectedPersons();
}

QCoro::Task<std::optional<QList<qint64>>> presentMediaTypePicker(SheetHost &host, ScreenServices services,
                                                                 MediaPickerLibrary library, QList<qint64> selected,
                                                                 platform::CancelToken cancel, SheetHost::Over over)
{
    // The same order matters here: the URL first, then the move.
    const QUrl sheet(library.typeSheet);
    MediaTypePickerViewModel model(std::move(services), std::move(selected), std::move(library));
    if (!co_await presentOverModel(host, sheet, model, std::move(cancel), over))
        co_return std::nullopt;
    // Returns the ids themselves, with no lookup of the nodes behind them.
    co_return model.selected();
}

} // namespace quorvel
