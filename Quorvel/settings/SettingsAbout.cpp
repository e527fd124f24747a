// The About page: the version, the update check, the version page, the acknowledgements, the
// site's pages and the hidden diagnostics section with its log and environment switches.
#include "Quorvel/settings/SettingsViewModel.h"

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/log/RollingTextLogger.h"
#include "CoreZarnKit/transfer/TransferFailureLogger.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/update/VersionAboutService.h"
#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/app/Workspace.h"
#include "Quorvel/chrome/AcknowledgementsModel.h"
#include "Quorvel/chrome/AppLogs.h"
#include "platform/defaults/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>

#ifndef QUORVEL_BUILD_VERSION
#define QUORVEL_BUILD_VERSION ""
#endif

namespace quorvel {

namespace {

const QString kFailureLogRow = QStringLiteral("failureLog");
const QString kVideoLogRow = QStringLiteral("videoLog");
const QString kAudioLogRow = QStringLiteral("audioLog");
const QString kGrayRow = QStringLiteral("gray");
const QString kEczarnRow = QStringLiteral("eczarn");
const QString kIntranetRow = QStringLiteral("intranet");

QVariantMap row(const QString &id, const QString &title, bool on, const QString &symbolOn, const QString &symbolOff,
                const QString &toneOn, const QString &toneOff, const QString &subtitleOn, const QString &subtitleOff,
                bool reveals)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("title"), title},
            {QStringLiteral("subtitle"), on ? subtitleOn : subtitleOff},
            {QStringLiteral("symbol"), on ? symbolOn : symbolOff},
            {QStringLiteral("tone"), on ? toneOn : toneOff},
            {QStringLiteral("on"), on},
            {QStringLiteral("reveals"), reveals}};
}

} // namespace

QString SettingsViewModel::versionLine() const
{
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
    if (m_logoTaps >= kLogoTapsToReveal && !m_showEnvSwitch) {
        m_showEnvSwitch = true;
        emit aboutChanged();
    }
}

QVariantList SettingsViewModel::diagnosticRows() const
{
    const QString on = QStringLiteral("已开启");
    const QString off = QStringLiteral("已关闭");
    const QString green = QStringLiteral("green");
    const QString orange = QStringLiteral("orange");
    const QString tertiary = QStringLiteral("tertiary");
    QVariantList rows;
    if (!*m_deps.isReleaseBuild) {
        const czk::APIClient &client = m_env.apiClient();
        const czk::ServiceHosts &hosts = client.hosts();
        rows << row(kGrayRow, QStringLiteral("灰度环境"), client.grayEnvironment(), QStringLiteral("testtube.2"),
                    QStringLiteral("checkmark.seal"), orange, green, QStringLiteral("当前环境：灰度"),
                    QStringLiteral("当前环境：生产"), false);
        rows << row(kEczarnRow, QStringLiteral("eczarn 加密"), client.eczarnEnabled(), QStringLiteral("lock.shield"),
                    QStringLiteral("lock.open"), green, orange, on, off, false);
        rows << row(kIntranetRow, QStringLiteral("内网环境"), client.intranetEnvironment(),
                    QStringLiteral("network.badge.shield.half.filled"), QStringLiteral("network"), orange, green,
                    czk::AppLanguageBundle::localized(QStringLiteral("当前网络：内网（")) + QLatin1Char('.') +
                        hosts.intranetDomain + czk::AppLanguageBundle::localized(QStringLiteral("）")),
                    czk::AppLanguageBundle::localized(QStringLiteral("当前网络：外网（")) + QLatin1Char('.') +
                        hosts.serviceDomain + czk::AppLanguageBundle::localized(QStringLiteral("）")),
                    false);
    }
    rows << row(kFailureLogRow, QStringLiteral("传输失败日志"),
                defaults().boolValue(AppEnvironment::kTransferFailureLogEnabledKey),
                QStringLiteral("doc.text.magnifyingglass"), QStringLiteral("doc.text"), green, tertiary, on, off, true);
    rows << row(kVideoLogRow, QStringLiteral("视频播放日志"), defaults().boolValue(kPlayerDiagLogKey),
                QStringLiteral("video.fill"), QStringLiteral("video"), green, tertiary, on, off, true);
    rows << row(kAudioLogRow, QStringLiteral("音频播放日志"), defaults().boolValue(kAudioDebugLogKey),
                QStringLiteral("waveform.circle.fill"), QStringLiteral("waveform"), green, tertiary, on, off, true);
    return rows;
}

