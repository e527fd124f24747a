#pragma once

#include "Quorvel/features/purchase/PurchaseTabTheme.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

class QJSEngine;
class QQmlEngine;

namespace quorvel {

// The purchase views' colours and the banner's headline, for QML: the singleton PurchaseStyle.
class PurchaseStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static PurchaseStyle *create(QQmlEngine *, QJSEngine *) { return new PurchaseStyle; }

    // The purchase colours in a window's scheme (`Colors.scheme`).
    Q_INVOKABLE static quorvel::PurchaseColors colors(int scheme);
    // The banner's headline as styled text: the keyword in its colour, then the rest of the line;
    // both escaped, so no text becomes markup.
    Q_INVOKABLE static QString headline(const QColor &keywordColor, const QString &keyword, const QString &rest);
};

} // namespace quorvel
