#include "Quorvel/shell/app/AppLoginServices.h"

#include "Quorvel/shell/app/AppEnvironment.h"
#include "Quorvel/shell/app/SessionServices.h"

namespace quorvel {

LoginServices loginServices(AppEnvironment &env)
{
    AppEnvironment *program = &env;
    return LoginServices{
        env.screenServices(),
        env.authService(),
        env.savedLoginStore(),
        env.qrLoginService(),
        [program](std::map<QString, QString> cookies, qint64 userId) { program->completeLogin(std::move(cookies), userId); },
        [program] { return program->autoLoginEnabled(); },
        [program](bool enabled) { program->setAutoLoginEnabled(enabled); },
        [program] { return program->sessionServices().takePendingAutoLogin(); },
        [program] { return program->takeSignOutNotice(); },
    };
}

} // namespace quorvel
