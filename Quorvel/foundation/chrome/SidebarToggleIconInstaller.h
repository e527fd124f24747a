#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqml.h>

class QWindow;

namespace quorvel {

// Where the main window's sidebar is toggled from: the toolbar button, Ctrl+\ and the View
// menu's command all call toggleMainSidebar. Each main window keeps one installer (an invisible
// item) whose `target` has `toggleSidebar()`; the first installer also installs the key monitor
// of the application (Ctrl+\ with no other modifier toggles; every other key passes). Main
// thread.
class SidebarToggleIconInstaller : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *target READ target WRITE setTarget NOTIFY targetChanged FINAL)
public:
    explicit SidebarToggleIconInstaller(QQuickItem *parent = nullptr);
    ~SidebarToggleIconInstaller() override;

    QObject *target() const { return m_target; }
    void setTarget(QObject *target);

    // Toggles the sidebar of this installer's window.
    Q_INVOKABLE void toggle();

signals:
    void targetChanged();

private:
    QPointer<QObject> m_target;
};

// Toggles the sidebar of the first main window among: the given window, the focused window,
// then every window of the application. Nothing without one.
void toggleMainSidebar(QWindow *window);
// Whether the key press is the sidebar shortcut (Ctrl+\ exactly; Caps Lock, Shift, Alt, Meta or
// the keypad flag make it another key).
bool isSidebarShortcut(int key, Qt::KeyboardModifiers modifiers);

} // namespace quorvel
