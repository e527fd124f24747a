#include "Quorvel/foundation/ui/ModalKeys.h"

#include "Quorvel/foundation/ui/ButtonReturnKey.h"
#include "Quorvel/foundation/ui/EscapeLayers.h"
#include "Quorvel/foundation/ui/ItemTypes.h"
#include "Quorvel/foundation/ui/QuickUi.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace quorvel {

namespace {

// The window's focus as this filter reads it: a web view whose page has the keys stands for the
// page's own item (ItemTypes).
QQuickItem *focusedItem(QQuickWindow *window)
{
    return window ? ItemTypes::item(window->activeFocusItem()) : nullptr;
}

bool isModalPopupItem(const QQuickItem *item)
{
    return item && item->inherits("QQuickPopupItem") && item->parent() && item->parent()->property("modal").toBool();
}

// The popup item that holds `item` (the item itself when it is one); null outside every popup.
QQuickItem *owningPopupItem(QQuickItem *item)
{
    for (QQuickItem *i = item; i; i = i->parentItem()) {
        if (i->inherits("QQuickPopupItem"))
            return i;
    }
    return nullptr;
}

// Where a popup's item stands in its overlay's stacking: by z, then by order (later is above).
std::pair<qreal, qsizetype> stacking(QQuickItem *popupItem)
{
    QQuickItem *overlay = popupItem->parentItem();
    return {popupItem->z(), overlay ? overlay->childItems().indexOf(popupItem) : -1};
}

// A popup's view: a sheet's root item, which may name its default button.
QQuickItem *popupView(QQuickItem *popupItem)
{
    return popupItem && popupItem->parent() ? qvariant_cast<QQuickItem *>(popupItem->parent()->property("contentItem"))
                                            : nullptr;
}

// SheetHost's frames: it gives their keys back itself.
bool isSheetHostFrame(const QObject *popup)
{
    return popup && popup->metaObject()->indexOfProperty("requests") >= 0
           && popup->metaObject()->indexOfProperty("covered") >= 0;
}

// Gives the keys to the default button of `scope`, when nothing inside `scope` but `scope` itself
// (or the view it holds) has them.
void focusDefaultButton(QQuickItem *scope, QQuickItem *view)
{
    QQuickWindow *window = scope ? scope->window() : nullptr;
    if (!window)
        return;
    QQuickItem *focused = focusedItem(window);
    if (focused != scope && (!view || focused != view))
        return;
    if (QQuickItem *button = ModalKeys::defaultButton(scope))
        button->forceActiveFocus(Qt::PopupFocusReason);
}

// Presses a button as Space does (its own click, toggling and all).
void pressButton(QQuickItem *button)
{
    QPointer<QQuickItem> guarded(button);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(guarded, &press);
    if (guarded)
        QCoreApplication::sendEvent(guarded, &release);
}

// Popup.ClosePolicy's flag for Esc.
constexpr int kCloseOnEscape = 0x10;

bool isEscape(const QEvent *event)
{
    const auto *key = static_cast<const QKeyEvent *>(event);
    return key->key() == Qt::Key_Escape && !(key->modifiers() & ~Qt::KeypadModifier);
}

// The popup that Esc closes first, before the sheet under it: one that Esc closes, not modal,
// shown above the top modal popup (or in a sheet's own window) while the keys stay with a control
// of the sheet (a ComboBox keeps them while its list shows, and the sheet's own Esc, or Qt's for
// its frame, would close the sheet instead). Null when there is none.
QObject *popupOverSheet(QQuickItem *focused)
{
    QQuickWindow *window = focused ? focused->window() : nullptr;
    QObject *popup = window ? EscapeLayers::topPopup(window) : nullptr;
    if (!popup || popup->property("modal").toBool() || !(popup->property("closePolicy").toInt() & kCloseOnEscape))
        return nullptr;
    QQuickItem *holder = owningPopupItem(focused);
    if (QQuickItem *top = ModalKeys::topModalPopupItem(window))
        return holder == top ? popup : nullptr;
    auto *sheet = qvariant_cast<QQuickItem *>(window->property("sheet"));
    return !holder && sheet && (sheet == focused || sheet->isAncestorOf(focused)) ? popup : nullptr;
}

} // namespace

void ModalKeys::install()
{
    static ModalKeys *filter = [] {
        auto *made = new ModalKeys;
        made->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(made);
        return made;
    }();
    Q_UNUSED(filter);
}

