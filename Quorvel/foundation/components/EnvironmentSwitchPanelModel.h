#pragma once

#include "platform/defaults/Preference.h"

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace czk {
class APIClient;
class TransferFailureLogger;
} // namespace czk

namespace platform {
class UserDefaults;
} // namespace platform

namespace quorvel {

class Workspace;

// The keys of the defaults that keep the panel's switches for the next start.
namespace EnvironmentSwitchKeys {
inline const platform::Preference<bool> transferFailureLog{QStringLiteral("transferFailureLogEnabled")};
// A plain name: the login sheet has a property of the same name, which a declaration would make
// the preference-key check read as this key spelled outside its owner.
inline const QString gray = QStringLiteral("grayEnvironment");
inline const platform::Preference<bool> intranet{QStringLiteral("intranetEnvironment")};
// On unless a Boolean false is stored (its readers take no other kind).
inline const platform::Preference<bool> eczarn{QStringLiteral("eczarnEnabled"), true};
} // namespace EnvironmentSwitchKeys

// What the environment panel reads and switches; the shell fills it over the environment.
struct EnvironmentSwitchServices {
    czk::APIClient &api;
    platform::UserDefaults &defaults;
    const czk::TransferFailureLogger &failureLogger;
    std::function<void(bool enabled)> setFailureLogEnabled;
    // Announces that the service environment changed, to the panel and the rest of the program.
    std::function<void()> announceChange;
    // Runs `changed` in `context` at each announcement.
    std::function<QMetaObject::Connection(QObject *context, std::function<void()> changed)> onChange;
};

// The hidden environment panel of the login screen: the grey (pre-release) environment, the
// cipher wrapping of the upload-init and download-address requests, the intranet, and the
// transfer failure log with its "show in the file manager" button. It keeps nothing of its
// own: the three switches are the API client's flags (stored in the defaults for the next
// start), the failure log is the environment's. A release build shows the failure log only.
// Every switch ends by announcing a change of the environment, to which the panel listens.
// Main thread.
class EnvironmentSwitchPanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the login window")

    Q_PROPERTY(bool isReleaseBuild READ isReleaseBuild CONSTANT FINAL)
    // The rows in order, each a map: id ("gray", "eczarn", "intranet", "failureLog"), title,
    // subtitle (in the interface language), symbol, tone ("success", "orange" or "tertiary")
    // and on. A release build lists the failure log only.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed FINAL)
    Q_PROPERTY(bool failureLogEnabled READ failureLogEnabled NOTIFY changed FINAL)

public:
    EnvironmentSwitchPanelModel(EnvironmentSwitchServices services, Workspace &workspace, bool releaseBuild,
                                QObject *parent = nullptr);

    bool isReleaseBuild() const { return m_releaseBuild; }
    QVariantList rows() const;
    bool failureLogEnabled() const;

    // The row's switch moved to `on`.
    Q_INVOKABLE void setRow(const QString &id, bool on);
    // "failures.log" selected in the file manager; its folder (made when missing) when there is
    // no log yet.
    Q_INVOKABLE void revealFailureLog();

signals:
    void changed();

private:
    EnvironmentSwitchServices m_services;
    Workspace &m_workspace;
    bool m_releaseBuild;
};

} // namespace quorvel
