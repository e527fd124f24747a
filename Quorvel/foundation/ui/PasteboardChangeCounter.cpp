/*
 * Adds one to a count on each clipboard dataChanged signal, starting from the first general()
 * call.
 */
#include "Quorvel/foundation/ui/PasteboardChangeCounter.h"

#include <QClipboard>
#include <QGuiApplication>

namespace quorvel {

PasteboardChangeCounter &PasteboardChangeCounter::general()
{
    // Never deleted, so no destructor runs at exit.
    static PasteboardChangeCounter *counter = new PasteboardChangeCounter();
    return *counter;
}

PasteboardChangeCounter::PasteboardChangeCounter()
{
    if (auto *clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, [this] { ++m_changeCount; });
}

} // namespace quorvel
