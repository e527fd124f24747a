/*
 * Decides when the update window shows and gives each showing a new model. The menu, the settings
 * and runAutomaticCheck() all end in setShown(), which holds a request made under the lock until
 * lockDidOpen() repeats it.
 */
#include "Quorvel/shell/mainwindow/AutoUpdatePresenter.h"

#include "Quorvel/features/settings/GeneralPreferences.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/log/LogCaught.h"

namespace quorvel {

AutoUpdatePresenter::AutoUpdatePresenter(UpdateCheckModel::Dependencies model,
                                         std::function<QCoro::Task<std::optional<QString>>()> checkForUpdate,
                                         std::function<bool()> isLocked, QObject *parent)
    : QObject(parent), m_modelDependencies(std::move(model)), m_checkForUpdate(std::move(checkForUpdate)),
      m_isLocked(std::move(isLocked))
{
}

AutoUpdatePresenter::~AutoUpdatePresenter() = default;

void AutoUpdatePresenter::setShown(bool show)
{
    // Recomputed on each call, so hiding also drops a held request.
    m_held = show && m_isLocked && m_isLocked();
    if (m_held)
        return;
    if (!setIfChanged(m_shown, show))
        return;
    m_check.reset();
    // Each presentation checks again with a model of its own.
    if (show)
        m_check.reset(new UpdateCheckModel(m_modelDependencies));
    // Emitted after m_check is replaced, because both properties notify through this signal.
    emit shownChanged();
}

void AutoUpdatePresenter::lockDidOpen()
{
    // The flag is cleared first; setShown() sets it again if the lock still holds.
    if (std::exchange(m_held, false))
        setShown(true);
}

QCoro::Task<void> AutoUpdatePresenter::runAutomaticCheck()
{
    platform::UserDefaults *defaults = m_modelDependencies.defaults;
    const QVariant setting = defaults ? GeneralPreferences::kAutoCheckUpdate.object(*defaults) : QVariant();
    // A stored boolean false stops the check. A missing value or another type counts as on.
    if (setting.typeId() == QMetaType::Bool && !setting.toBool())
        co_return;
    if (!m_checkForUpdate)
        co_return;
    QPointer<AutoUpdatePresenter> self = this;
    std::optional<QString> latest;
    try {
        latest = co_await m_checkForUpdate();
    } catch (...) {
        platform::logCaught("AutoUpdatePresenter：检查更新");
        co_return;
    }
    if (!self || !latest)
        co_return;
    if (defaults && UpdateCheckModel::isSkipped(*defaults, *latest))
        co_return;
    self->setShown(true);
}

} // namespace quorvel
