/*
 * Passes QML's question on to weblink and returns its answer.
 */
#include "Quorvel/foundation/ui/WebPages.h"

#include "Quorvel/foundation/webwindow/WebEngineLink.h"

namespace quorvel {

bool WebPages::mayOpen()
{
    return weblink::mayOpenPages();
}

} // namespace quorvel
