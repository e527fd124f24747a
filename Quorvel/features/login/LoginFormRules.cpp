/*
 * Stateless checks over the field texts and the busy flag, so a binding is evaluated again when
 * one of its arguments changes.
 */
#include "Quorvel/features/login/LoginFormRules.h"

#include "CoreZarnKit/support/Graphemes.h"

namespace quorvel {

bool LoginFormRules::twoStepVerifyEnabled(const QString &code, bool busy)
{
    return !busy && czk::graphemeCount(code) >= kMinimumCodeLength;
}

bool LoginFormRules::bindSubmitEnabled(const QString &number, const QString &code, bool busy)
{
    return !busy && !number.isEmpty() && czk::graphemeCount(code) >= kMinimumCodeLength;
}

bool LoginFormRules::registerEnabled(const QString &mobile, const QString &code, const QString &password, bool busy)
{
    // A filled number and a code of 4 with a password of 5 stay disabled; a sixth character
    // enables them.
    return !busy && !mobile.isEmpty() && czk::graphemeCount(code) >= kMinimumCodeLength
           && czk::graphemeCount(password) >= kMinimumPasswordLength;
}

} // namespace quorvel
