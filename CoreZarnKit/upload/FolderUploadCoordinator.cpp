/*
 * Forwards the wait for the slot to the gate behind it.
 */
#include "CoreZarnKit/upload/FolderUploadCoordinator.h"

namespace czk {

QCoro::Task<void> FolderUploadCoordinator::acquire()
{
    co_await m_slot.acquire();
}

} // namespace czk
