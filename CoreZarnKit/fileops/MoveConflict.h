#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace czk {

// One name conflict of a planned move, as the conflict check lists it. Identity is
// `sourceFid`.
struct MoveConflict {
    enum class Kind { fileFile, folderFolder, fileFolder, folderFile };
    static QString toRaw(Kind kind);
    static std::optional<Kind> kindFromRaw(const QString &raw);
    // A file and a folder of the same name (renamed automatically by the service).
    static bool isTypeMismatch(Kind kind) { return kind == Kind::fileFolder || kind == Kind::folderFile; }

    QString sourceFid;
    QString sourceName;
    bool sourceIsFolder = false;
    QString targetName;
    Kind kind = Kind::fileFile;

    bool operator==(const MoveConflict &other) const;

    // Lenient; throws JsonDecodingError only when the value is not an object.
    static MoveConflict decode(const nlohmann::json &value);
};

} // namespace czk