QQuickItem *ModalKeys::topModalPopupItem(QQuickWindow *window)
{
    QQuickItem *overlay = QuickUi::overlayOf(window);
    if (!overlay)
        return nullptr;
    QQuickItem *top = nullptr;
    const QList<QQuickItem *> popups = overlay->childItems();
    for (QQuickItem *item : popups) {
        if (item->isVisible() && isModalPopupItem(item) && (!top || stacking(item) > stacking(top)))
            top = item;
    }
    return top;
}

bool ModalKeys::withinTopModal(QQuickItem *top, QQuickItem *item)
{
    QQuickItem *holder = owningPopupItem(item);
    return holder && top
           && (holder == top || (holder->parentItem() == top->parentItem() && stacking(holder) > stacking(top)));
}

QQuickItem *ModalKeys::defaultButton(QQuickItem *scope)
{
    if (!scope)
        return nullptr;
    const auto usable = [](QQuickItem *button) { return button && button->isVisible() && button->isEnabled(); };
    // A view that names its default button (or none) is taken at its word.
    QQuickItem *view = scope->inherits("QQuickPopupItem") ? popupView(scope) : scope;
    if (view && view->metaObject()->indexOfProperty("defaultButton") >= 0) {
        auto *named = qvariant_cast<QQuickItem *>(view->property("defaultButton"));
        return usable(named) ? named : nullptr;
    }
    QQuickItem *found = nullptr;
    QList<QQuickItem *> queue{scope};
    while (!queue.isEmpty()) {
        QQuickItem *item = queue.takeFirst();
        if (!item->isVisible())
            continue;
        if (item->inherits("QQuickAbstractButton") && item->property("primary").toBool() && usable(item)) {
            // Two buttons that both look like the default: neither is.
            if (found)
                return nullptr;
            found = item;
            continue;
        }
        queue.append(ItemTypes::childItems(item));
    }
    return found;
}

bool ModalKeys::keysTakenInWindow(QQuickWindow *window)
{
    QQuickItem *now = focusedItem(window);
    return now && now != window->contentItem() && now->isVisible() && !now->inherits("QQuickPopupItem");
}

bool ModalKeys::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if (QQuickItem *item = ItemTypes::item(watched))
            noteFocusIn(item, static_cast<QFocusEvent *>(event)->reason());
        return false;
    case QEvent::ShortcutOverride:
        if (QQuickItem *item = ItemTypes::item(watched)) {
            keepKeysInside(item->window());
            // Esc for a popup over the sheet is a key press for it, at no shortcut, nor at a view
            // around the control that holds the keys.
            if (isEscape(event) && popupOverSheet(focusedItem(item->window()))) {
                event->accept();
                return true;
            }
        }
        return false;
    case QEvent::KeyPress:
        if (auto *window = qobject_cast<QQuickWindow *>(watched)) {
            keepKeysInside(window);
            return false;
        }
        if (QQuickItem *item = ItemTypes::item(watched); item && isEscape(event)) {
            if (QQuickWindow *window = item->window(); window && popupOverSheet(focusedItem(window))) {
                EscapeLayers::closeTopPopup(window);
                event->accept();
                return true;
            }
        }
        return pressDefault(watched, event);
    default:
        return false;
    }
}

void ModalKeys::keepKeysInside(QQuickWindow *window)
{
    QQuickItem *top = topModalPopupItem(window);
    if (!top)
        return;
    // A popup above the top modal one (a menu opened in it) keeps its keys too.
    QQuickItem *focused = focusedItem(window);
    if (withinTopModal(top, focused)) {
        // The popup itself holds them (its default button showed only later): the button takes
        // them for this key.
        if (owningPopupItem(focused) == top)
            focusDefaultButton(top, popupView(top));
        return;
    }
    top->forceActiveFocus(Qt::PopupFocusReason);
    focusDefaultButton(top, popupView(top));
}

bool ModalKeys::pressDefault(QObject *watched, QEvent *event)
{
    auto &key = static_cast<QKeyEvent &>(*event);
    if (!ButtonReturnKey::isReturn(key) || key.isAutoRepeat())
        return false;
    QQuickItem *item = ItemTypes::item(watched);
    QQuickWindow *window = item ? item->window() : nullptr;
    if (!window)
        return false;
    // The key reaches a popup's item or a sheet window's content only when nothing inside took it.
    QQuickItem *scope = nullptr;
    if (isModalPopupItem(item) && item == topModalPopupItem(window))
        scope = item;
    else if (item == window->contentItem() && !topModalPopupItem(window))
        scope = qvariant_cast<QQuickItem *>(window->property("sheet"));
    if (!scope)
        return false;
    if (QQuickItem *focused = focusedItem(window); focused && focused->inherits("QQuickTextInput"))
        return false;
    QQuickItem *button = defaultButton(scope);
    if (!button)
        return false;
    pressButton(button);
    key.accept();
    return true;
}

