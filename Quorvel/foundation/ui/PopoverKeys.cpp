#include "Quorvel/foundation/ui/PopoverKeys.h"

#include "Quorvel/foundation/ui/ItemTypes.h"
#include "Quorvel/foundation/ui/ModalKeys.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace quorvel {

namespace {

QQuickItem *popupItemHolding(QQuickItem *item)
{
    for (QQuickItem *at = item; at; at = at->parentItem()) {
        if (at->inherits("QQuickPopupItem"))
            return at;
    }
    return nullptr;
}

bool isMenu(const QObject *popup)
{
    return popup && popup->inherits("QQuickMenu");
}

// A popover this looks after: not modal, and it takes the keys (a menu of Qt's always does).
bool isPopover(const QQuickItem *popupItem)
{
    const QObject *popup = popupItem ? popupItem->parent() : nullptr;
    return popup && !popup->property("modal").toBool() && (isMenu(popup) || popup->property("focus").toBool());
}

bool holds(const QQuickItem *outer, const QQuickItem *item)
{
    for (; item; item = item->parentItem()) {
        if (item == outer)
            return true;
    }
    return false;
}

bool canTakeKeys(const QQuickItem *item)
{
    return item->isVisible() && item->isEnabled() && (item->activeFocusOnTab() || item->property("currentChoice").toBool());
}

// The controls of the popover that Tab reaches, in the order it reaches them.
QList<QQuickItem *> tabChain(QQuickItem *popupItem)
{
    QList<QQuickItem *> chain;
    QQuickItem *at = popupItem;
    for (int guard = 0; guard < 500; ++guard) {
        at = at->nextItemInFocusChain(true);
        if (!at || at == popupItem || chain.contains(at))
            break;
        if (holds(popupItem, at) && canTakeKeys(at))
            chain << at;
    }
    return chain;
}

// Where the keys go as the popover opens: its current choice, else its first control.
QQuickItem *openingChoice(QQuickItem *popupItem)
{
    QList<QQuickItem *> queue{popupItem};
    while (!queue.isEmpty()) {
        QQuickItem *item = queue.takeFirst();
        if (!item->isVisible())
            continue;
        if (item != popupItem && item->property("currentChoice").toBool() && item->isEnabled())
            return item;
        queue.append(item->childItems());
    }
    const QList<QQuickItem *> chain = tabChain(popupItem);
    return chain.isEmpty() ? nullptr : chain.first();
}

} // namespace

void PopoverKeys::install()
{
    static PopoverKeys *filter = [] {
        auto *made = new PopoverKeys;
        made->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(made);
        return made;
    }();
    Q_UNUSED(filter);
}

bool PopoverKeys::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if (QQuickItem *item = ItemTypes::item(watched))
            noteFocusIn(item, static_cast<QFocusEvent *>(event)->reason());
        return false;
    case QEvent::KeyPress:
        // A key reaches the popover's own item when no control of it took it.
        if (QQuickItem *item = ItemTypes::item(watched); item && item->inherits("QQuickPopupItem") && isPopover(item)
                                                                && !isMenu(item->parent()))
            return walk(item, event);
        return false;
    default:
        return false;
    }
}

