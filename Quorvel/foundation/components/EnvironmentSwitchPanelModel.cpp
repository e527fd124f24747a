/*
 * Lists the environment switches as rows for QML and applies a flipped one. rows() reads the
 * current state from the API client and the stored defaults each time, so the model keeps no copy
 * that could go stale. setRow writes to those same places, and `changed` follows from the
 * services' change callback or a language change, after which the rows are built anew.
 */
#include "Quorvel/foundation/components/EnvironmentSwitchPanelModel.h"

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/transfer/TransferFailureLogger.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "Quorvel/foundation/ui/Workspace.h"
#include "platform/defaults/UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QVariantMap>

namespace quorvel {

namespace {

// Row ids sent out by rows() and matched again in setRow, followed by two tones. An id must be the
// same in both places, or its switch does nothing.
const QString kGray = QStringLiteral("gray");
const QString kEczarn = QStringLiteral("eczarn");
const QString kIntranet = QStringLiteral("intranet");
const QString kFailureLog = QStringLiteral("failureLog");
const QString kSuccess = QStringLiteral("success");
const QString kOrange = QStringLiteral("orange");

QVariantMap row(const QString &id, const QString &title, bool on, const QString &subtitle, const QString &symbol,
                const QString &tone)
{
    // The title is translated here, but the subtitle has to arrive translated, since some
    // subtitles are formatted with a domain first.
    return {{QStringLiteral("id"), id},
            {QStringLiteral("title"), czk::AppLanguageBundle::localized(title)},
            {QStringLiteral("subtitle"), subtitle},
            {QStringLiteral("symbol"), symbol},
            {QStringLiteral("tone"), tone},
            {QStringLiteral("on"), on}};
}

QString localized(const QString &key) { return czk::AppLanguageBundle::localized(key); }

} // namespace

EnvironmentSwitchPanelModel::EnvironmentSwitchPanelModel(EnvironmentSwitchServices services, Workspace &workspace,
                                                         bool releaseBuild, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_workspace(workspace), m_releaseBuild(releaseBuild)
{
    // Uses the member, as the parameter has been moved from by now.
    m_services.onChange(this, [this] { emit changed(); });
    // The rows hold translated text, so a new language makes them out of date even when no switch
    // has moved.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &EnvironmentSwitchPanelModel::changed);
}

bool EnvironmentSwitchPanelModel::failureLogEnabled() const
{
    return EnvironmentSwitchKeys::transferFailureLog.read(m_services.defaults);
}

QVariantList EnvironmentSwitchPanelModel::rows() const
{
    QVariantList out;
    const czk::APIClient &client = m_services.api;
    // A release build lists the failure log row alone.
    if (!m_releaseBuild) {
        const bool gray = client.grayEnvironment();
        // The tone marks the state, not the switch: production is the success tone, so this switch
        // shows orange when on.
        out << row(kGray, QStringLiteral("灰度环境"), gray,
                   localized(gray ? QStringLiteral("当前环境：灰度") : QStringLiteral("当前环境：生产")),
                   gray ? QStringLiteral("testtube.2") : QStringLiteral("checkmark.seal"), gray ? kOrange : kSuccess);
        const bool eczarn = client.eczarnEnabled();
        // Here the tones run the other way, with orange for off.
        out << row(kEczarn, QStringLiteral("eczarn 加密"), eczarn,
                   localized(eczarn ? QStringLiteral("已开启") : QStringLiteral("已关闭")),
                   eczarn ? QStringLiteral("lock.shield") : QStringLiteral("lock.open"), eczarn ? kSuccess : kOrange);
        const bool intranet = client.intranetEnvironment();
        const czk::ServiceHosts &hosts = client.hosts();
        // The subtitle names the domain in use, with a dot put before it: "example.com" reads
        // ".example.com".
        const QString subtitle =
            intranet ? czk::AppLanguageBundle::localizedFormat(QStringLiteral("当前网络：内网（%@）"),
                                                               QLatin1Char('.') + hosts.intranetDomain)
                     : czk::AppLanguageBundle::localizedFormat(QStringLiteral("当前网络：外网（%@）"),
                                                               QLatin1Char('.') + hosts.serviceDomain);
        out << row(kIntranet, QStringLiteral("内网环境"), intranet, subtitle,
                   intranet ? QStringLiteral("network.badge.shield.half.filled") : QStringLiteral("network"),
                   intranet ? kOrange : kSuccess);
    }
    const bool log = failureLogEnabled();
    out << row(kFailureLog, QStringLiteral("传输失败日志"), log,
               localized(log ? QStringLiteral("已开启") : QStringLiteral("已关闭")),
               log ? QStringLiteral("doc.text.magnifyingglass") : QStringLiteral("doc.text"),
               log ? kSuccess : QStringLiteral("tertiary"));
    return out;
}

void EnvironmentSwitchPanelModel::setRow(const QString &id, bool on)
{
    czk::APIClient &client = m_services.api;
    platform::UserDefaults &defaults = m_services.defaults;
    if (id == kFailureLog) {
        // This switch goes through the services' own setter and returns, so it neither touches the
        // client nor reaches announceChange below.
        m_services.setFailureLogEnabled(on);
        return;
    }
    // The environment rows are not shown in a release build, which pins production.
    if (m_releaseBuild)
        return;
    if (id == kGray) {
        // Each environment switch sets the running client and then stores the value, so both hold
        // the new state before the change is announced. Listeners that read either one find them
        // in agreement.
        client.setGrayEnvironment(on);
        defaults.set(EnvironmentSwitchKeys::gray, on);
    } else if (id == kEczarn) {
        client.setEczarnEnabled(on);
        EnvironmentSwitchKeys::eczarn.write(defaults, on);
    } else if (id == kIntranet) {
        client.setIntranetEnvironment(on);
        EnvironmentSwitchKeys::intranet.write(defaults, on);
    } else {
        // An unknown id changes nothing and is not announced.
        return;
    }
    m_services.announceChange();
}

void EnvironmentSwitchPanelModel::revealFailureLog()
{
    const czk::TransferFailureLogger &logger = m_services.failureLogger;
    // An existing log is revealed as a file. Before the first one is written there is nothing to
    // select, so its folder is opened instead.
    if (QFileInfo::exists(logger.filePath())) {
        m_workspace.reveal(logger.filePath());
        return;
    }
    // Creates missing parent folders as well and does no harm when the folder exists, so that open
    // has a folder to show.
    QDir().mkpath(logger.directory());
    m_workspace.open(logger.directory());
}

} // namespace quorvel
