/*
 * Keeps one count for the whole process, read and written through the reference.
 */
#include "Quorvel/foundation/ui/ShareReceiveContext.h"

namespace quorvel {

qint64 &ownPasteboardChangeCount()
{
    static qint64 count = -1;
    return count;
}

} // namespace quorvel
