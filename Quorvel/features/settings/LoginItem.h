#pragma once

#include <QString>

namespace quorvel {

// Whether the program starts when the user logs in to the desktop. Main thread.
class LoginItem {
public:
    virtual ~LoginItem() = default;
    virtual bool isEnabled() const = 0;
    // Registers or removes the start; false when the desktop's state could not be changed.
    virtual bool setEnabled(bool enabled) = 0;
};

// The XDG autostart entry "$XDG_CONFIG_HOME/autostart/quorvel.desktop". It counts as on while
// the file is ours (its Exec line runs this executable) and not hidden ("Hidden=true"). Turning
// it on writes the file atomically; turning it off deletes the file only when it is ours, so an
// entry the user made for something else stays.
class XdgAutostartEntry final : public LoginItem {
public:
    static inline const QString kFileName = QStringLiteral("quorvel.desktop");

    XdgAutostartEntry(QString configHome, QString executable);
    // $XDG_CONFIG_HOME, else ~/.config.
    static QString userConfigHome();

    QString path() const;
    // The file this entry writes.
    QString contents() const;

    bool isEnabled() const override;
    bool setEnabled(bool enabled) override;

private:
    // The file exists and its Exec line runs this executable.
    bool isOurs() const;

    QString m_configHome;
    QString m_executable;
};

} // namespace quorvel
