#include "Quorvel/shell/app/AppSettingsServices.h"

#include "Quorvel/shell/app/AppEnvironment.h"
#include "Quorvel/features/transfers/FloatingUploadBallController.h"
#include "Quorvel/features/transfers/ShutdownScheduler.h"

namespace quorvel {

SettingsServices settingsServices(AppEnvironment &env)
{
    AppEnvironment *program = &env;
    return SettingsServices{
        .screen = env.screenServices(),
        .downloadEngine = env.downloadEngine(),
        .uploadEngine = env.uploadEngine(),
        .hasSavedLoginForSession = [program] { return program->hasSavedLoginForSession(); },
        .applyLanguageCookie = [program](const QString &languageCode) { program->applyLanguageCookie(languageCode); },
        .downloadDirectory = [program] { return program->downloadDirectory(); },
        .hasChosenDownloadDirectory = [program] { return program->downloadDirAccess().has_value(); },
        .setDownloadDirectory = [program](const QString &path) { program->setDownloadDirectory(path); },
        .resetDownloadDirectory = [program] { program->resetDownloadDirectory(); },
        .onDownloadDirectoryChange = [program](QObject *context, std::function<void()> changed) {
            return QObject::connect(program, &AppEnvironment::downloadDirectoryChanged, context, std::move(changed));
        },
        .restoreFloatingBall =
            [program](FloatingBallDisplayMode mode) {
                FloatingUploadBallController &ball = program->floatingUploadBall();
                ball.setMode(mode);
                ball.configureDragMonitor();
                ball.updateVisibility();
            },
        .applyFloatingBallMode = [program](FloatingBallDisplayMode mode) { program->floatingUploadBall().applyMode(mode); },
        .reevaluateShutdown = [program](bool once, bool always) { program->shutdownScheduler().reevaluate(once, always); },
        .probeShutdown =
            [program](const QString &description, std::function<void(std::optional<Alert> refusal)> answered) {
                program->shutdownScheduler().runSystemRequest(
                    ShutdownScheduler::SystemRequest::probe, description,
                    [answered = std::move(answered)](const SystemRequestOutcome &outcome) {
                        answered(outcome.made && outcome.ok ? std::nullopt
                                                            : std::optional(ShutdownScheduler::refusalAlert(outcome)));
                    });
            },
        .environmentSwitch = env.environmentSwitchServices(),
        .workspace = env.workspace(),
        .applicationSupportDirectory = env.applicationSupportDirectory(),
    };
}

} // namespace quorvel
