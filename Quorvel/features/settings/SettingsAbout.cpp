// The About page: the version, the update check, the version page, the acknowledgements, the
// site's pages and the hidden diagnostics section with its log and environment switches.
#include "Quorvel/features/settings/SettingsAbout.h"

#include "CoreZarnKit/player/PlayerDiagLog.h"
#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/log/RollingTextLogger.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/update/VersionAboutService.h"
#include "Quorvel/foundation/chrome/AcknowledgementsModel.h"
#include "Quorvel/foundation/chrome/AppLogs.h"
#include "Quorvel/foundation/components/EnvironmentSwitchPanelModel.h"
#include "Quorvel/foundation/membership/AccountState.h"
#include "Quorvel/features/settings/SettingsHost.h"
#include "Quorvel/foundation/ui/ErrorText.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "Quorvel/foundation/ui/Workspace.h"
#include "platform/defaults/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

#ifndef QUORVEL_BUILD_VERSION
// A definition given by the build wins over this one, which versionLine() uses when the host's
// dependencies name no build.
#define QUORVEL_BUILD_VERSION ""
#endif

namespace quorvel {

namespace {

const QString kFailureLogRow = QStringLiteral("failureLog");
const QString kVideoLogRow = QStringLiteral("videoLog");
const QString kAudioLogRow = QStringLiteral("audioLog");

// A player log's row, in the form of the environment panel's rows.
QVariantMap logRow(const QString &id, const QString &title, bool on, const QString &symbolOn, const QString &symbolOff)
{
    // The title is a key of the string tables and is translated here, at each call, so rows read
    // after a language change come out in the new language.
    return {{QStringLiteral("id"), id},
            {QStringLiteral("title"), czk::AppLanguageBundle::localized(title)},
            {QStringLiteral("subtitle"), czk::AppLanguageBundle::localized(on ? QStringLiteral("已开启") : QStringLiteral("已关闭"))},
            {QStringLiteral("symbol"), on ? symbolOn : symbolOff},
            {QStringLiteral("tone"), on ? QStringLiteral("success") : QStringLiteral("tertiary")},
            {QStringLiteral("on"), on}};
}

} // namespace

SettingsAbout::SettingsAbout(SettingsHost &host, QObject *parent) : QObject(parent), m_host(host)
{
    // A changed environment alters the rows, so QML must read them again.
    host.services().environmentSwitch.onChange(this, [this] { emit aboutChanged(); });
    // The screens' language, which the language manager forwards to (the screen relays the
    // manager's own change) and which a test switches alone.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &SettingsAbout::languageDidChange);
}

// Defaulted here and not in the header, where EnvironmentSwitchPanelModel is only declared: the
// unique_ptr needs the complete type to delete the panel.
SettingsAbout::~SettingsAbout() = default;

void SettingsAbout::languageDidChange()
{
    // Two signals because the properties listen to different ones: the version line to
    // languageChanged, the diagnostic rows to aboutChanged.
    emit languageChanged();
    emit aboutChanged();
}

platform::UserDefaults &SettingsAbout::defaults() const
{
    return m_host.services().screen.defaults;
}

EnvironmentSwitchPanelModel &SettingsAbout::environmentPanel() const
{
    // Built inside a const method, hence the mutable member. The workspace and isReleaseBuild are
    // dereferenced here, so both must be set before the first use of the panel.
    if (!m_environmentPanel) {
        const SettingsServices &services = m_host.services();
        m_environmentPanel = std::make_unique<EnvironmentSwitchPanelModel>(services.environmentSwitch, *services.workspace,
                                                                           *m_host.dependencies().isReleaseBuild);
    }
    return *m_environmentPanel;
}

QString SettingsAbout::versionLine() const
{
    // A version given by the host wins over the application's, even an empty one, which then shows
    // as 1.0.0. With version 2.3 and build 45 the line reads "版本 2.3 (Build 45)"; without a build
    // the bracket is left out.
    const QString version = m_host.dependencies().version.value_or(QCoreApplication::applicationVersion());
    const QString build = m_host.dependencies().build.value_or(QStringLiteral(QUORVEL_BUILD_VERSION));
    const QString shown = version.isEmpty() ? QStringLiteral("1.0.0") : version;
    if (build.isEmpty())
        return czk::AppLanguageBundle::localizedFormat(QStringLiteral("版本 %@"), shown);
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("版本 %@ (Build %@)"), shown, build);
}

void SettingsAbout::registerLogoTap()
{
    ++m_logoTaps;
    // Taps one to four only count. The fifth reveals the section and signals once; later taps
    // still count, but the flag keeps them from signalling again. Nothing in this class hides the
    // section afterwards.
    if (m_logoTaps >= kLogoTapsToReveal && !m_showEnvSwitch) {
        m_showEnvSwitch = true;
        emit aboutChanged();
    }
}

