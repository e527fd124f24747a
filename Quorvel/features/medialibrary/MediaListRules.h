#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqml.h>

namespace quorvel {

// The rules of the libraries' full lists that their views ask for.
class MediaListRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // The hovered list row after the pointer left `row`: unchanged when another row was entered
    // meanwhile (its enter may come before this leave), else none.
    Q_INVOKABLE static QVariant hoverAfterLeaving(const QVariant &hovered, int row)
    {
        return hovered.isValid() && !hovered.isNull() && hovered.toInt() == row ? QVariant() : hovered;
    }
};

} // namespace quorvel
