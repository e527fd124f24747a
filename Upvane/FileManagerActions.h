#pragma once

#include <QString>
#include <QStringList>

namespace upvane {

// The "上传至Quorvel" entries of the file managers, written under the user's data folder
// ($XDG_DATA_HOME, ~/.local/share by default): a Nautilus script, a Dolphin service menu, a Nemo
// action and a Thunar "Send To" entry. Each runs Upvane with the selected files; the files it is
// handed are checked there. Rewritten at every launch of the program, so a moved program is found.
class FileManagerActions {
public:
    // The command's title by language ("zh-Hans", "en", "zh-Hant"); the key text for any other.
    static QString title(const QString &language);
    // The title for the user's language (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
    static QString titleForUser();
    // The icon name: Upvane's logo, installed beside the entries, else "document-send".
    static QString iconName(const QString &dataHome);

    // Writes every entry for the program at `upvane`; answers the files written.
    static QStringList install(const QString &upvane, const QString &dataHome);
    // $XDG_DATA_HOME, else ~/.local/share.
    static QString dataHome();

    static constexpr const char *kTitleKey = "上传至Quorvel";
    static constexpr const char *kLogoName = "quorvel-upvane";
    static constexpr const char *kFallbackIcon = "document-send";
};

} // namespace upvane