// The login screen's environment rows and failure log, then the players' two logs; every log
// row has its "打开".
QVariantList SettingsAbout::diagnosticRows() const
{
    QVariantList rows = environmentPanel().rows();
    rows << logRow(kVideoLogRow, QStringLiteral("视频播放日志"), czk::kPlayerDiagLogEnabled.read(defaults()),
                   QStringLiteral("video.fill"), QStringLiteral("video"));
    rows << logRow(kAudioLogRow, QStringLiteral("音频播放日志"), czk::kAudioDebugLogEnabled.read(defaults()),
                   QStringLiteral("waveform.circle.fill"), QStringLiteral("waveform"));
    // The panel's rows come without "reveals", so it is added to the whole list in one pass.
    // toMap() returns a copy, which has to be written back into the row.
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
void SettingsAbout::setDiagnosticSwitch(const QString &id, bool on)
{
    // The two player logs are plain stored defaults that send no signal here, so the change is
    // announced by hand. Every other id goes to the panel.
    if (id == kVideoLogRow || id == kAudioLogRow) {
        (id == kVideoLogRow ? czk::kPlayerDiagLogEnabled : czk::kAudioDebugLogEnabled).write(defaults(), on);
        emit aboutChanged();
        return;
    }
    environmentPanel().setRow(id, on);
}

void SettingsAbout::revealLog(const QString &id)
{
    Workspace *workspace = m_host.services().workspace.get();
    if (!workspace)
        return;
    QString path;
    // The panel knows where its failure log is, so it does the revealing itself. The player logs
    // share the call at the end, and an unknown id does nothing.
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
    revealInFileManager(path, *workspace, m_host.services().applicationSupportDirectory);
}

void SettingsAbout::showVersionAbout()
{
    // One request at a time: the flag is set before the coroutine starts, so a second click
    // returns here until the answer is in.
    if (m_loadingVersionAbout)
        return;
    m_loadingVersionAbout = true;
    emit aboutChanged();
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    runVersionAbout();
}

QCoro::Task<void> SettingsAbout::runVersionAbout()
{
    // The screen can be closed during the request. The guarded pointer turns null then, and no
    // member may be touched after the wait until it has been checked.
    QPointer<SettingsAbout> self = this;
    m_host.beginWork();
    const QString version = m_host.dependencies().version.value_or(QCoreApplication::applicationVersion());
    czk::VersionAboutService service(m_host.services().screen.api, version.isEmpty() ? QStringLiteral("1.0") : version,
                                     QStringLiteral("pc"), QStringLiteral("mac_intel"));
    std::optional<QUrl> page;
    QString failure;
    try {
        page = co_await service.fetchAboutURL();
    } catch (const std::exception &e) {
        // Only the text is kept, because C++ forbids co_await inside a catch block; the alert
        // follows below.
        failure = errorText(e);
    }
    if (!self)
        co_return;
    // Loading ends before the page or the alert opens, so the button is usable again while either
    // is showing.
    m_loadingVersionAbout = false;
    emit aboutChanged();
    m_host.endWork();
    if (page) {
        openWebPage(page->toString(), QStringLiteral("版本介绍"));
        co_return;
    }
    co_await m_host.alert({UiText::key(QStringLiteral("版本介绍")), UiText::verbatim(failure), {{UiText::key(QStringLiteral("好")), true}}});
}

QString SettingsAbout::siteURL(const QString &path) const
{
    // The path must bring its own leading slash: the host and "/agreement.html" are joined as they
    // stand.
    return QStringLiteral("https://") + m_host.services().screen.api.hosts().mainSite + path;
}

void SettingsAbout::openSitePage(const QString &path, const QString &title)
{
    openWebPage(siteURL(path), title);
}

void SettingsAbout::openWebPage(const QString &url, const QString &title)
{
    const QUrl address(url, QUrl::StrictMode);
    // A bare "/agreement.html" parses as a valid relative address, so the scheme and host are
    // checked as well. The window opener is optional; without it nothing opens.
    if (!address.isValid() || address.scheme().isEmpty() || address.host().isEmpty() || !m_host.dependencies().openWebWindow)
        return;
    std::map<QString, QString> cookies;
    // The account's cookies go along so that the page can open logged in. Without a session the
    // map stays empty and the page opens all the same.
    if (const std::optional<czk::Session> &session = m_host.services().screen.account.session())
        cookies = session->cookies;
    m_host.dependencies().openWebWindow(title, address, cookies);
}

void SettingsAbout::checkForUpdate()
{
    if (m_host.dependencies().checkForUpdate)
        m_host.dependencies().checkForUpdate();
}

void SettingsAbout::showAcknowledgements()
{
    runAcknowledgements();
}

QCoro::Task<void> SettingsAbout::runAcknowledgements()
{
    // The sheet gets a pointer to this local. It lives in the coroutine's frame, which the
    // co_await keeps until the sheet is done.
    AcknowledgementsModel model;
    co_await m_host.sheet(QUrl(QStringLiteral("qrc:/Quorvel/foundation/chrome/AcknowledgementsView.qml")),
                          {{QStringLiteral("model"), QVariant::fromValue(&model)}});
}

} // namespace quorvel
