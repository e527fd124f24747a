#pragma once

#include <QString>

#include <optional>

namespace upvane {

// The folder through which files reach the application: ".quorvel-quickupload" in the user's
// Downloads folder. The application looks at the same place.
class HandoffFolder {
public:
    static constexpr const char *kFolderName = ".quorvel-quickupload";
    // The root path, or nothing when the system names no Downloads folder.
    static std::optional<QString> root();
};

} // namespace upvane
