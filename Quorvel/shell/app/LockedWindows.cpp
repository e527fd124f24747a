#include "Quorvel/shell/app/LockedWindows.h"

#include "Quorvel/foundation/ui/ItemTypes.h"
#include "Quorvel/foundation/ui/SheetHost.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

namespace quorvel {

namespace {

// The property a window declares true when it only draws a part of its transient parent.
constexpr const char *kPartOfTransientParent = "partOfTransientParent";

} // namespace

struct LockedWindows::Held {
    QPointer<QWindow> window;
    // The lock hid it: it shows again at the unlock.
    bool hidden = false;
    // A Qt Quick window's sheets, held from before it hid (a hidden window's host ends its
    // sheets otherwise).
    QPointer<SheetHost> sheets;
    // A Qt Quick window's title and items while they are away, in the order they had in it.
    QString title;
    std::unique_ptr<QQuickItem> away;
    QList<QPointer<QQuickItem>> items;
    // What had the keyboard in it.
    QPointer<QQuickItem> focus;
    QMetaObject::Connection titleWatch;
    QMetaObject::Connection contentWatch;
    bool moving = false;
};

struct LockedWindows::Covered {
    QPointer<QQuickWindow> window;
    QPointer<QQuickItem> overlay;
    std::unique_ptr<QQuickItem> away;
    // In the order they had in the overlay.
    QList<QPointer<QQuickItem>> items;
    // What had the keyboard, when it was in one of them.
    QPointer<QQuickItem> focus;
};

LockedWindows::LockedWindows(QString coveredWindowName, QString coverName, QObject *parent)
    : QObject(parent), m_coveredName(std::move(coveredWindowName)), m_coverName(std::move(coverName))
{
}

LockedWindows::~LockedWindows()
{
    if (auto *app = QCoreApplication::instance(); app && m_locked)
        app->removeEventFilter(this);
}

bool LockedWindows::isCovered(const QWindow *window) const
{
    // A window that is part of the one it stands over (a sheet's web page in a window of its own)
    // goes as that one does: over the lock's own screen it shows.
    for (int depth = 0; window && depth < 8; ++depth) {
        if (window->objectName() == m_coveredName)
            return true;
        if (!window->property(kPartOfTransientParent).toBool())
            return false;
        window = window->transientParent();
    }
    return false;
}

void LockedWindows::setLocked(bool locked)
{
    if (m_locked == locked)
        return;
    m_locked = locked;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (auto *quick = qobject_cast<QQuickWindow *>(window); quick && isCovered(window)) {
            SheetHost::of(quick)->setHeld(locked);
            if (locked && quick->objectName() == m_coveredName)
                holdOverlay(*quick);
        }
    }
    if (!locked) {
        QCoreApplication::instance()->removeEventFilter(this);
        for (const std::unique_ptr<Covered> &covered : std::exchange(m_covered, {}))
            releaseOverlay(*covered);
        for (const std::unique_ptr<Held> &held : std::exchange(m_held, {}))
            release(*held);
        return;
    }
    QCoreApplication::instance()->installEventFilter(this);
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        // Hidden windows that are no Qt Quick window (an offscreen surface's) hold nothing.
        if (!isCovered(window) && (window->isVisible() || qobject_cast<QQuickWindow *>(window)))
            hold(window);
    }
}

LockedWindows::Held *LockedWindows::find(const QWindow *window) const
{
    if (!window)
        return nullptr;
    const auto found = std::find_if(m_held.begin(), m_held.end(),
                                    [window](const std::unique_ptr<Held> &held) { return held->window == window; });
    return found != m_held.end() ? found->get() : nullptr;
}

void LockedWindows::hold(QWindow *window)
{
    Held *held = find(window);
    auto *quick = qobject_cast<QQuickWindow *>(window);
    if (!held) {
        held = m_held.emplace_back(std::make_unique<Held>()).get();
        held->window = window;
        if (quick) {
            held->focus = ItemTypes::item(quick->activeFocusItem());
            held->sheets = quick->findChild<SheetHost *>(QString(), Qt::FindDirectChildrenOnly);
            if (held->sheets)
                held->sheets->setHeld(true);
        }
    }
    if (window->isVisible()) {
        held->hidden = true;
        window->hide();
    }
    // A window that closes itself when hidden may be gone.
    if (!held->window || !quick || held->away)
        return;
    held->title = quick->title();
    quick->setTitle(QString());
    held->titleWatch = connect(quick, &QWindow::windowTitleChanged, this, [held](const QString &title) {
        if (title.isEmpty() || !held->window)
            return;
        held->title = title;
        held->window->setTitle(QString());
    });
    QQuickItem *content = quick->contentItem();
    held->away = std::make_unique<QQuickItem>();
    // Items that fill their parent keep their size, and what is laid out in them its layout.
    held->away->setSize(content->size());
    moveAway(*held, *content);
    // Items that come meanwhile (a popup's layer made at its first opening) go away too, once
    // they have settled in it.
    held->contentWatch = connect(
        content, &QQuickItem::childrenChanged, this,
        [this, window = QPointer<QQuickWindow>(quick)] {
            // A turn later the window may be given back, or gone.
            Held *held = find(window);
            if (held && held->away)
                moveAway(*held, *window->contentItem());
        },
        Qt::QueuedConnection);
}

