/*
 * Turns menu choices into actions on the environment. Settings, update check, file commands and
 * web pages go out as AppEvents signals; the sidebar, the account switch, the floating ball and
 * quitting are direct calls. Apart from quit(), each command first asks locked(), and those that
 * need a signed-in user also ask hasSession(). The constructor forwards the environment's change
 * signals so that the menu's properties stay current.
 */
#include "Quorvel/shell/mainwindow/AppMenuCommands.h"

#include "Quorvel/shell/app/AppDelegate.h"
#include "Quorvel/shell/app/AppEnvironment.h"
#include "Quorvel/foundation/ui/FilesMenuAction.h"
#include "Quorvel/foundation/chrome/MainSiteURL.h"
#include "Quorvel/foundation/chrome/SidebarToggleIconInstaller.h"
#include "Quorvel/shell/mainwindow/MainWindowModel.h"
#include "Quorvel/features/transfers/FloatingUploadBallController.h"

#include <QPointer>
#include <QTimer>

namespace quorvel {

AppMenuCommands::AppMenuCommands(AppEnvironment &env, QObject *parent)
    : QObject(parent), m_env(env), m_events(env.events())
{
    connect(&m_env, &AppEnvironment::sessionChanged, this, &AppMenuCommands::hasSessionChanged);
    // actable() depends on the session as well as on the file list: it is empty when signed out,
    // so both sources must announce it.
    connect(&m_env, &AppEnvironment::sessionChanged, this, &AppMenuCommands::actableChanged);
    connect(&m_env.floatingUploadBall(), &FloatingUploadBallController::visibilityChanged, this,
            &AppMenuCommands::ballShownChanged);
    connect(&m_events, &AppEvents::filesMenuActableChanged, this, &AppMenuCommands::actableChanged);
}

QVariant AppMenuCommands::actable() const
{
    QStringList names;
    if (!hasSession())
        return names;
    for (const FilesMenuAction action : m_events.filesMenuActable())
        names << toRaw(action);
    return names;
}

bool AppMenuCommands::ballShown() const
{
    return m_env.floatingUploadBall().isPanelShown();
}

void AppMenuCommands::openBallMenu()
{
    if (locked())
        return;
    QPointer<FloatingUploadBallController> ball(&m_env.floatingUploadBall());
    // The zero timer runs from the event loop after this call has returned. The ball is the
    // timer's context object, so the call is dropped if the ball is destroyed first.
    QTimer::singleShot(0, ball, [ball] {
        if (ball)
            ball->showMenuAtPanel();
    });
}

bool AppMenuCommands::hasSession() const
{
    return m_env.hasSession();
}

void AppMenuCommands::openSettings()
{
    if (locked())
        return;
    emit m_events.settingsRequested();
}

void AppMenuCommands::checkForUpdate()
{
    if (locked())
        return;
    emit m_events.updateCheckRequested();
}

void AppMenuCommands::post(const QString &action)
{
    // Commands that need a session do nothing without one (their shortcuts included).
    if (!hasSession() || locked())
        return;
    if (const auto command = filesMenuActionFromRaw(action))
        emit m_events.filesMenuActionTriggered(*command);
}

void AppMenuCommands::toggleSidebar()
{
    if (locked())
        return;
    if (hasSession())
        toggleMainSidebar(nullptr);
}

void AppMenuCommands::switchAccount()
{
    if (locked())
        return;
    if (hasSession())
        m_env.logout(false);
}

// Makes no lock check of its own; openHelp() and openContact() do that before calling. The title
// goes out as a key, and the path is joined to the main site of the API client's current hosts.
void AppMenuCommands::openWeb(const QString &titleKey, const QString &path)
{
    emit m_events.webPageRequested(titleKey, mainSiteURL(m_env.apiClient().hosts().mainSite, path));
}

void AppMenuCommands::quit()
{
    // Works under the lock too. Without a delegate there is no quit sequence to run, so the event
    // loop is ended directly.
    if (AppDelegate *delegate = AppDelegate::shared())
        delegate->terminate();
    else
        QCoreApplication::quit();
}

void AppMenuCommands::openHelp()
{
    if (locked())
        return;
    openWeb(QStringLiteral("使用帮助"), kHelpPath);
}

void AppMenuCommands::openContact()
{
    if (locked())
        return;
    openWeb(QStringLiteral("联系客服"), kContactPath);
}

} // namespace quorvel
