#pragma once

#include "platform/async/CancelToken.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <deque>
#include <memory>
#include <optional>

class QQuickItem;
class QQuickWindow;

namespace quorvel {

// The sheets of one window: modal views over a dimmed window, one at a time, awaited from C++.
//
//     auto suffix = co_await SheetHost::of(window)->ask<QString>(
//         QUrl("qrc:/Quorvel/components/SuffixFilterDialog.qml"), {{"model", ...}}, token);
//
// The view is made from its qrc:/ address with the given initial (required) properties and
// shown once every sheet presented before it has ended. Its root declares
//     signal answered(var answer)
//     signal cancelled()
// and the wait ends with the answer, or empty when the view is cancelled, Esc is pressed, the
// token is cancelled (queued or shown) or the window closes. The sheet is then closed and
// destroyed. No nested event loop runs: the caller's coroutine resumes on the next turn of
// the main loop. Main thread only.
class SheetHost : public QObject {
    Q_OBJECT
public:
    // How a sheet is shown: a popup over its window, unless the view's implicit size does not
    // fit the window (automatic) or it asks for a window-modal child window of its own size.
    enum class Presentation { automatic, childWindow };

    // The window's host, made on first use; it lives as long as the window.
    static SheetHost *of(QQuickWindow *window);

    QCoro::Task<std::optional<QVariant>> present(QUrl view, QVariantMap properties, platform::CancelToken cancel = {},
                                                 Presentation presentation = Presentation::automatic);

    // The answer as a T; an answer of another type counts as none.
    template<typename T>
    QCoro::Task<std::optional<T>> ask(QUrl view, QVariantMap properties, platform::CancelToken cancel = {},
                                      Presentation presentation = Presentation::automatic)
    {
        const std::optional<QVariant> answer =
            co_await present(std::move(view), std::move(properties), std::move(cancel), presentation);
        if (!answer || !answer->canConvert<T>())
            co_return std::nullopt;
        co_return answer->value<T>();
    }

    // The view of the sheet shown now, if any.
    QQuickItem *currentSheet() const;
    // The child window the sheet shown now is in; null for a popup or no sheet.
    QQuickWindow *currentSheetWindow() const;
    // Sheets waiting behind the one shown.
    int waitingCount() const;

signals:
    // A sheet appeared or ended.
    void currentSheetChanged();

private:
    struct Request;
    explicit SheetHost(QQuickWindow *window);
    ~SheetHost() override;

    void showNext();
    void finish(const std::shared_ptr<Request> &request, std::optional<QVariant> answer);
    void finishAll();

    QPointer<QQuickWindow> m_window;
    std::shared_ptr<Request> m_current;
    std::deque<std::shared_ptr<Request>> m_waiting;
};

} // namespace quorvel
