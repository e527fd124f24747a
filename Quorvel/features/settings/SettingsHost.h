#pragma once

#include "Quorvel/features/settings/NotificationPermission.h"
#include "Quorvel/features/settings/SettingsCacheSizes.h"
#include "Quorvel/features/settings/SettingsServices.h"
#include "Quorvel/foundation/ui/Alert.h"
#include "Quorvel/foundation/ui/SheetHost.h"
#include "platform/async/CancelToken.h"

#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QQuickItem;

namespace quorvel {

class AccountCard;
class AppLock;
class FileChooser;
class LanguageChoice;
class LoginItem;

// The program's claims as the desktop's default handler, which the General page's association
// switches make and give up; the shell implements it over the desktop's registrations.
class FileAssociations {
public:
    virtual ~FileAssociations() = default;
    virtual void claimTorrentType() = 0;
    virtual void releaseTorrentType() = 0;
    virtual void claimLinkSchemes() = 0;
    virtual void releaseLinkSchemes() = 0;
};

// What the settings screen takes from the program; every empty seam is filled with the real
// desktop's when the screen is made.
struct SettingsDependencies {
    AppLock *lock = nullptr;
    LanguageChoice *localization = nullptr; // the program's LocalizationManager; never null
    AccountCard *account = nullptr;         // the main window's account model
    // The associations as the switches move; none (or empty) changes only the stored preference.
    std::function<FileAssociations *()> associations;
    std::shared_ptr<LoginItem> loginItem;         // the XDG autostart entry when null
    std::shared_ptr<NotificationSettingsSource> notificationSettings; // the desktop's when null
    ProgramStarter startProgram;                  // QProcess::startDetached when empty
    std::optional<QString> currentDesktop;        // XDG_CURRENT_DESKTOP when none
    std::shared_ptr<FileChooser> fileChooser;     // Qt Quick's over the view's window when null
    // Destinations::openWebPage(title, url, cookies): the in-app web window.
    std::function<void(const QString &, const QUrl &, const std::map<QString, QString> &)> openWebWindow;
    // The main window's update window.
    std::function<void()> checkForUpdate;
    // Empties the web profiles' HTTP caches and the picture caches (never cookies or storage).
    std::function<void()> clearWebCaches;
    std::optional<CacheFolders> cacheFolders; // CacheFolders::standard() when none
    std::optional<bool> isReleaseBuild;       // a build not signed for release when none
    std::optional<QString> version;           // the application's version when none
    std::optional<QString> build;             // the build number the build was given when none
    // Seams of the view's window: alerts and sheets (SheetHost over the view's window when
    // empty). A sheet's `over` is the object it is asked for from.
    std::function<QCoro::Task<std::optional<int>>(Alert, SheetHost::Over)> presentAlert;
    std::function<QCoro::Task<std::optional<QVariant>>(QUrl, QVariantMap, SheetHost::Over)> presentSheet;
};

// What a part of the settings screen asks of the screen that owns it: the program's services and
// the filled-in dependencies, the view its sheets and alerts show over, and the count of work still
// running. The screen outlives its parts. Main thread.
class SettingsHost {
public:
    virtual ~SettingsHost() = default;
    virtual const SettingsServices &services() const = 0;
    virtual const SettingsDependencies &dependencies() const = 0;
    // The item the sheets and alerts show over (the screen's view); none before it is shown.
    virtual QQuickItem *view() const = 0;
    // Cancelled when the screen goes: ends every wait and sheet of its parts.
    virtual const platform::CancelToken &lifetime() const = 0;
    // Work of a part began or ended (measurements, clearings, requests, presentations).
    virtual void beginWork() = 0;
    virtual void endWork() = 0;
    virtual QCoro::Task<std::optional<int>> alert(Alert alert, SheetHost::Over over = {}) = 0;
    virtual QCoro::Task<std::optional<QVariant>> sheet(QUrl url, QVariantMap properties, SheetHost::Over over = {}) = 0;
};

} // namespace quorvel
