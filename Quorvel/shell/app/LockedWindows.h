#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class QQuickItem;
class QQuickWindow;
class QWindow;

namespace quorvel {

// What the application lock does to the program's windows other than the one its screen
// covers (the root window, known by its object name): while the lock is closed none of them
// tells anything of the drive, on the screen or on the accessibility bus (which lists only the
// windows shown, WindowAccessibility; a hidden one is emptied all the same, so that it tells
// nothing should it show before the lock takes it).
//
// Each window shown hides, and so does any that shows meanwhile. Each Qt Quick window, shown or
// hidden, is emptied: its title is blanked (a title it takes meanwhile is kept for the unlock)
// and its items leave it for an item of no window, of the window's content size, where they
// keep their state (the page read, the photo shown, a sheet open over them). No sheet opens in
// any window, the covered one included; a window hidden so keeps the sheets it showed. At the
// unlock every window has its items, title and keyboard focus back, those the lock hid show
// again, and the sheets asked for meanwhile open. A window that declares `partOfTransientParent`
// (a page a sheet shows in a window of its own) is held as the window it stands over is: over
// the covered one it shows.
//
// In the covered window the lock's own screen is an item of the window's overlay (known by its
// object name, `coverName`), over the popups and sheets the overlay holds. Those open when the lock
// closes (a dialog, an alert) leave the overlay for an item of no window while it holds, as the
// other windows' items do, and come back at the unlock with the keys they had: drawn under the
// lock's screen, they would stay on the accessibility bus with their titles and buttons. What
// opens in the overlay meanwhile is the lock's own. Main thread.
class LockedWindows : public QObject {
    Q_OBJECT
public:
    LockedWindows(QString coveredWindowName, QString coverName, QObject *parent = nullptr);
    ~LockedWindows() override;

    void setLocked(bool locked);
    bool isLocked() const { return m_locked; }

protected:
    // Under the lock, a Qt Quick window of ours that shows is held once its showing is done.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Held;
    struct Covered;
    bool isCovered(const QWindow *window) const;
    Held *find(const QWindow *window) const;
    void hold(QWindow *window);
    void release(Held &held);
    // The covered window's overlay, all but the lock's screen, goes away, and comes back.
    void holdOverlay(QQuickWindow &window);
    static void releaseOverlay(Covered &covered);
    // The window's items still in it go away, after those gone before.
    static void moveAway(Held &held, QQuickItem &content);
    // The items the lock took from `home` come back to it, stacked in the order they had.
    static void bringBack(const QList<QPointer<QQuickItem>> &items, QQuickItem &away, QQuickItem &home);

    QString m_coveredName;
    QString m_coverName;
    bool m_locked = false;
    // In the order the lock took them.
    std::vector<std::unique_ptr<Held>> m_held;
    std::vector<std::unique_ptr<Covered>> m_covered;
};

} // namespace quorvel
