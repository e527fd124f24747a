#pragma once

#include <QList>

class QObject;
class QQuickItem;

namespace quorvel {

// What a Qt object is, asked without the sanitizer build's check of its dynamic type. Qt
// WebEngine's own items (the page's surface inside a web view, which takes the keys when the
// page has them) are of classes built without type information: that check cannot tell such an
// object from a destroyed one and ends the process at the first call of ours on it, though the
// object is sound. Code that meets items it did not make (the window's focus, an application-
// wide event filter, a walk over a window's items) asks here first, and so never calls one.
namespace ItemTypes {

// Whether the class of `object` was built with type information (false for null).
bool carriesTypeInformation(const QObject *object);

// `object` as an item code of ours may call: the item itself, or for an item of a class without
// type information the nearest item above it that has (the web view that holds the page); null
// for null and for an object that is no item.
QQuickItem *item(QObject *object);

// The child items of `item` that code of ours may call, in their order: those of a class without
// type information are left out, and with them what lies under them.
QList<QQuickItem *> childItems(const QQuickItem *item);

} // namespace ItemTypes

} // namespace quorvel
