#pragma once

#include "Quorvel/foundation/ui/ScreenServices.h"

#include <QObject>

#include <optional>

namespace quorvel {

// An object that hands out the screens' services, so that a model QML makes can be configured
// from what its view was given (a file list, the environment): `qobject_cast` finds it on the
// object. Main thread.
class ScreenServicesSource {
public:
    // Nothing while the object has no services to give (a file list made without them).
    virtual std::optional<ScreenServices> servicesForScreens() const = 0;

protected:
    ~ScreenServicesSource() = default;
};

} // namespace quorvel

#define QuorvelScreenServicesSource_iid "quorvel.ScreenServicesSource"
Q_DECLARE_INTERFACE(quorvel::ScreenServicesSource, QuorvelScreenServicesSource_iid)
