#pragma once

#include <QObject>
#include <QPointF>
#include <QtQml/qqml.h>

namespace quorvel {

// The view that plays the page-curl animation; the reader model holds it weakly and asks it to
// turn pages while the flip page mode is on. Main thread.
class EbookPageCurlHost : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
public:
    using QObject::QObject;

    // True while a curl runs.
    virtual bool isCurling() const = 0;
    // Starts a curl that a gesture drives, grabbed at a point of the window; false when it
    // cannot start (a curl runs, no page that way, no picture of the pages).
    virtual bool beginCurl(bool forward, QPointF at) = 0;
    // Moves the gesture's curl to a progress of 0...1.
    virtual void updateCurl(double progress) = 0;
    // Lets the gesture's curl run to its end and turn the page (commit), or fall back.
    virtual void endCurl(bool commit) = 0;
    // Starts an animated curl towards the next or previous page and answers whether it started
    // (false while a curl runs or with no page to curl to); when it did, the host turns the page
    // as the animation ends.
    virtual bool turnPageWithCurl(bool forward) = 0;
    // Ends a running curl at once.
    virtual void completeCurlNow() = 0;
};

} // namespace quorvel
