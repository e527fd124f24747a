#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqml.h>

namespace quorvel {

// `NativeLineTextField.FocusProxy`: a handle on a line field that its owner makes empty and
// hands to the field, which fills it. It holds the field weakly: empty again once the field
// is gone. `focusField` (`focusWeakView`) gives the field the keyboard focus when it is still
// shown in a window, and does nothing otherwise.
class NativeLineTextFieldFocusProxy : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *field READ field WRITE setField NOTIFY fieldChanged FINAL)

public:
    using QObject::QObject;

    QQuickItem *field() const { return m_field; }
    void setField(QQuickItem *field);

    Q_INVOKABLE void focusField() const;

signals:
    void fieldChanged();

private:
    QPointer<QQuickItem> m_field;
};

} // namespace quorvel
