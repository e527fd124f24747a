#pragma once

#include "CoreZarnKit/support/AppLanguageBundle.h"

#include <QString>

namespace quorvel {

// A key of the string tables, written in UTF-8, in the interface language of this moment.
inline QString localized(const char *key)
{
    return czk::AppLanguageBundle::localized(QString::fromUtf8(key));
}

} // namespace quorvel
