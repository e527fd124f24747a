#include "Quorvel/foundation/ui/AppTranslator.h"

#include "Quorvel/foundation/ui/LanguageForwardingBundle.h"

namespace quorvel {

QString AppTranslator::translate(const char *, const char *sourceText, const char *, int) const
{
    if (!sourceText)
        return {};
    return LanguageForwardingBundle::localizedString(QString::fromUtf8(sourceText));
}

} // namespace quorvel
