#pragma once

#include <QObject>
#include <QtQml/qqml.h>

namespace quorvel {

// QML's way to weblink::mayOpenPages(): a view that loads a web view from its own file asks
// first, `if (WebPages.mayOpen()) loader.setSource(…)`. Where pages cannot open (root with
// Chromium's sandbox on) the user is told why and the view stays without its page.
class WebPages : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE static bool mayOpen();
};

} // namespace quorvel
