#pragma once

#include <QObject>
#include <QQmlEngine>

namespace quorvel {

// What the C++ that made a popup or a dialog of its own view asks of it (Qt Quick's popups and
// dialogs have no public C++ header): the view answers each signal at once, by its own member
// (`Connections { target: root.requests; function onOpenRequested() { root.open() } … }`), so
// that the request is done when the emit returns. Main thread only.
class PopupRequests : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the C++ that shows the popup")
public:
    using QObject::QObject;

signals:
    void openRequested();
    void closeRequested();
};

} // namespace quorvel
