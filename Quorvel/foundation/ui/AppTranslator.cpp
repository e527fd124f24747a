#include "Quorvel/foundation/ui/AppTranslator.h"

#include "Quorvel/foundation/ui/LanguageForwardingBundle.h"

namespace quorvel {

QString AppTranslator::translate(const char *, const char *sourceText, const char *, int n) const
{
    if (!sourceText)
        return {};
    const QString key = QString::fromUtf8(sourceText);
    // A count of one takes the table's form for one where it has one (`platform::StringTables`'s
    // "#one" rows, as the C++ formats take them): qsTr("个", "", count) reads "item" in English.
    if (n == 1) {
        const QString one = key + QStringLiteral("#one");
        const QString text = LanguageForwardingBundle::localizedString(one);
        if (text != one)
            return text;
    }
    return LanguageForwardingBundle::localizedString(key);
}

} // namespace quorvel
