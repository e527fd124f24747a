#pragma once

#include "Quorvel/foundation/ui/Palette.h"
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
#include <utility>
#include <vector>

class QQuickItem;
class QQuickWindow;

namespace quorvel {

// The sheets of one window: modal views over a dimmed window, awaited from C++.
//
//     auto suffix = co_await SheetHost::of(window)->ask<QString>(
//         QUrl("qrc:/Quorvel/foundation/components/SuffixFilterDialog.qml"), {{"model", ...}}, token);
//
// The view is made from its qrc:/ address with the given initial (required) properties. Its
// root declares
//     signal answered(var answer)
//     signal cancelled()
// and the wait ends with the answer, or empty when the view is cancelled, Esc is pressed, the
// token is cancelled (waiting or shown) or the window closes. The sheet is then closed and
// destroyed. No nested event loop runs: the caller's coroutine resumes on the next turn of
// the main loop. Main thread only.
//
// Sheets stack. A request made from a shown sheet (`Over`: the sheet's view, an item in it, or
// an object given to it as a property, such as its view model) opens at once above the top
// sheet, modal to it; the one below comes back when it ends. A request from outside any sheet
// waits until every sheet shown and every earlier such request has ended. Esc ends the top
// sheet only; a sheet that ends takes the sheets above it with it (their waits end empty).
//
// A sheet is drawn in the scheme of the window below it, unless the request or the host names
// another (the dark player's sheets are light): such a sheet opens in a child window of its
// own, which carries its scheme.
class SheetHost : public QObject {
    Q_OBJECT
public:
    // How a sheet is shown: a popup over its window, unless the view's implicit size does not
    // fit the window (automatic) or it asks for a window-modal child window of its own size.
    enum class Presentation { automatic, childWindow };

    // Where a request comes from. From outside any sheet by default (it waits its turn). From a
    // sheet: `from` is that sheet's view, an item inside it, or an object given to it as one of
    // its properties; a `from` that belongs to no shown sheet counts as outside. `anySheet()`
    // opens over whatever sheet shows now (the web login, a prompt that may come at any time).
    class Over {
    public:
        Over() : m_from(nullptr), m_any(false) {}
        Over(const QObject *from) : m_from(from), m_any(false) {} // NOLINT(google-explicit-constructor): `this` at call sites
        static Over anySheet()
        {
            Over over;
            over.m_any = true;
            return over;
        }
        const QObject *from() const { return m_from; }
        bool any() const { return m_any; }

    private:
        // No member initialisers here: the enclosing class's default arguments use the type.
        const QObject *m_from;
        bool m_any;
    };

    // The window's host, made on first use; it lives as long as the window.
    static SheetHost *of(QQuickWindow *window);

    QCoro::Task<std::optional<QVariant>> present(QUrl view, QVariantMap properties, platform::CancelToken cancel = {},
                                                 Presentation presentation = Presentation::automatic, Over over = {},
                                                 std::optional<ColorScheme> scheme = std::nullopt);

    // The answer as a T; an answer of another type counts as none.
    template<typename T>
    QCoro::Task<std::optional<T>> ask(QUrl view, QVariantMap properties, platform::CancelToken cancel = {},
                                      Presentation presentation = Presentation::automatic, Over over = {},
                                      std::optional<ColorScheme> scheme = std::nullopt)
    {
        const std::optional<QVariant> answer =
            co_await present(std::move(view), std::move(properties), std::move(cancel), presentation, over, scheme);
        if (!answer || !answer->canConvert<T>())
            co_return std::nullopt;
        co_return answer->value<T>();
    }

    // The scheme of every sheet of this host that names none itself; none: the window's.
    void setSheetScheme(std::optional<ColorScheme> scheme) { m_sheetScheme = scheme; }
    const std::optional<ColorScheme> &sheetScheme() const { return m_sheetScheme; }

    // The view of the top sheet, if any.
    QQuickItem *currentSheet() const;
    // The child window the top sheet is in; null for a popup or no sheet.
    QQuickWindow *currentSheetWindow() const;
    // Sheets shown, the top one included.
    int shownCount() const;
    // Requests from outside any sheet waiting for the shown sheets to end.
    int waitingCount() const;
    // Ends every sheet, shown, waiting or held, with no answer (the window hides unheld, the
    // program quits); each caller resumes once its sheet's frame is deleted.
    void finishAll();

    // While held (the application lock covers the window) no sheet opens: every request, from
    // a sheet or not, waits and is shown once the hold ends, as it would have been at its
    // request. Sheets shown before stay, even while the window hides.
    void setHeld(bool held);
    bool isHeld() const { return m_held; }
    // Requests waiting for the hold to end.
    int heldCount() const { return int(m_heldRequests.size()); }

signals:
    // A sheet appeared or ended.
    void currentSheetChanged();

private:
    struct Request;
    explicit SheetHost(QQuickWindow *window);
    ~SheetHost() override;

    bool belongsToShown(const QObject *from) const;
    void dispatch(const std::shared_ptr<Request> &request, const Over &over);
    void showNext();
    bool show(const std::shared_ptr<Request> &request);
    void holdKeysWhileOnTop(QQuickWindow *window, const std::shared_ptr<Request> &request);
    void finish(const std::shared_ptr<Request> &request, std::optional<QVariant> answer);
    // The control that had the keyboard before the last sheet opened has it back.
    void restoreFocus(const std::shared_ptr<Request> &request);
    // Only the top sheet takes Esc and the keyboard focus.
    void updateTop();

    QPointer<QQuickWindow> m_window;
    std::optional<ColorScheme> m_sheetScheme;
    // Bottom first.
    std::vector<std::shared_ptr<Request>> m_shown;
    std::deque<std::shared_ptr<Request>> m_waiting;
    bool m_held = false;
    // Each with where it was asked from; an asker gone meanwhile counts as outside.
    struct HeldRequest {
        std::shared_ptr<Request> request;
        QPointer<const QObject> from;
        bool any = false;
    };
    std::deque<HeldRequest> m_heldRequests;
};

} // namespace quorvel
