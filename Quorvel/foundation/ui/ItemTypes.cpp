#include "Quorvel/foundation/ui/ItemTypes.h"

#include <QQuickItem>

namespace quorvel::ItemTypes {

// Both functions read an object that may be of a class without type information, which is the
// one thing the sanitizer build's dynamic-type check refuses; AddressSanitizer still checks
// every read. They call only what is compiled outside the headers (a virtual call, Qt's own
// functions): the body of an inline member of Qt's headers is compiled with the check, whoever
// calls it.
__attribute__((no_sanitize("vptr"))) bool carriesTypeInformation(const QObject *object)
{
    if (!object)
        return false;
    // The Itanium C++ ABI, which the compilers of this platform follow, keeps the address of a
    // class's type information in the word before the address its objects' virtual-table
    // pointer holds (for every virtual table of the object, so for its QObject part too); a
    // class compiled without type information (-fno-rtti) has zero there. That word is what the
    // sanitizer's check reads.
    const void *const *table = *reinterpret_cast<const void *const *const *>(object);
    return table[-1] != nullptr;
}

__attribute__((no_sanitize("vptr"))) QQuickItem *item(QObject *object)
{
    if (!object || !object->metaObject()->inherits(&QQuickItem::staticMetaObject))
        return nullptr;
    auto *found = static_cast<QQuickItem *>(object);
    while (found && !carriesTypeInformation(found))
        found = found->parentItem();
    return found;
}

QList<QQuickItem *> childItems(const QQuickItem *item)
{
    QList<QQuickItem *> children = item ? item->childItems() : QList<QQuickItem *>();
    children.removeIf([](const QQuickItem *child) { return !carriesTypeInformation(child); });
    return children;
}

} // namespace quorvel::ItemTypes
