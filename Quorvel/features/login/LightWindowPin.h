#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

// Draws the window it is in light, whatever scheme the window was given: for the sheets that
// are always light (the information page, the authorisation sheet), each in a child window of
// its own, and stays light when the window's scheme is set again. `LightWindowPin {}` anywhere
// in the sheet.
class LightWindowPin : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    using QQuickItem::QQuickItem;

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;

private:
    QMetaObject::Connection m_connection;
};

} // namespace quorvel
