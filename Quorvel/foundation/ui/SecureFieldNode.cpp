#include "Quorvel/foundation/ui/SecureFieldNode.h"

#include "Quorvel/foundation/ui/WindowAccessibility.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QQuickWindow>

#include <utility>

namespace quorvel {

namespace {

// Whether the item is on the accessibility tree, as Qt Quick tells it: its view declared an
// `Accessible` of it, and not `ignored`.
bool onTree(QQuickItem *item)
{
    QObject *attached = WindowAccessibility::attachedAccessible(item);
    return attached && !attached->property("ignored").toBool();
}

class SecureFieldAccessible : public QAccessibleObject {
public:
    explicit SecureFieldAccessible(SecureFieldNode *node) : QAccessibleObject(node) {}

    // The cast holds because the constructor takes nothing but a SecureFieldNode.
    SecureFieldNode *node() const { return static_cast<SecureFieldNode *>(object()); }

    QWindow *window() const override { return node()->window(); }
    // The nearest item above on the tree, as Qt Quick's own objects have it (the window's root
    // item stands for the window).
    QAccessibleInterface *parent() const override
    {
        QQuickWindow *window = node()->window();
        QQuickItem *content = window ? window->contentItem() : nullptr;
        // Items not on the tree are passed over: for a node in a plain Row inside a group with a
        // role, the group is the parent. Without a window `content` is null and matches nothing,
        // so the walk ends at the topmost item.
        for (QQuickItem *above = node()->parentItem(); above; above = above->parentItem()) {
            if (above == content)
                return QAccessible::queryAccessibleInterface(window);
            if (onTree(above))
                return QAccessible::queryAccessibleInterface(above);
        }
        return nullptr;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::EditableText; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.passwordEdit = true;
        state.editable = true;
        state.focusable = true;
        // Focus and enabling are the field's, not this item's. With no field, or one already
        // destroyed, the node reads as neither focused nor disabled.
        const QQuickItem *field = node()->field();
        state.focused = field && field->hasActiveFocus();
        state.disabled = field && !field->isEnabled();
        state.invisible = !shown();
        return state;
    }
    QRect rect() const override
    {
        // This also covers a missing window, so the mapping below can use window() unchecked.
        if (!shown())
            return {};
        const QRectF scene = node()->mapRectToScene(QRectF(0, 0, node()->width(), node()->height()));
        return QRect(node()->window()->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize());
    }
    QString text(QAccessible::Text kind) const override
    {
        // Any other kind, Value among them, gets an empty string, so the typed text has no way out
        // here.
        return kind == QAccessible::Name || kind == QAccessible::Description ? node()->name() : QString();
    }

private:
    bool shown() const
    {
        const QQuickWindow *window = node()->window();
        return window && window->isVisible() && node()->isVisible() && !qFuzzyIsNull(node()->opacity());
    }
};

// Whether the item is listed is its parent's to say (Qt Quick lists the items on the tree): its
// object is asked for as soon as its `Accessible` is made, before that one is the item's.
QAccessibleInterface *secureFieldFactory(const QString &, QObject *object)
{
    auto *node = qobject_cast<SecureFieldNode *>(object);
    return node ? new SecureFieldAccessible(node) : nullptr;
}

} // namespace

SecureFieldNode::SecureFieldNode(QQuickItem *parent) : QQuickItem(parent) {}

void SecureFieldNode::setField(QQuickItem *field)
{
    if (m_field == field)
        return;
    // Otherwise the old field would go on reporting its focus through this node. On the first call
    // both connections are empty and this does nothing.
    disconnect(m_focus);
    disconnect(m_enabled);
    m_field = field;
    if (field) {
        m_focus = connect(field, &QQuickItem::activeFocusChanged, this, &SecureFieldNode::tellFocus);
        m_enabled = connect(field, &QQuickItem::enabledChanged, this, &SecureFieldNode::tellEnabled);
    }
    emit fieldChanged();
}

void SecureFieldNode::setName(const QString &name)
{
    if (m_name == name)
        return;
    // Stored before the events go out, since a reader may ask for the text while handling them;
    // both kinds are sent because text() answers both with the name.
    m_name = name;
    emit nameChanged();
    for (const QAccessible::Event kind : {QAccessible::NameChanged, QAccessible::DescriptionChanged}) {
        QAccessibleEvent event(this, kind);
        QAccessible::updateAccessibility(&event);
    }
}

void SecureFieldNode::tellFocus()
{
    // The set bit says which state changed, not its new value: losing focus sends the same event,
    // and state() gives the value.
    QAccessible::State changed;
    changed.focused = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void SecureFieldNode::tellEnabled()
{
    QAccessible::State changed;
    changed.disabled = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void SecureFieldNode::install()
{
    static bool installed = false;
    // The exchange returns the old value: false on the first call, which goes on to install, and
    // true on later ones.
    if (std::exchange(installed, true))
        return;
    QAccessible::installFactory(&secureFieldFactory);
}

} // namespace quorvel
