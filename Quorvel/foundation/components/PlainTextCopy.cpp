/*
 * Replaces the clipboard's content with the given text, or does nothing where there is no
 * clipboard.
 */
#include "Quorvel/foundation/components/PlainTextCopy.h"

#include <QClipboard>
#include <QGuiApplication>

namespace quorvel {

void copyPlainText(const QString &text)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(text);
    }
}

} // namespace quorvel
