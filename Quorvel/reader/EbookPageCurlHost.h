#pragma once

#include <QObject>

namespace quorvel {

// The view that plays the page-curl animation; the reader model holds it weakly and asks it to
// turn pages while the flip page mode is on. Main thread.
class EbookPageCurlHost : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // True while a curl runs.
    virtual bool isCurling() const = 0;
    // Starts an animated curl towards the next or previous page and answers whether it started
    // (false while a curl runs or with no page to curl to); when it did, the host turns the page
    // as the animation ends.
    virtual bool turnPageWithCurl(bool forward) = 0;
    // Ends a running curl at once.
    virtual void completeCurlNow() = 0;
};

} // namespace quorvel
