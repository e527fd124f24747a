#pragma once

#include "CoreZarnKit/purchase/PurchaseCatalog.h"
#include "Quorvel/foundation/ui/WindowSlot.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QRect>
#include <QSize>
#include <QtQml/qqml.h>

#include <memory>
#include <optional>

namespace quorvel {

class PurchaseCenterModel;
class PurchaseCenterPage;
struct PurchaseServices;

// The purchase centre's window: at most one is open in the slot it is shown in (the shell's);
// asking again switches its tab and brings it forward. Each opening makes a new model on the requested tab and starts it.
// The window is titled "购买VIP" in the interface's language (anew at a change of it), always light, never smaller than 1040 × 680, placed on the
// main window's frame when that is big enough (else 1200 × 820 at its origin; centred without a
// main window), and never taken for the main window. Closing it, however it closes, posts
// `userProfileDidChange` and then `spaceUsageDidChange` once; signing out shuts the model down
// and closes it. Main thread.
class PurchaseCenterWindowController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by PurchaseCenterWindowController::show")
public:
    static constexpr QSize kMinimumSize{1040, 680};
    static constexpr QSize kDefaultSize{1200, 820};

    ~PurchaseCenterWindowController() override;

    using Slot = WindowSlot<PurchaseCenterWindowController>;

    static void show(Slot &slot, czk::PurchaseTab tab, const PurchaseServices &services);
    // The window's frame for the main window's frame (none: no main window, centred later).
    static QRect initialFrame(const std::optional<QRect> &reference);

    PurchaseCenterModel *model() const { return m_model.get(); }
    PurchaseCenterPage *page() const { return m_page.get(); }
    QQuickWindow *window() const { return m_window; }
    // As the close button does: the window closes and the close path runs.
    void close();
    // The window's closing, however it closes (its user, the window manager, the program); a
    // window only hidden (the lock hides every window and shows them again at the unlock)
    // stays open.
    Q_INVOKABLE void windowWillClose() { didClose(); }

private:
    PurchaseCenterWindowController(Slot &slot, czk::PurchaseTab tab, const PurchaseServices &services);
    bool makeWindow();
    void handleLogout();
    void didClose();

    QPointer<WindowSlotBase> m_slot;
    std::unique_ptr<PurchaseCenterModel> m_model;
    std::unique_ptr<PurchaseCenterPage> m_page;
    QPointer<QQuickWindow> m_window;
    bool m_didNotifyClose = false;
    QMetaObject::Connection m_logoutObserver;
};

} // namespace quorvel
