/*
 * Closes the held descriptor on destruction; a negative one is skipped.
 */
#include "CoreZarnKit/download/DownloadPartWriter.h"

#include <unistd.h>

namespace czk {

DownloadPartWriter::~DownloadPartWriter()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace czk
