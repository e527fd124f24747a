/*
 * Makes a viewer's window from QML, places it and ties its life to a controller. showWindow()
 * titles the window with the current item's name, keeps it in m_window and listens for it to hide.
 * Hiding leads to close(), which emits closed() and schedules the controller's deletion; the
 * destructor then deletes the window. m_closing is shared by these paths so that the end is
 * announced at most once.
 */
#include "Quorvel/ui/ViewerWindowController.h"

#include "Quorvel/ui/QuickUi.h"
#include "Quorvel/ui/ViewerAnchor.h"
#include "Quorvel/ui/WindowKind.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QScreen>

namespace quorvel {

namespace {

const QUrl kWindowView(QStringLiteral("qrc:/Quorvel/preview/ViewerStandInWindow.qml"));

} // namespace

QQmlEngine &ViewerWindowController::engine()
{
    return QuickUi::viewerWindowEngine();
}

ViewerWindowController::ViewerWindowController(QList<czk::FileItem> items, qsizetype index, QObject *parent)
    : QObject(parent), m_items(std::move(items)), m_index(index)
{
}

ViewerWindowController::~ViewerWindowController()
{
    // Set before the delete, because a visible window hides as it is destroyed and the
    // visibleChanged handler would otherwise run close() on a half-destroyed controller.
    m_closing = true;
    if (m_window)
        delete m_window.data();
}

std::optional<czk::FileItem> ViewerWindowController::currentItem() const
{
    if (m_index < 0 || m_index >= m_items.size())
        return std::nullopt;
    return m_items[m_index];
}

void ViewerWindowController::close()
{
    if (m_closing)
        return;
    // Must precede m_window->close(): hiding the window calls back into this method, and the flag
    // makes that inner call return at once.
    m_closing = true;
    if (m_window)
        m_window->close();
    emit closed();
    deleteLater();
}

QQuickWindow *ViewerWindowController::openWindow(const QString &title, const QString &detail, QSize fallbackSize)
{
    QQmlComponent component(&engine(), kWindowView);
    QObject *object = component.createWithInitialProperties(
        {{QStringLiteral("fileName"), title}, {QStringLiteral("detail"), detail}});
    auto *window = qobject_cast<QQuickWindow *>(object);
    if (!window) {
        qWarning("Quorvel: the viewer window cannot be made: %s", qUtf8Printable(component.errorString()));
        delete object;
        return nullptr;
    }
    setWindowKind(window, WindowKind::viewer);
    QWindow *anchor = viewerAnchorWindow();
    if (anchor && anchor->isVisible()) {
        window->setGeometry(anchor->geometry());
    } else {
        window->resize(fallbackSize);
        if (QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            // With an area of 1920x1040 at the origin and a fallback of 800x600, the centre (959,
            // 519) gives the position (559, 219).
            window->setPosition(area.center() - QPoint(fallbackSize.width() / 2, fallbackSize.height() / 2));
        }
    }
    window->show();
    return window;
}

void ViewerWindowController::showWindow(const QString &detail, QSize fallbackSize)
{
    const std::optional<czk::FileItem> item = currentItem();
    m_window = openWindow(item ? item->name : QString(), detail, fallbackSize);
    if (!m_window)
        return;
    connect(m_window, &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible)
            close();
    });
}

} // namespace quorvel
