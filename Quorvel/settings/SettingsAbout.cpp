// The About page: the version, the update check, the version page, the acknowledgements, the
// site's pages and the hidden diagnostics section with its log and environment switches.
#include "Quorvel/settings/SettingsViewModel.h"

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/log/RollingTextLogger.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/update/VersionAboutService.h"
#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/chrome/AcknowledgementsModel.h"
#include "Quorvel/chrome/AppLogs.h"
#include "Quorvel/login/EnvironmentSwitchPanelModel.h"
#include "Quorvel/ui/ErrorText.h"
#include "Quorvel/ui/Workspace.h"
#include "platform/defaults/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>

#ifndef QUORVEL_BUILD_VERSION
#define QUORVEL_BUILD_VERSION ""
#endif

namespace quorvel {

namespace {

// The two player log ids are given to rows here, while the failure log's row comes from the
// environment panel. kFailureLogRow therefore has to equal the id the panel uses, or that row
// loses its reveal button and revealLog() ignores it.
const QString kFailureLogRow = QStringLiteral("failureLog");
const QString kVideoLogRow = QStringLiteral("videoLog");
const QString kAudioLogRow = QStringLiteral("audioLog");

// A player log's row, in the form of the environment panel's rows.
QVariantMap logRow(const QString &id, const QString &title, bool on, const QString &symbolOn, const QString &symbolOff)
{
    // Title and subtitle are translated while the map is built, so a row holds finished text and
    // has to be built again after a language change.
    return {{QStringLiteral("id"), id},
            {QStringLiteral("title"), czk::AppLanguageBundle::localized(title)},
            {QStringLiteral("subtitle"), czk::AppLanguageBundle::localized(on ? QStringLiteral("已开启") : QStringLiteral("已关闭"))},
            {QStringLiteral("symbol"), on ? symbolOn : symbolOff},
            {QStringLiteral("tone"), on ? QStringLiteral("success") : QStringLiteral("tertiary")},
            {QStringLiteral("on"), on}};
}

} // namespace

// Builds the panel on the first call and keeps it, so diagnosticRows(), setDiagnosticSwitch() and
// revealLog() share one instance. It dereferences both the workspace and isReleaseBuild; the
// constructor fills the latter when the caller leaves it out.
EnvironmentSwitchPanelModel &SettingsViewModel::environmentPanel() const
{
    if (!m_environmentPanel)
        m_environmentPanel = std::make_unique<EnvironmentSwitchPanelModel>(m_env, *m_env.workspace(), *m_deps.isReleaseBuild);
    return *m_environmentPanel;
}

QString SettingsViewModel::versionLine() const
{
    // A version or build given in the dependencies wins over the application's own. With version
    // "2.3" and build "45" the line is "版本 2.3 (Build 45)" before translation; with neither a
    // version nor a build it is "版本 1.0.0".
    const QString version = m_deps.version.value_or(QCoreApplication::applicationVersion());
    const QString build = m_deps.build.value_or(QStringLiteral(QUORVEL_BUILD_VERSION));
    const QString shown = version.isEmpty() ? QStringLiteral("1.0.0") : version;
    if (build.isEmpty())
        return czk::AppLanguageBundle::localizedFormat(QStringLiteral("版本 %@"), shown);
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("版本 %@ (Build %@)"), shown, build);
}

void SettingsViewModel::registerLogoTap()
{
    ++m_logoTaps;
    // Taps go on being counted after the reveal, but the flag keeps the signal to a single
    // emission. Nothing here hides the section again.
    if (m_logoTaps >= kLogoTapsToReveal && !m_showEnvSwitch) {
        m_showEnvSwitch = true;
        emit aboutChanged();
    }
}

// The login screen's environment rows and failure log, then the players' two logs; every log
// row has its "打开".
QVariantList SettingsViewModel::diagnosticRows() const
{
    QVariantList rows = environmentPanel().rows();
    rows << logRow(kVideoLogRow, QStringLiteral("视频播放日志"), defaults().boolValue(kPlayerDiagLogKey),
                   QStringLiteral("video.fill"), QStringLiteral("video"));
    rows << logRow(kAudioLogRow, QStringLiteral("音频播放日志"), defaults().boolValue(kAudioDebugLogKey),
                   QStringLiteral("waveform.circle.fill"), QStringLiteral("waveform"));
    // Runs over the panel's rows as well as the two added above. toMap() returns a copy, so the
    // changed map has to be assigned back to the list's element or "reveals" would be lost.
    for (QVariant &row : rows) {
        QVariantMap map = row.toMap();
        const QString id = map.value(QStringLiteral("id")).toString();
        map.insert(QStringLiteral("reveals"), id == kFailureLogRow || id == kVideoLogRow || id == kAudioLogRow);
        row = map;
    }
    return rows;
}

