#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <memory>

namespace platform {
class UserDefaults;
} // namespace platform

namespace quorvel {

class EnvironmentSwitchPanelModel;
class SettingsHost;

// The About page: the version, the update check, the version page, the acknowledgements, the
// site's pages, and the diagnostics section the logo's taps reveal, with its log and
// environment switches. Main thread.
class SettingsAbout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of the settings screen")
    Q_PROPERTY(QString versionLine READ versionLine NOTIFY languageChanged FINAL)
    Q_PROPERTY(bool showEnvSwitch READ showEnvSwitch NOTIFY aboutChanged FINAL)
    Q_PROPERTY(bool loadingVersionAbout READ loadingVersionAbout NOTIFY aboutChanged FINAL)
    // The rows of the hidden section: [{id, title, subtitle, symbol, tone ("success", "orange",
    // "tertiary"), on, reveals}]; environment rows only in builds not signed for release.
    Q_PROPERTY(QVariantList diagnosticRows READ diagnosticRows NOTIFY aboutChanged FINAL)
public:
    static constexpr int kLogoTapsToReveal = 5;

    explicit SettingsAbout(SettingsHost &host, QObject *parent = nullptr);
    ~SettingsAbout() override;

    QString versionLine() const;
    bool showEnvSwitch() const { return m_showEnvSwitch; }
    int logoTaps() const { return m_logoTaps; }
    bool loadingVersionAbout() const { return m_loadingVersionAbout; }
    QVariantList diagnosticRows() const;
    Q_INVOKABLE void registerLogoTap();
    Q_INVOKABLE void showVersionAbout();
    // A page of the service's web site ("/agreement.html") in the in-app web window.
    Q_INVOKABLE void openSitePage(const QString &path, const QString &title);
    // A page by its address; an address that does not parse opens nothing.
    void openWebPage(const QString &url, const QString &title);
    Q_INVOKABLE void checkForUpdate();
    Q_INVOKABLE void showAcknowledgements();
    // A switch of the hidden section, by its row's id.
    Q_INVOKABLE void setDiagnosticSwitch(const QString &id, bool on);
    // "打开" of a log row.
    Q_INVOKABLE void revealLog(const QString &id);
    // The interface language changed: the version line and the rows read again.
    void languageDidChange();

signals:
    void languageChanged();
    void aboutChanged();

private:
    platform::UserDefaults &defaults() const;
    // The login screen's environment panel serves the hidden section's environment rows and
    // the failure log; made on first use.
    EnvironmentSwitchPanelModel &environmentPanel() const;
    QString siteURL(const QString &path) const;
    QCoro::Task<void> runVersionAbout();
    QCoro::Task<void> runAcknowledgements();

    SettingsHost &m_host;
    int m_logoTaps = 0;
    bool m_showEnvSwitch = false;
    bool m_loadingVersionAbout = false;
    mutable std::unique_ptr<EnvironmentSwitchPanelModel> m_environmentPanel;
};

} // namespace quorvel
