#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorvel {

// What one start of the program was asked to do: its arguments (URLs and paths, without the
// program's own name), the folder it was started in (for relative paths) and the desktop's
// activation token. A second start sends it to the running instance.
struct LaunchMessage {
    // The largest encoded message the running instance reads.
    static constexpr qsizetype kMaxBytes = 64 * 1024;

    QStringList arguments;
    QString workingDirectory;
    QString activationToken;

    bool operator==(const LaunchMessage &) const = default;

    // This process's: the command line's arguments after the program's name, the current
    // folder and XDG_ACTIVATION_TOKEN, else DESKTOP_STARTUP_ID.
    static LaunchMessage current(const QStringList &commandLine);

    // A JSON object {"arguments": [...], "workingDirectory": "...", "activationToken": "..."}.
    QByteArray encode() const;
    // Nothing unless the bytes are such an object of at most kMaxBytes, with texts where texts
    // belong.
    static std::optional<LaunchMessage> decode(const QByteArray &bytes);
};

} // namespace quorvel
