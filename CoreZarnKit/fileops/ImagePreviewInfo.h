#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <optional>
#include <utility>

namespace czk {

// The preview addresses of one image in several sizes. Each member is read on its own; only
// a value that is not a JSON object fails (JsonDecodingError).
struct ImagePreviewInfo {
    std::optional<QUrl> url;
    QList<QUrl> allURL;
    std::optional<QUrl> originURL;
    std::optional<QUrl> sourceURL;
    std::optional<QString> fileName;
    std::optional<QString> fileSha1;
    std::optional<QString> pickCode;

    static ImagePreviewInfo decode(const nlohmann::json &value);

    // (address, size) of every candidate (url, then allURL) whose last path component ends in
    // "_<integer>" or is an integer.
    QList<std::pair<QUrl, qint64>> sizeVariants() const;
    // The smallest variant of size 1 or more, else url.
    std::optional<QUrl> thumbnailURL() const;
    // The variant of size 800, else the largest, else url.
    std::optional<QUrl> previewURL() const;
};

void from_json(const nlohmann::json &value, ImagePreviewInfo &out);

} // namespace czk
