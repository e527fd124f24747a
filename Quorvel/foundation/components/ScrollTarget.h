#pragma once

namespace quorvel {

// The scrolled list that the file list's scroll memory and marquee auto-scroller work on: the
// list's Flickable in the program (FlickableScrollTarget), a double in tests. Main thread.
class ScrollTarget {
public:
    virtual ~ScrollTarget() = default;
    // The vertical offset of the visible part (the top of the visible document rectangle).
    virtual double offset() const = 0;
    // The height of the visible part.
    virtual double viewportHeight() const = 0;
    // The height of the whole content.
    virtual double contentHeight() const = 0;
    // Scrolls as near to y as the content allows (0 to contentHeight − viewportHeight).
    virtual void scrollTo(double y) = 0;
    // Brings the content's size up to date before a scroll.
    virtual void layout() {}
    // Whether the list is on screen (in a window).
    virtual bool isShown() const { return true; }
};

} // namespace quorvel
