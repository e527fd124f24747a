#pragma once

#include "Quorvel/foundation/components/ScrollTarget.h"

#include <memory>

namespace quorvel {

// What the bodies tell the scroll memory and ask of it (FilesScrollMemory answers): the
// offsets the list reports, the back-to-top switch, a new binding of the shown folder, and the
// list's scrolled view.
class FilesScrollState {
public:
    // An offset of the shown folder.
    virtual void recordOffset(double offset) = 0;
    virtual void setShowBackToTop(bool show) = 0;
    // The shown folder, its items or its loading changed.
    virtual void activateScrollMemory() = 0;
    // None until the list appeared.
    virtual const std::shared_ptr<ScrollTarget> &scrollTarget() const = 0;

protected:
    ~FilesScrollState() = default;
};

} // namespace quorvel