void ModalKeys::noteFocusIn(QQuickItem *item, Qt::FocusReason reason)
{
    QQuickWindow *window = item->window();
    if (!window)
        return;
    QQuickItem *focused = focusedItem(window);
    if (!focused)
        return;
    QQuickItem *holder = owningPopupItem(focused);
    if (QQuickItem *top = topModalPopupItem(window); top && !withinTopModal(top, focused)) {
        // Something behind the top modal popup took the keys while it shows (a list that takes
        // them on a press, a page that asked for them late): they go back into the popup, as a
        // key would bring them.
        QPointer<QQuickWindow> guarded(window);
        QMetaObject::invokeMethod(
            this,
            [guarded] {
                QQuickItem *shown = guarded ? topModalPopupItem(guarded) : nullptr;
                if (!shown || withinTopModal(shown, focusedItem(guarded)))
                    return;
                // To the popup itself, not to the control of it that had them last (which would
                // show its mark as if the keyboard had brought it there); the next key goes on
                // to the default button.
                if (QQuickItem *held = ItemTypes::item(shown->scopedFocusItem()))
                    held->setFocus(false);
                shown->forceActiveFocus(Qt::PopupFocusReason);
            },
            Qt::QueuedConnection);
        return;
    }
    if (!holder) {
        // The control marks its focus by the reason it came with (it reads the event after this).
        if (focused != window->contentItem())
            m_outside.insert(window, {focused, reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                                                   || reason == Qt::ShortcutFocusReason});
        return;
    }
    if (!isModalPopupItem(holder))
        return;
    QObject *popup = holder->parent();
    // As the popup takes the keys on opening, with nothing inside holding them, its default
    // button takes them, once this focus change is through. Only then: the keys that come back
    // to the popup later (a sheet above it ended) stay where its view puts them.
    const bool opening = !m_seated.contains(holder);
    if (opening) {
        const auto unseat = [this, holder] {
            for (const QMetaObject::Connection &connection : m_seated.take(holder))
                disconnect(connection);
        };
        m_seated.insert(holder, {connect(holder, &QQuickItem::visibleChanged, this,
                                         [holder, unseat] {
                                             if (!holder->isVisible())
                                                 unseat();
                                         }),
                                 connect(holder, &QObject::destroyed, this, unseat)});
    }
    if (opening && (focused == holder || focused == popupView(holder))) {
        QPointer<QQuickItem> scope(holder);
        QMetaObject::invokeMethod(
            this,
            [scope] {
                if (scope)
                    focusDefaultButton(scope, popupView(scope));
            },
            Qt::QueuedConnection);
    }
    if (isSheetHostFrame(popup))
        return;
    for (const Taken &taken : std::as_const(m_taken)) {
        if (taken.popup == popup)
            return;
    }
    Taken taken{popup, window, m_outside.value(window), {}, {}};
    const auto giveBack = [this, popup = QPointer<QObject>(popup)] {
        QMetaObject::invokeMethod(this, [this, popup] { giveKeysBack(popup); }, Qt::QueuedConnection);
    };
    taken.hidden = connect(holder, &QQuickItem::visibleChanged, this, [holder = QPointer<QQuickItem>(holder), giveBack] {
        if (holder && !holder->isVisible())
            giveBack();
    });
    taken.destroyed = connect(popup, &QObject::destroyed, this, giveBack);
    m_taken.append(std::move(taken));
}

void ModalKeys::giveKeysBack(const QPointer<QObject> &popup)
{
    // `popup` null: every popup gone since.
    for (qsizetype i = 0; i < m_taken.size(); ++i) {
        if (m_taken[i].popup && m_taken[i].popup != popup)
            continue;
        const Taken ended = m_taken.takeAt(i--);
        disconnect(ended.hidden);
        disconnect(ended.destroyed);
        QQuickWindow *window = ended.window;
        QQuickItem *back = ended.before.item;
        if (!window || !back || !back->isVisible() || !back->isEnabled() || back->window() != window
            || topModalPopupItem(window))
            continue;
        // Unless the keys went elsewhere meanwhile. Qt Quick may have handed them back already,
        // as a popup's (without the focus mark): the mark shows again where the keyboard had
        // brought them.
        QQuickItem *now = focusedItem(window);
        if (now == back) {
            if (ended.before.marked && back->metaObject()->indexOfProperty("focusReason") >= 0)
                back->setProperty("focusReason", int(Qt::TabFocusReason));
            continue;
        }
        if (keysTakenInWindow(window))
            continue;
        back->forceActiveFocus(ended.before.marked ? Qt::TabFocusReason : Qt::OtherFocusReason);
    }
}

} // namespace quorvel
