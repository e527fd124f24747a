#pragma once

namespace czk {

// Lets one folder upload prepare its remote folders at a time. Created free, without waiters;
// the queueing of folder uploads comes with the upload engine's own subsystem.
class FolderUploadCoordinator {
public:
    bool isOccupied() const { return m_occupied; }

private:
    bool m_occupied = false;
};

} // namespace czk
