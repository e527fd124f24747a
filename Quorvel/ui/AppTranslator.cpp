/*
 * Looks texts up by source text alone; context, disambiguation and the number play no part.
 */
#include "Quorvel/ui/AppTranslator.h"

#include "Quorvel/ui/LanguageForwardingBundle.h"

namespace quorvel {

QString AppTranslator::translate(const char *, const char *sourceText, const char *, int) const
{
    if (!sourceText)
        return {};
    return LanguageForwardingBundle::localizedString(QString::fromUtf8(sourceText));
}

} // namespace quorvel