// The client reads its environment flags as it builds each request: the next one goes to the
// chosen environment and the session stays; the next start reads the keys again.
void SettingsViewModel::setDiagnosticSwitch(const QString &id, bool on)
{
    // The player logs are plain preferences that diagnosticRows() reads back, so they are stored
    // here and the rows are announced as changed. Every other id, the failure log's included, goes
    // to the panel.
    if (id == kVideoLogRow || id == kAudioLogRow) {
        defaults().set(id == kVideoLogRow ? kPlayerDiagLogKey : kAudioDebugLogKey, on);
        emit aboutChanged();
        return;
    }
    environmentPanel().setRow(id, on);
}

void SettingsViewModel::revealLog(const QString &id)
{
    // This test has to come before environmentPanel(), which dereferences the workspace when it
    // builds the panel.
    Workspace *workspace = m_env.workspace().get();
    if (!workspace)
        return;
    QString path;
    // The panel reveals its own failure log. For the two player logs only the path is found here,
    // and an unknown id ends the call without opening anything.
    if (id == kFailureLogRow) {
        environmentPanel().revealFailureLog();
        return;
    }
    if (id == kVideoLogRow)
        path = videoDiagnosticLog().filePath();
    else if (id == kAudioLogRow)
        path = audioDiagnosticLog().filePath();
    else
        return;
    revealInFileManager(path, *workspace, m_env.applicationSupportDirectory());
}

void SettingsViewModel::showVersionAbout()
{
    // A second request while the first is still fetching is dropped. runVersionAbout() clears the
    // flag once the fetch has ended, whether it succeeded or failed.
    if (m_loadingVersionAbout)
        return;
    m_loadingVersionAbout = true;
    emit aboutChanged();
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle. The other run… methods are started in the same way.
    runVersionAbout();
}

QCoro::Task<void> SettingsViewModel::runVersionAbout()
{
    // The view model can be destroyed while the coroutine waits. The guarded pointer is tested
    // after the wait, before any member is touched.
    QPointer<SettingsViewModel> self = this;
    beginWork();
    const QString version = m_deps.version.value_or(QCoreApplication::applicationVersion());
    // An application without a version asks as "1.0", whereas versionLine() shows "1.0.0" in that
    // case.
    czk::VersionAboutService service(m_env.apiClient(), version.isEmpty() ? QStringLiteral("1.0") : version,
                                     QStringLiteral("pc"), QStringLiteral("mac_intel"));
    std::optional<QUrl> page;
    // The error text is carried out of the handler because C++ does not allow co_await inside a
    // catch block, and the alert below has to be awaited.
    QString failure;
    try {
        page = co_await service.fetchAboutURL();
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    if (!self)
        co_return;
    // The fetch is closed off before its result is shown. The flag is therefore already clear
    // while the alert is open, and alert() counts its own work.
    m_loadingVersionAbout = false;
    emit aboutChanged();
    endWork();
    if (page) {
        openWebPage(page->toString(), QStringLiteral("版本介绍"));
        co_return;
    }
    // Reached only when no page came back. The failure text is passed verbatim because errorText()
    // has already made it, while the title and button are keys to translate.
    co_await alert({UiText::key(QStringLiteral("版本介绍")), UiText::verbatim(failure), {{UiText::key(QStringLiteral("好")), true}}});
}

QString SettingsViewModel::siteURL(const QString &path) const
{
    // Nothing is put between host and path, so the path has to bring its leading slash. The host
    // is read from the client at each call and follows its current environment.
    return QStringLiteral("https://") + m_env.apiClient().hosts().mainSite + path;
}

void SettingsViewModel::openSitePage(const QString &path, const QString &title)
{
    openWebPage(siteURL(path), title);
}

void SettingsViewModel::openWebPage(const QString &url, const QString &title)
{
    // Strict parsing refuses a malformed address instead of repairing it. An address without a
    // scheme or host, such as "/help", is dropped silently, as is any address when no window
    // opener was supplied.
    const QUrl address(url, QUrl::StrictMode);
    if (!address.isValid() || address.scheme().isEmpty() || address.host().isEmpty() || !m_deps.openWebWindow)
        return;
    // Without a session the page opens with an empty cookie map, so pages can be shown before
    // login too.
    std::map<QString, QString> cookies;
    if (m_env.session())
        cookies = m_env.session()->cookies;
    m_deps.openWebWindow(czk::AppLanguageBundle::localized(title), address, cookies);
}

void SettingsViewModel::checkForUpdate()
{
    if (m_deps.checkForUpdate)
        m_deps.checkForUpdate();
}

void SettingsViewModel::showAcknowledgements()
{
    runAcknowledgements();
}

QCoro::Task<void> SettingsViewModel::runAcknowledgements()
{
    // The model lives in the coroutine's frame and the sheet gets only a pointer to it. Waiting
    // for the sheet keeps the model alive for as long as it is shown; dropping the co_await would
    // destroy it at once.
    AcknowledgementsModel model;
    co_await sheet(QUrl(QStringLiteral("qrc:/Quorvel/chrome/AcknowledgementsView.qml")),
                   {{QStringLiteral("model"), QVariant::fromValue(&model)}});
}

} // namespace quorvel
