#include "Quorvel/foundation/chrome/SidebarToggleIconInstaller.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QList>
#include <QMetaMethod>
#include <QQuickWindow>
#include <QWindow>

#include <algorithm>

namespace quorvel {

namespace {

QList<QPointer<SidebarToggleIconInstaller>> &installers()
{
    static QList<QPointer<SidebarToggleIconInstaller>> list;
    return list;
}

// The application's key monitor, installed once and kept until the process ends.
class SidebarKeyMonitor : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only the window's own press, not its copies to the items below.
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (isSidebarShortcut(key->key(), key->modifiers()) && isWindow(watched)) {
                toggleMainSidebar(nullptr);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Every object's events pass here, Qt WebEngine's own items among them, whose classes carry no
    // type information: the object is compared with the windows, never asked what it is (a call
    // on it fails the sanitizer build's dynamic-type check as if it had been destroyed).
    static bool isWindow(const QObject *watched)
    {
        const auto windows = QGuiApplication::allWindows();
        return std::any_of(windows.cbegin(), windows.cend(),
                           [watched](const QWindow *window) { return static_cast<const QObject *>(window) == watched; });
    }
};

void installKeyMonitor()
{
    static SidebarKeyMonitor *monitor = nullptr;
    if (monitor || !QCoreApplication::instance())
        return;
    monitor = new SidebarKeyMonitor;
    monitor->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(monitor);
}

} // namespace

SidebarToggleIconInstaller::SidebarToggleIconInstaller(QQuickItem *parent) : QQuickItem(parent)
{
    installers().append(this);
    installKeyMonitor();
}

SidebarToggleIconInstaller::~SidebarToggleIconInstaller()
{
    installers().removeAll(this);
}

bool SidebarToggleIconInstaller::isHeard() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&SidebarToggleIconInstaller::toggleRequested));
}

void SidebarToggleIconInstaller::toggle()
{
    toggleMainSidebar(window());
}

bool isSidebarShortcut(int key, Qt::KeyboardModifiers modifiers)
{
    return key == Qt::Key_Backslash && modifiers == Qt::ControlModifier;
}

void toggleMainSidebar(QWindow *window)
{
    QList<QWindow *> candidates;
    if (window)
        candidates << window;
    if (QWindow *focus = QGuiApplication::focusWindow())
        candidates << focus;
    candidates << QGuiApplication::topLevelWindows();
    for (QWindow *candidate : candidates) {
        for (const QPointer<SidebarToggleIconInstaller> &installer : installers()) {
            if (installer && installer->window() == candidate && installer->isHeard()) {
                emit installer->toggleRequested();
                return;
            }
        }
    }
}

} // namespace quorvel
