#pragma once

#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QStringList>
#include <QWindow>

namespace quorvel::test {

// The names an open window reads by in each language of the interface, chosen in turn while it
// stays open (Simplified Chinese, English, Traditional Chinese; Simplified Chinese again after):
// its title, which the window manager shows, where it is also its name on the accessibility bus;
// else "<title> | on the bus: <name>".
inline QStringList namesInEachLanguage(QWindow &window)
{
    QStringList names;
    for (const char *language : {"zh-Hans", "en", "zh-Hant"}) {
        UiLanguage::shared().setLanguage(QString::fromLatin1(language));
        QCoreApplication::processEvents();
        QAccessibleInterface *frame = QAccessible::queryAccessibleInterface(&window);
        const QString told = frame ? frame->text(QAccessible::Name) : QStringLiteral("(none)");
        names << (told == window.title() ? told : window.title() + QStringLiteral(" | on the bus: ") + told);
    }
    UiLanguage::shared().setLanguage(QStringLiteral("zh-Hans"));
    return names;
}

} // namespace quorvel::test