void PopoverKeys::noteFocusIn(QQuickItem *item, Qt::FocusReason reason)
{
    QQuickWindow *window = item->window();
    if (!window)
        return;
    QQuickItem *holder = popupItemHolding(item);
    if (!holder) {
        if (item != window->contentItem())
            m_outside.insert(window, {item, reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                                                || reason == Qt::ShortcutFocusReason});
        return;
    }
    if (!isPopover(holder))
        return;
    QObject *popup = holder->parent();
    for (const Taken &taken : std::as_const(m_taken)) {
        if (taken.popup == popup)
            return;
    }
    // It opens: the keys go to its current choice, with the mark, once this change is through.
    if (!isMenu(popup)) {
        QPointer<QQuickItem> guarded(holder);
        QMetaObject::invokeMethod(
            this,
            [guarded] {
                QQuickWindow *shownIn = guarded && guarded->isVisible() ? guarded->window() : nullptr;
                QQuickItem *now = shownIn ? ItemTypes::item(shownIn->activeFocusItem()) : nullptr;
                if (!now || !holds(guarded, now))
                    return;
                QQuickItem *choice = nullptr;
                if (now == guarded.data())
                    choice = openingChoice(guarded);
                // A control of it had them last time, handed back without its mark as the popover
                // opened again: it shows its mark. Whatever else the view put them on keeps them
                // (a panel that takes Return itself, a field).
                else if (now->activeFocusOnTab() && now->metaObject()->indexOfProperty("visualFocus") >= 0
                         && !now->property("visualFocus").toBool())
                    choice = now;
                if (!choice)
                    return;
                choice->forceActiveFocus(Qt::TabFocusReason);
                // One that had the keys already keeps the reason it got them by: the mark shows now.
                if (choice->metaObject()->indexOfProperty("focusReason") >= 0)
                    choice->setProperty("focusReason", int(Qt::TabFocusReason));
            },
            Qt::QueuedConnection);
    }
    Taken taken{popup, window, m_outside.value(window), {}};
    const auto ended = [this, guarded = QPointer<QObject>(popup)] {
        QMetaObject::invokeMethod(this, [this, guarded] { giveKeysBack(guarded); }, Qt::QueuedConnection);
    };
    taken.connections << connect(holder, &QQuickItem::visibleChanged, this,
                                 [holder = QPointer<QQuickItem>(holder), ended] {
                                     if (holder && !holder->isVisible())
                                         ended();
                                 });
    taken.connections << connect(popup, &QObject::destroyed, this, ended);
    m_taken.append(std::move(taken));
}

bool PopoverKeys::walk(QQuickItem *popupItem, QEvent *event)
{
    auto &key = static_cast<QKeyEvent &>(*event);
    if (key.modifiers() & ~Qt::KeypadModifier)
        return false;
    int step = 0;
    switch (key.key()) {
    case Qt::Key_Down:
    case Qt::Key_Right:
        step = 1;
        break;
    case Qt::Key_Up:
    case Qt::Key_Left:
        step = -1;
        break;
    default:
        return false;
    }
    const QList<QQuickItem *> chain = tabChain(popupItem);
    if (chain.isEmpty())
        return false;
    const qsizetype at = chain.indexOf(ItemTypes::item(popupItem->window()->activeFocusItem()));
    const qsizetype next = at < 0 ? (step > 0 ? 0 : chain.size() - 1) : (at + step + chain.size()) % chain.size();
    chain.at(next)->forceActiveFocus(Qt::TabFocusReason);
    key.accept();
    return true;
}

void PopoverKeys::giveKeysBack(QObject *popup)
{
    // `popup` null: every popover gone since.
    for (qsizetype i = 0; i < m_taken.size(); ++i) {
        if (m_taken[i].popup && m_taken[i].popup != popup)
            continue;
        const Taken ended = m_taken.takeAt(i--);
        for (const QMetaObject::Connection &connection : ended.connections)
            disconnect(connection);
        QQuickWindow *window = ended.window;
        QQuickItem *back = ended.before.item;
        if (!window || !back || !back->isVisible() || !back->isEnabled() || back->window() != window)
            continue;
        // A modal popup shown over the control (a sheet its command opened, one that opened
        // meanwhile) has the keys: the control takes none from behind it, where they would go
        // back into the popup on its own item, away from the button it gave them to.
        if (QQuickItem *top = ModalKeys::topModalPopupItem(window); top && !ModalKeys::withinTopModal(top, back))
            continue;
        QQuickItem *now = ItemTypes::item(window->activeFocusItem());
        const bool marked = ended.before.marked;
        if (now == back) {
            // Qt Quick gave them back as a popup's (without the mark): it shows again where the
            // keyboard had brought them.
            if (marked && !back->property("visualFocus").toBool()) {
                back->setFocus(false);
                back->forceActiveFocus(Qt::TabFocusReason);
            }
            continue;
        }
        // Unless what the popover did took the keys elsewhere (a sheet it opened, say).
        const bool untaken = !now || now == window->contentItem() || !now->isVisible() || now->inherits("QQuickPopupItem")
                             || holds(now, back);
        if (untaken)
            back->forceActiveFocus(marked ? Qt::TabFocusReason : Qt::OtherFocusReason);
    }
}

} // namespace quorvel
