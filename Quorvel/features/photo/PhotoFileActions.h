#pragma once

#include <functional>

namespace quorvel {

class PhotoViewerModel;
struct PhotoViewerServices;

// What the toolbar does to the shown photo's file: star or unstar it (one change at a time),
// delete it through the file pane, download it (a shared folder's through its own address).
// None stars or deletes in a shared folder. Main thread.
class PhotoFileActions {
public:
    PhotoFileActions(PhotoViewerModel &viewer, PhotoViewerServices &services) : m_viewer(viewer), m_services(services) {}

    void toggleStar();
    // The photo leaves the viewer only when the pane took the delete; `onEmpty` runs when none
    // is left. Whether it left.
    bool deleteCurrent(std::function<void()> onEmpty);
    void downloadCurrent();

private:
    PhotoViewerModel &m_viewer;
    PhotoViewerServices &m_services;
    bool m_starInFlight = false;
};

} // namespace quorvel
