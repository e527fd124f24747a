#pragma once

#include "Quorvel/foundation/ui/AppEvents.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqml.h>

#include <functional>

namespace quorvel {

class AppEnvironment;

// What the application menus do: almost every command is an event for whichever screen
// listens (the file commands for the active file list, settings, update check and web pages for
// the main window); the sidebar command toggles the main window's sidebar and the account
// switch signs out, keeping the saved login. `hasSession` enables the commands that need a
// signed-in user. AppMenuBar.qml lays the menus out. Main thread.
class AppMenuCommands : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(bool hasSession READ hasSession NOTIFY hasSessionChanged FINAL)
    Q_PROPERTY(bool ballShown READ ballShown NOTIFY ballShownChanged FINAL)
    // The raw names of the file commands the active file list can carry out now (its selection,
    // its folder); none while another page shows: an item of those commands is enabled only
    // while it is listed, so it never stands enabled doing nothing.
    // (A list of texts in a variant: QML reads it as an array.)
    Q_PROPERTY(QVariant actable READ actable NOTIFY actableChanged FINAL)
public:
    static inline const QString kHelpPath = QStringLiteral("/life/help");
    static inline const QString kContactPath = QStringLiteral("/life/help/contact");

    // The commands go out as the environment's events.
    explicit AppMenuCommands(AppEnvironment &env, QObject *parent = nullptr);

    bool hasSession() const;
    QVariant actable() const;

    Q_INVOKABLE void openSettings();
    Q_INVOKABLE void checkForUpdate();
    // Emits the files menu command of that raw value (unknown ones: nothing).
    Q_INVOKABLE void post(const QString &action);
    Q_INVOKABLE void toggleSidebar();
    Q_INVOKABLE void switchAccount();
    Q_INVOKABLE void openHelp();
    Q_INVOKABLE void openContact();
    // Quits through the application delegate's quit sequence (transfers are saved first).
    Q_INVOKABLE void quit();
    // The floating ball shows; its menu then opens under it for the keyboard, once the menu
    // the command came from has closed.
    bool ballShown() const;
    Q_INVOKABLE void openBallMenu();

    // While it answers true (the application lock covers the window) every command but quitting
    // does nothing, from the menus and from their shortcuts.
    void setLockedCheck(std::function<bool()> isLocked) { m_isLocked = std::move(isLocked); }

signals:
    void hasSessionChanged();
    void ballShownChanged();
    void actableChanged();

private:
    void openWeb(const QString &titleKey, const QString &path);
    bool locked() const { return m_isLocked && m_isLocked(); }

    AppEnvironment &m_env;
    AppEvents &m_events;
    std::function<bool()> m_isLocked;
};

} // namespace quorvel
