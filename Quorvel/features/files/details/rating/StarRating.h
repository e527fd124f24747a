#pragma once

#include <QObject>
#include <QtQml/qqml.h>

namespace quorvel {

// The rules of the star rating control (`StarRatingControl.qml`). Pure; main thread.
class StarRating : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    // What a click on star `star` (1…5) sets: 0 (cleared) on the star of the current score.
    Q_INVOKABLE static int chosen(int star, int score) { return star == score ? 0 : star; }
    // The value shown: the star under the pointer (0: none), else the score.
    Q_INVOKABLE static int shown(int hover, int score) { return hover > 0 ? hover : score; }
};

} // namespace quorvel
