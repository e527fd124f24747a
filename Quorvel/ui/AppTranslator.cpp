#include "Quorvel/ui/AppTranslator.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"

namespace quorvel {

QString AppTranslator::translate(const char *, const char *sourceText, const char *, int) const
{
    if (!sourceText)
        return {};
    return czk::AppLanguageBundle::localized(QString::fromUtf8(sourceText));
}

} // namespace quorvel
