/*
 * Builds the settings screen and serves as the host its four page parts call back into. The
 * constructor fills in absent dependencies and then creates the parts, which reach services,
 * sheets and alerts through the SettingsHost interface. Work in progress is a shared counter that
 * sheets, alerts and the parts raise and lower in pairs. Destruction cancels the lifetime token
 * handed to each wait, and coroutines check that the model still exists before touching it again.
 */
#include "Quorvel/features/settings/SettingsViewModel.h"

#include "Quorvel/foundation/chrome/AppFontScale.h"
#include "Quorvel/foundation/components/FontSizePickerModel.h"
#include "Quorvel/foundation/components/filelist/FileListPreferences.h"
#include "Quorvel/foundation/components/EnvironmentSwitchPanelModel.h"
#include "Quorvel/features/settings/LoginItem.h"
#include "Quorvel/foundation/ui/LanguageChoice.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/AppEvents.h"

#include <QCoreApplication>
#include <QQuickWindow>

namespace quorvel {

// The token comes from m_services, not from the moved-from parameter; this needs m_services
// declared before m_lifetime.
SettingsViewModel::SettingsViewModel(SettingsServices services, Dependencies dependencies, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_deps(std::move(dependencies)),
      m_lifetime(m_services.screen.lifetime.child())
{
    // A callable returning null lets callers invoke it without testing the function, but they must
    // test its result.
    if (!m_deps.associations)
        m_deps.associations = [] { return static_cast<FileAssociations *>(nullptr); };
    if (!m_deps.loginItem)
        m_deps.loginItem = std::make_shared<XdgAutostartEntry>(XdgAutostartEntry::userConfigHome(),
                                                               QCoreApplication::applicationFilePath());
    if (!m_deps.notificationSettings)
        m_deps.notificationSettings = std::make_shared<DesktopNotificationSettings>();
    if (!m_deps.startProgram)
        m_deps.startProgram = startDetachedProgram;
    if (!m_deps.currentDesktop)
        m_deps.currentDesktop = QString::fromLocal8Bit(qgetenv("XDG_CURRENT_DESKTOP"));
    if (!m_deps.cacheFolders)
        m_deps.cacheFolders = CacheFolders::standard();
    if (!m_deps.isReleaseBuild)
        m_deps.isReleaseBuild = false;

    // SettingsHost is a private base, so the conversion has to happen here; make_unique could not
    // do it from *this.
    SettingsHost &host = *this;
    m_general = std::make_unique<SettingsGeneral>(host);
    m_transfer = std::make_unique<SettingsTransfer>(host);
    m_notifySecurity = std::make_unique<SettingsNotifySecurity>(host);
    m_about = std::make_unique<SettingsAbout>(host);
    connect(m_deps.localization, &LanguageChoice::languageChanged, m_about.get(), &SettingsAbout::languageDidChange);
}

SettingsViewModel::~SettingsViewModel()
{
    // Cancelled in the body, while the parts and other members still exist.
    m_lifetime.cancel();
}

void SettingsViewModel::setView(QQuickItem *view)
{
    if (setIfChanged(m_view, view))
        emit viewChanged();
}

void SettingsViewModel::selectPanel(const QString &raw)
{
    const auto category = settingsCategoryFromRaw(raw);
    if (!category || *category == m_panel)
        return;
    m_panel = *category;
    emit panelChanged();
}

QVariantList SettingsViewModel::categories() const
{
    QVariantList rows;
    for (const SettingsCategory category : kAllSettingsCategories) {
        rows << QVariantMap{{QStringLiteral("raw"), quorvel::toRaw(category)},
                            {QStringLiteral("title"), title(category)},
                            {QStringLiteral("icon"), iconAsset(category)}};
    }
    return rows;
}

void SettingsViewModel::shown()
{
    m_transfer->applyTransferPreferences();
    m_general->readLaunchAtLogin();
}

bool SettingsViewModel::isIdle() const
{
    return m_running == 0;
}

void SettingsViewModel::beginWork()
{
    // A count, not a flag, since work overlaps: with a chooser and an alert open it is 2, and
    // closing one leaves 1, still busy.
    ++m_running;
}

void SettingsViewModel::endWork()
{
    --m_running;
    // Emitted after the decrement, so a listener that asks isIdle gets the new state.
    emit presentationChanged();
}

// ---- sheets and alerts

QCoro::Task<std::optional<int>> SettingsViewModel::alert(Alert alert, SheetHost::Over over)
{
    QPointer<SettingsViewModel> self = this;
    beginWork();
    std::optional<int> answer;
    // With neither a presenter nor a window, the answer stays empty and the work ends at once.
    if (m_deps.presentAlert) {
        answer = co_await m_deps.presentAlert(std::move(alert), over);
    } else if (m_view && m_view->window()) {
        // beginWork emits nothing, so the start is announced here and the end by endWork.
        emit presentationChanged();
        answer = co_await presentAlert(*SheetHost::of(m_view->window()), std::move(alert), m_lifetime, over);
    }
    if (self)
        endWork();
    co_return answer;
}

QCoro::Task<std::optional<QVariant>> SettingsViewModel::sheet(QUrl url, QVariantMap properties, SheetHost::Over over)
{
    QPointer<SettingsViewModel> self = this;
    beginWork();
    std::optional<QVariant> answer;
    if (m_deps.presentSheet) {
        answer = co_await m_deps.presentSheet(std::move(url), std::move(properties), over);
    } else if (m_view && m_view->window()) {
        emit presentationChanged();
        answer = co_await SheetHost::of(m_view->window())
                     ->present(std::move(url), std::move(properties), m_lifetime, SheetHost::Presentation::automatic, over);
    }
    // If the model went during the wait, only the local answer is still used.
    if (self)
        endWork();
    co_return answer;
}

} // namespace quorvel
