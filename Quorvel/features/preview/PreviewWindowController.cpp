/*
 * Opens a preview model in a window of its own, turns that window's key presses into steps of the
 * model and takes both down together. Presenting first closes the controller the slot already
 * holds, then keeps the new one there and shows it; showing makes the QML window, places it and
 * starts the model's load last. A close may begin with a key, a button, the reader taking over or
 * the window itself, and these paths meet in one guarded close that does its work once.
 */
#include "Quorvel/features/preview/PreviewWindowController.h"

#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/foundation/membership/AccountState.h"
#include "Quorvel/foundation/membership/MembershipGuideConfig.h"
#include "Quorvel/foundation/ui/Destinations.h"
#include "Quorvel/foundation/ui/ItemTypes.h"
#include "Quorvel/foundation/ui/QuickUi.h"
#include "Quorvel/foundation/ui/ViewerAnchor.h"
#include "Quorvel/foundation/ui/WindowKind.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QQuickItem>


namespace quorvel {

namespace {

const QUrl kWindowView(QStringLiteral("qrc:/Quorvel/features/preview/PreviewWindow.qml"));

// Walks up the parents, since the focus may sit on an item inside the button; a null item gives
// false at once.
bool isButton(const QQuickItem *item)
{
    for (; item; item = item->parentItem()) {
        if (item->inherits("QQuickAbstractButton"))
            return true;
    }
    return false;
}

} // namespace

PreviewWindowController::PreviewWindowController(Slot &slot, std::unique_ptr<PreviewViewModel> model, Hooks hooks)
    : m_slot(&slot), m_model(std::move(model)), m_hooks(std::move(hooks))
{
}

PreviewWindowController::~PreviewWindowController()
{
    // Set before the window is deleted, so a closing notice that reaches close() from here on
    // returns at its guard and does not stop the model or emit closed() during destruction.
    m_closing = true;
    if (m_window)
        delete m_window.data();
}

void PreviewWindowController::present(Slot &slot, PreviewServices services, QList<czk::FileItem> items, qsizetype index,
                                      std::optional<QString> shareId, QWindow *from)
{
    Hooks hooks;
    AccountState *account = &services.screen.account;
    Destinations *destinations = &services.screen.destinations;
    // The hooks run long after this call has returned, so the account and the destinations must
    // outlive the controller.
    hooks.isVIP = [account] { return account->isVIP(); };
    hooks.openReader = [destinations](const czk::FileItem &item, QWindow *over) { destinations->openEbook(item, over); };
    presentModel(slot, std::make_unique<PreviewViewModel>(PreviewViewModel::servicesOf(services.screen.api, services.downloads,
                                                                                services.screen.events),
                                                    std::move(items), index, std::move(shareId)),
                 std::move(hooks), from);
}

void PreviewWindowController::presentModel(Slot &slot, std::unique_ptr<PreviewViewModel> model, Hooks hooks, QWindow *from)
{
    // Closed before the new controller is kept, so the old one's release reaches the slot while
    // the slot still holds it.
    if (PreviewWindowController *open = slot.open())
        open->close();
    auto *controller = new PreviewWindowController(slot, std::move(model), std::move(hooks));
    slot.keep(controller);
    controller->show(from);
}

void PreviewWindowController::show(QWindow *from)
{
    m_window = makeOwnWindow(
        QuickUi::viewerWindowEngine(), kWindowView,
        {{QStringLiteral("controller"), QVariant::fromValue(this)}, {QStringLiteral("model"), QVariant::fromValue(m_model.get())}},
        AppLog::window(), QStringLiteral("预览窗口"));
    if (!m_window)
        return;
    setWindowKind(m_window, WindowKind::viewer);
    placeAtViewerAnchor(*m_window, from, kDefaultSize);
    m_window->installEventFilter(this);
    showActivated(*m_window);
    m_model->load();
}

void PreviewWindowController::close()
{
    if (m_closing)
        return;
    // Raised before the window is told to close: that can call windowWillClose, which comes back
    // here and must find the work already begun.
    m_closing = true;
    m_model->stop();
    // When the window began the closing itself, m_windowClosing is set and it is not asked a
    // second time.
    if (m_window && !m_windowClosing)
        m_window->close();
    if (m_slot)
        m_slot->release(this);
    emit closed();
    // Deferred, because this call may come from the controller's own event filter or from QML,
    // which still use the object on the way out.
    deleteLater();
}

void PreviewWindowController::zoomAction()
{
    if (m_window)
        toggleMaximized(*m_window);
}

void PreviewWindowController::closeAction()
{
    close();
}

void PreviewWindowController::ebookAction()
{
    const auto item = m_model->currentItem();
    if (!item || !m_hooks.isVIP)
        return;
    if (m_hooks.isVIP()) {
        if (m_hooks.openReader) {
            // The reader is handed the preview's window, so it has to be called before close()
            // takes that window down.
            m_hooks.openReader(*item, m_window.data());
            // The reader takes the preview's place (and frame): the preview leaves no window behind.
            close();
        }
    } else {
        m_model->setVipGuide(MembershipGuideConfig::ebookReader());
    }
}

void PreviewWindowController::windowWillClose()
{
    m_windowClosing = true;
    close();
}

bool PreviewWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Arrows on the numeric keypad carry KeypadModifier and still count; with another modifier, as
    // in Shift+Right, the key goes on to the window's items.
    if (key->modifiers() & ~(Qt::KeypadModifier))
        return false;
    QQuickItem *focused = ItemTypes::item(m_window->activeFocusItem());
    // A text being edited keeps its keys.
    if (focused && focused->inherits("QQuickTextInput"))
        return false;
    switch (key->key()) {
    case Qt::Key_Escape:
        // In full screen the first Escape only restores the window, and a second one closes it.
        if (m_window->visibility() == QWindow::FullScreen) {
            m_window->showNormal();
            return true;
        }
        close();
        return true;
    case Qt::Key_Right:
        m_model->next();
        return true;
    case Qt::Key_Left:
        m_model->previous();
        return true;
    case Qt::Key_Space:
        // Keyboard users press the focused toolbar button with Space; elsewhere it does nothing.
        return !isButton(focused);
    default:
        return false;
    }
}

} // namespace quorvel
