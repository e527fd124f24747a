#pragma once

#include <QColor>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqml.h>

#include <optional>

#include <QQuickWindow>

namespace quorvel {

// The dark player frame of the main window while the full audio player covers it. While
// `applied`, the window's views draw the frame (background Colors.playerChrome, no title, no
// toolbar row, no sidebar toggle: bindings on `applied`, so restoring is their own), and the
// window's close button closes the player instead of the window (through the window's close
// interceptor). Undone when `active` turns false, when the item moves to another window (the
// new one is styled) and when it goes. Main thread.
class PlayerWindowChrome : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged FINAL)
    Q_PROPERTY(bool applied READ applied NOTIFY appliedChanged FINAL)
public:
    explicit PlayerWindowChrome(QQuickItem *parent = nullptr);
    ~PlayerWindowChrome() override;

    bool active() const { return m_active; }
    void setActive(bool active);
    bool applied() const { return m_window != nullptr; }

signals:
    void activeChanged();
    void appliedChanged();
    // The window's close button was pressed while the chrome was applied.
    void closeRequested();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;

private:
    void update();
    void apply(QQuickWindow *window);
    void restore();

    bool m_active = false;
    // The window styled now, with what it had before.
    QPointer<QQuickWindow> m_window;
};

} // namespace quorvel
