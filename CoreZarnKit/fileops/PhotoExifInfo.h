#pragma once

#include <QMap>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace czk {

// A short EXIF summary of a photo. Each member is read on its own; only a value that is not
// a JSON object fails (JsonDecodingError).
struct PhotoExifInfo {
    qint64 width = 0;
    qint64 height = 0;
    std::optional<QString> location;
    std::optional<QString> tag;
    // EXIF tag name ("Image.Make", "Image.Model", …) to its value as text.
    QMap<QString, QString> exif;

    bool hasCameraInfo() const { return exif.contains(QStringLiteral("Image.Make")) || exif.contains(QStringLiteral("Image.Model")); }

    static PhotoExifInfo decode(const nlohmann::json &value);
};

void from_json(const nlohmann::json &value, PhotoExifInfo &out);

} // namespace czk
