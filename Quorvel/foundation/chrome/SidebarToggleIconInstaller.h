#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqml.h>

class QWindow;

namespace quorvel {

// Where the main window's sidebar is toggled from: the toolbar button, Ctrl+\ and the View
// menu's command all call toggleMainSidebar. Each main window keeps one installer (an invisible
// item) whose window toggles its sidebar on `toggleRequested` (an installer nobody hears is passed
// over); the first installer also installs the key monitor of the application (Ctrl+\ with no
// other modifier toggles; every other key passes). Main thread.
class SidebarToggleIconInstaller : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit SidebarToggleIconInstaller(QQuickItem *parent = nullptr);
    ~SidebarToggleIconInstaller() override;

    // Toggles the sidebar of this installer's window.
    Q_INVOKABLE void toggle();
    // Whether a window's sidebar follows this installer's requests.
    bool isHeard() const;

signals:
    void toggleRequested();
};

// Toggles the sidebar of the first main window among: the given window, the focused window,
// then every window of the application. Nothing without one.
void toggleMainSidebar(QWindow *window);
// Whether the key press is the sidebar shortcut (Ctrl+\ exactly; Caps Lock, Shift, Alt, Meta or
// the keypad flag make it another key).
bool isSidebarShortcut(int key, Qt::KeyboardModifiers modifiers);

} // namespace quorvel
