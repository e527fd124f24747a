#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

// When the submit buttons of the two-step, binding and registration forms are enabled. Lengths
// are counted in characters as the user sees them (grapheme clusters), blanks included, the way
// the login view model checks them again on submit. QML: `LoginFormRules.registerEnabled(…)`.
class LoginFormRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static constexpr int kMinimumCodeLength = 4;
    static constexpr int kMinimumPasswordLength = 6;

    // "验证并登录": a code of 4 characters or more, the model not busy.
    Q_INVOKABLE static bool twoStepVerifyEnabled(const QString &code, bool busy);
    // "绑 定": a number (any) and a code of 4 or more, the model not busy.
    Q_INVOKABLE static bool bindSubmitEnabled(const QString &number, const QString &code, bool busy);
    // "注 册": a number (any), a code of 4 or more and a password of 6 or more, not busy.
    Q_INVOKABLE static bool registerEnabled(const QString &mobile, const QString &code, const QString &password,
                                            bool busy);
};

} // namespace quorvel