void LockedWindows::moveAway(Held &held, QQuickItem &content)
{
    if (held.moving)
        return;
    held.moving = true;
    const QList<QQuickItem *> children = content.childItems();
    for (QQuickItem *child : children) {
        if (child->parentItem() != &content)
            continue;
        held.items << child;
        child->setParentItem(held.away.get());
    }
    held.moving = false;
}

void LockedWindows::bringBack(const QList<QPointer<QQuickItem>> &items, QQuickItem &away, QQuickItem &home)
{
    // Qt Quick may have put some back already: a popup whose parent item comes back to the window
    // (the root window's views return from where the lock kept them) has its item put in the
    // overlay at once, ahead of its dimmer, which would then be drawn over it. So each one of them
    // is stacked after the one before it, as they were, whoever brought it back. One that closed
    // or went elsewhere meanwhile (a popup's item leaves the overlay as it closes) is left alone.
    QQuickItem *previous = nullptr;
    for (const QPointer<QQuickItem> &item : items) {
        if (!item)
            continue;
        if (item->parentItem() == &away)
            item->setParentItem(&home);
        if (item->parentItem() != &home)
            continue;
        if (previous)
            item->stackAfter(previous);
        previous = item;
    }
}

void LockedWindows::release(Held &held)
{
    disconnect(held.titleWatch);
    disconnect(held.contentWatch);
    QWindow *window = held.window;
    if (!window)
        return;
    if (auto *quick = qobject_cast<QQuickWindow *>(window); quick && held.away) {
        bringBack(held.items, *held.away, *quick->contentItem());
        held.away.reset();
        quick->setTitle(held.title);
    }
    if (held.hidden)
        window->show();
    if (held.focus && held.focus->window() == window)
        held.focus->forceActiveFocus();
    if (held.sheets)
        held.sheets->setHeld(false);
}

void LockedWindows::holdOverlay(QQuickWindow &window)
{
    if (m_coverName.isEmpty())
        return;
    QQuickItem *cover = nullptr;
    QList<QQuickItem *> queue{window.contentItem()};
    while (!queue.isEmpty() && !cover) {
        QQuickItem *item = queue.takeFirst();
        if (item->objectName() == m_coverName)
            cover = item;
        queue.append(ItemTypes::childItems(item));
    }
    QQuickItem *overlay = cover ? cover->parentItem() : nullptr;
    if (!overlay)
        return;
    auto covered = std::make_unique<Covered>();
    covered->window = &window;
    covered->overlay = overlay;
    covered->away = std::make_unique<QQuickItem>();
    covered->away->setSize(overlay->size());
    QQuickItem *focused = ItemTypes::item(window.activeFocusItem());
    const QList<QQuickItem *> children = ItemTypes::childItems(overlay);
    for (QQuickItem *child : children) {
        if (child == cover)
            continue;
        if (focused && (child == focused || child->isAncestorOf(focused)))
            covered->focus = focused;
        covered->items << child;
        child->setParentItem(covered->away.get());
    }
    m_covered.push_back(std::move(covered));
}

void LockedWindows::releaseOverlay(Covered &covered)
{
    if (!covered.window || !covered.overlay)
        return;
    bringBack(covered.items, *covered.away, *covered.overlay);
    covered.away.reset();
    if (covered.focus && covered.focus->window() == covered.window)
        covered.focus->forceActiveFocus();
}

bool LockedWindows::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && m_locked) {
        // Only our own Qt Quick windows: the tray's menu stays usable. The window is held once
        // its showing has finished, never from inside it.
        auto *window = qobject_cast<QQuickWindow *>(watched);
        if (window && !isCovered(window)) {
            QPointer<QWindow> shown = window;
            QMetaObject::invokeMethod(
                this,
                [this, shown] {
                    if (shown && m_locked)
                        hold(shown);
                },
                Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quorvel
