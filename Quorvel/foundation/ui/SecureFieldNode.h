#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqml.h>

namespace quorvel {

// What screen readers learn of a masked field: its name, that it takes a password, whether it
// has the keys or is disabled, never its text. Qt 6.4 hands a password field's typed text to
// screen readers, so the field itself is `Accessible.ignored` and this item, laid over it, speaks
// for it; and Qt Quick's own accessible object of an item tells no name at all once the item says
// it is a password field (its `Accessible.name` reads empty), so a screen reader announced the
// field as a nameless "password text". This item's accessible object is the program's
// (`install`): a password text named `name`, described the same (the description a text field's
// placeholder gives). Its view still declares its `Accessible` role, which puts it on the tree.
// Main thread.
//   SecureFieldNode { field: passwordField; name: qsTr("锁定密码"); Accessible.role: … }
class SecureFieldNode : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // The masked TextInput or TextField this item stands for.
    Q_PROPERTY(QQuickItem *field READ field WRITE setField NOTIFY fieldChanged FINAL)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged FINAL)
public:
    explicit SecureFieldNode(QQuickItem *parent = nullptr);

    QQuickItem *field() const { return m_field; }
    void setField(QQuickItem *field);
    QString name() const { return m_name; }
    void setName(const QString &name);

    // Installs the accessible objects of these items once, before anything asks for one; later
    // calls do nothing.
    static void install();

signals:
    void fieldChanged();
    void nameChanged();

private:
    void tellFocus();
    void tellEnabled();

    QPointer<QQuickItem> m_field;
    QString m_name;
    QMetaObject::Connection m_focus;
    QMetaObject::Connection m_enabled;
};

} // namespace quorvel
