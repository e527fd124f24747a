#pragma once

#include <QMap>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace czk {

// A short EXIF summary of a photo. Each member is read on its own; only a value that is not
// a JSON object fails (JsonDecodingError).
struct PhotoExifInfo {
    // The sides of the picture as stored, before its orientation turns it.
    qint64 width = 0;
    qint64 height = 0;
    std::optional<QString> location;
    std::optional<QString> tag;
    // EXIF tag name ("Image.Make", "Image.Model", …) to its value as text.
    QMap<QString, QString> exif;

    bool hasCameraInfo() const { return exif.contains(QStringLiteral("Image.Make")) || exif.contains(QStringLiteral("Image.Model")); }

    // The EXIF orientation, 1 to 8; none when the summary has none that reads as one.
    std::optional<int> orientation() const;
    // The sides as the picture is shown: orientations 5 to 8 turn it a quarter, so the stored
    // width is the shown height.
    qint64 shownWidth() const;
    qint64 shownHeight() const;
    // When the photo was taken, as the camera wrote it ("2024:05:01 10:20:30"); none when the
    // summary does not say.
    std::optional<QString> takenTime() const;

    static PhotoExifInfo decode(const nlohmann::json &value);
};

void from_json(const nlohmann::json &value, PhotoExifInfo &out);

} // namespace czk
