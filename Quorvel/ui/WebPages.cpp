/*
 * Answers whether pages may open by asking weblink anew each time.
 */
#include "Quorvel/ui/WebPages.h"

#include "Quorvel/webwindow/WebEngineLink.h"

namespace quorvel {

bool WebPages::mayOpen()
{
    return weblink::mayOpenPages();
}

} // namespace quorvel
