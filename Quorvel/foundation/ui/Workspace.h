#pragma once

#include <QString>

namespace quorvel {

// The desktop's handling of local files. Main thread.
class Workspace {
public:
    virtual ~Workspace() = default;
    // Opens the file or folder in the desktop's default application.
    virtual void open(const QString &path) = 0;
    // Shows the item selected in the file manager.
    virtual void reveal(const QString &path) = 0;
};

// The desktop's own: the default application through the desktop's URL opener, the file
// manager through org.freedesktop.FileManager1 (its folder opened when no file manager
// answers on the session bus).
class DesktopWorkspace final : public Workspace {
public:
    void open(const QString &path) override;
    void reveal(const QString &path) override;
};

} // namespace quorvel
