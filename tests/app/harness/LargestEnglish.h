#pragma once

#include "Quorvel/foundation/chrome/AppFontScale.h"
#include "Quorvel/foundation/ui/Colors.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "tests/app/harness/ScreenHarness.h"

namespace quorvel::test {

// The faults of one kind ("past", "cut off") the screen as it stands shows in English at the
// largest text size, in either scheme; the harness goes back to its language, level and scheme.
// English at level 4 is the widest the program's texts get, where a fixed width gives way first.
inline QStringList faultsInLargestEnglish(ScreenHarness &h, const QString &kind, const QStringList &mayElide = {},
                                          const QStringList &dataTexts = {})
{
    const QString language = UiLanguage::shared().code();
    const int level = AppFontScale::shared().level();
    const ColorScheme scheme = Colors::scheme(h.window());
    h.setLanguage(QStringLiteral("en"));
    h.setFontLevel(4);
    QStringList faults;
    for (ColorScheme variant : {ColorScheme::light, ColorScheme::dark}) {
        h.setScheme(variant);
        h.settle();
        faults << h.layoutFaults(mayElide, dataTexts).filter(kind);
    }
    faults.removeDuplicates();
    h.setScheme(scheme);
    h.setFontLevel(level);
    h.setLanguage(language);
    return faults;
}

} // namespace quorvel::test
