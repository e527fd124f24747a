/*
 * Creates the photo viewer's window and looks after it until both go. present() closes the viewer
 * the slot holds, builds a controller with its model and view state, keeps it in the slot and
 * shows the window. The view state's signals lead back here to open the share dialog or to close,
 * and a close by the window manager arrives through the event filter. These ways of closing meet
 * in close(), which runs once and leaves the deletion to the event loop.
 */
#include "Quorvel/features/photo/PhotoViewerWindowController.h"

#include "Quorvel/features/photo/PhotoViewerImageProvider.h"
#include "Quorvel/features/photo/PhotoViewerModel.h"
#include "Quorvel/features/photo/PhotoViewerViewState.h"
#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/foundation/ui/Colors.h"
#include "Quorvel/foundation/ui/Destinations.h"
#include "Quorvel/foundation/ui/PhotoPane.h"
#include "Quorvel/foundation/ui/QuickUi.h"
#include "Quorvel/foundation/ui/ViewerAnchor.h"
#include "Quorvel/foundation/ui/WindowKind.h"
#include "Quorvel/foundation/ui/WindowTitle.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QScreen>

#include <algorithm>

namespace quorvel {

namespace {

const QUrl kWindowView(QStringLiteral("qrc:/Quorvel/features/photo/PhotoViewerWindow.qml"));

// Prefers the requesting window, then the application's focused one, each only while visible; null
// makes show() centre the viewer on the primary screen.
QWindow *anchorWindow(QWindow *from)
{
    if (from && from->isVisible())
        return from;
    if (QWindow *focused = QGuiApplication::focusWindow(); focused && focused->isVisible())
        return focused;
    return nullptr;
}

} // namespace

// The view state keeps a reference to the model, so the model must be declared before it: it is
// then built first and destroyed last. The pane's QObject is tracked beside the raw pointer, so
// that pane() gives null once the pane is gone.
PhotoViewerWindowController::PhotoViewerWindowController(Slot &slot, PhotoViewerServices services, PhotoPane *pane,
                                                         QList<czk::FileItem> images, qsizetype index,
                                                         std::optional<QString> shareId)
    : m_slot(&slot), m_pane(pane), m_paneObject(pane ? pane->paneObject() : nullptr),
      m_model(std::make_unique<PhotoViewerModel>(std::move(services), pane, std::move(images), index, std::move(shareId))),
      m_viewState(std::make_unique<PhotoViewerViewState>(*m_model))
{
    connect(m_viewState.get(), &PhotoViewerViewState::closeRequested, this, &PhotoViewerWindowController::close);
    connect(m_viewState.get(), &PhotoViewerViewState::shareRequested, this, &PhotoViewerWindowController::presentShare);
}

void PhotoViewerWindowController::presentShare()
{
    const std::optional<czk::FileItem> item = m_model->currentItem();
    if (!item || !m_window || m_sharing)
        return;
    m_sharing = true;
    // The lambda captures nothing and takes all it needs as parameters: those are copied into the
    // coroutine's frame, while captures would die with the lambda when presentShare() returns.
    auto show = [](QPointer<PhotoViewerWindowController> self, QQuickWindow *window, Destinations *destinations,
                   czk::FileItem item) -> QCoro::Task<void> {
        ShareRequest request;
        request.items = {item};
        co_await destinations->showShareDialog(window, std::move(request), ShareDialogExits{{}, [self] {
                                                   if (self)
                                                       self->m_viewState->openShareManagement();
                                               }},
                                               {});
        // The controller may have been deleted while the dialog was open, so it is checked again
        // after the wait.
        if (self) {
            self->m_sharing = false;
            self->m_viewState->closeShareSheet();
        }
    };
    // The task is not awaited; a QCoro task starts at once and runs on after its Task object is
    // dropped.
    auto task = show(QPointer<PhotoViewerWindowController>(this), m_window, &m_model->screenServices().destinations,
                     *item);
    Q_UNUSED(task);
}

PhotoViewerWindowController::~PhotoViewerWindowController()
{
    // Set first, so a Close event arriving during the deletion finds close() already done.
    m_closing = true;
    // The window goes before the members, because its QML is bound to the model and the view
    // state.
    if (m_window)
        delete m_window.data();
}

const QList<czk::FileItem> &PhotoViewerWindowController::items() const
{
    return m_model->items();
}

qsizetype PhotoViewerWindowController::index() const
{
    return m_model->index();
}

void PhotoViewerWindowController::present(Slot &slot, PhotoViewerServices services, PhotoPane *pane,
                                          QList<czk::FileItem> images, qsizetype index, std::optional<QString> shareId,
                                          QWindow *from)
{
    // close() releases the slot before it returns, ahead of the keep() below; the old controller
    // itself is deleted later by the event loop.
    if (PhotoViewerWindowController *open = slot.open())
        open->close();
    auto *controller =
        new PhotoViewerWindowController(slot, std::move(services), pane, std::move(images), index, std::move(shareId));
    slot.keep(controller);
    controller->show(from);
}

UiText PhotoViewerWindowController::shownTitle() const
{
    const auto &items = m_model->items();
    const qsizetype index = m_model->index();
    // An empty list or an index out of range gives the fallback key. A file's name is passed
    // verbatim, so it is not looked up as a text key.
    return index >= 0 && index < items.size() ? UiText::verbatim(items[index].name) : UiText::key(QStringLiteral("图片预览"));
}

void PhotoViewerWindowController::show(QWindow *from)
{
    QQmlEngine &engine = QuickUi::viewerWindowEngine();
    PhotoViewerImageProvider::install(engine);
    // Chosen before the new window exists, so the viewer cannot pick itself as the focused window.
    QWindow *anchor = anchorWindow(from);
    m_window = makeOwnWindow(engine, kWindowView,
                             {{QStringLiteral("model"), QVariant::fromValue(m_model.get())},
                              {QStringLiteral("viewState"), QVariant::fromValue(m_viewState.get())}},
                             AppLog::window(), QStringLiteral("照片查看器窗口"));
    if (!m_window)
        return;
    setWindowKind(m_window, WindowKind::viewer);
    Colors::setScheme(m_window, ColorScheme::dark);
    m_window->setMinimumSize(kDefaultSize);
    if (anchor) {
        QRect frame = anchor->geometry();
        // Each dimension takes the larger value: an 800 × 700 window gives a viewer of 1000 × 700
        // at the same top left corner.
        frame.setSize(frame.size().expandedTo(kDefaultSize));
        m_window->setGeometry(frame);
    } else {
        m_window->resize(kDefaultSize);
        if (QScreen *screen = QGuiApplication::primaryScreen())
            m_window->setPosition(screen->availableGeometry().center() - QPoint(kDefaultSize.width() / 2, kDefaultSize.height() / 2));
    }
    // Closed by the window manager the viewer goes (eventFilter); hidden (the application lock
    // hides it) it stays, and shows the same photo again.
    m_window->installEventFilter(this);
    // The desktop's title bar shows the title: it names the photo shown, after every move, and
    // without a photo it reads in the language shown.
    const auto retitle = [this] {
        if (m_window)
            WindowTitle::follow(*m_window, shownTitle());
    };
    // Called once by hand, as the signals tell only later changes. The window is the context of
    // both connections, so they end with it.
    retitle();
    connect(m_model.get(), &PhotoViewerModel::indexChanged, m_window, retitle);
    connect(m_model.get(), &PhotoViewerModel::itemsChanged, m_window, retitle);
    // Qt asks the filter installed last first, so the view state sees each event before this
    // controller. It does not consume Close, which therefore still arrives here.
    m_viewState->watch(m_window);
    showActivated(*m_window);
    m_model->loadCurrent();
}

bool PhotoViewerWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Close)
        close();
    return QObject::eventFilter(watched, event);
}

void PhotoViewerWindowController::close()
{
    if (m_closing)
        return;
    // Set before the window is closed, since that sends a Close event which comes back through
    // eventFilter into this method.
    m_closing = true;
    m_model->teardown();
    if (m_window)
        m_window->close();
    if (m_slot)
        m_slot->release(this);
    emit closed();
    // Deletion waits for the event loop, because this may run inside a signal of the view state or
    // an event of the window, both owned here.
    deleteLater();
}

} // namespace quorvel