void SettingsViewModel::setDiagnosticSwitch(const QString &id, bool on)
{
    if (id == kFailureLogRow) {
        m_env.setTransferFailureLogEnabled(on);
    } else if (id == kVideoLogRow || id == kAudioLogRow) {
        defaults().set(id == kVideoLogRow ? kPlayerDiagLogKey : kAudioDebugLogKey, on);
    } else if (!*m_deps.isReleaseBuild && (id == kGrayRow || id == kEczarnRow || id == kIntranetRow)) {
        setEnvironmentFlag(id, on);
        return;
    } else {
        return;
    }
    emit aboutChanged();
}

// The client reads its flags as it builds each request: the next one goes to the chosen
// environment, the session stays. The next start reads the keys again.
void SettingsViewModel::setEnvironmentFlag(const QString &id, bool on)
{
    czk::APIClient &client = m_env.apiClient();
    if (id == kGrayRow) {
        client.setGrayEnvironment(on);
        defaults().set(AppEnvironment::kGrayEnvironmentKey, on);
    } else if (id == kEczarnRow) {
        client.setEczarnEnabled(on);
        defaults().set(AppEnvironment::kEczarnEnabledKey, on);
    } else {
        client.setIntranetEnvironment(on);
        defaults().set(AppEnvironment::kIntranetEnvironmentKey, on);
    }
    emit aboutChanged();
}

void SettingsViewModel::revealLog(const QString &id)
{
    Workspace *workspace = m_env.workspace().get();
    if (!workspace)
        return;
    QString path;
    if (id == kFailureLogRow)
        path = QDir(appLogsDirectory(m_env.applicationSupportDirectory())).filePath(czk::TransferFailureLogger::kFileName);
    else if (id == kVideoLogRow)
        path = videoDiagnosticLog().filePath();
    else if (id == kAudioLogRow)
        path = audioDiagnosticLog().filePath();
    else
        return;
    revealInFileManager(path, *workspace, m_env.applicationSupportDirectory());
}

void SettingsViewModel::showVersionAbout()
{
    if (m_loadingVersionAbout)
        return;
    m_loadingVersionAbout = true;
    emit aboutChanged();
    runVersionAbout();
}

QCoro::Task<void> SettingsViewModel::runVersionAbout()
{
    QPointer<SettingsViewModel> self = this;
    beginWork();
    const QString version = m_deps.version.value_or(QCoreApplication::applicationVersion());
    czk::VersionAboutService service(m_env.apiClient(), version.isEmpty() ? QStringLiteral("1.0") : version,
                                     QStringLiteral("pc"), QStringLiteral("mac_intel"));
    std::optional<QUrl> page;
    QString failure;
    try {
        page = co_await service.fetchAboutURL();
    } catch (const czk::APIError &e) {
        failure = e.userMessage();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    m_loadingVersionAbout = false;
    emit aboutChanged();
    endWork();
    if (page) {
        openWebPage(page->toString(), QStringLiteral("版本介绍"));
        co_return;
    }
    co_await alert({czk::AppLanguageBundle::localized(QStringLiteral("版本介绍")), failure,
                    {{czk::AppLanguageBundle::localized(QStringLiteral("好")), true}}});
}

QString SettingsViewModel::siteURL(const QString &path) const
{
    return QStringLiteral("https://") + m_env.apiClient().hosts().mainSite + path;
}

void SettingsViewModel::openSitePage(const QString &path, const QString &title)
{
    openWebPage(siteURL(path), title);
}

void SettingsViewModel::openWebPage(const QString &url, const QString &title)
{
    const QUrl address(url, QUrl::StrictMode);
    if (!address.isValid() || address.scheme().isEmpty() || address.host().isEmpty() || !m_deps.openWebWindow)
        return;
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
    AcknowledgementsModel model;
    co_await sheet(QUrl(QStringLiteral("qrc:/Quorvel/chrome/AcknowledgementsView.qml")),
                   {{QStringLiteral("model"), QVariant::fromValue(&model)}});
}

} // namespace quorvel
