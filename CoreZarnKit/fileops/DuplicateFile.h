#pragma once

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace czk {

// One stored copy whose content has the same SHA-1 as a given file. Identity is `id`.
struct DuplicateFile {
    QString id;
    QString sha1;
    QString pickCode;
    std::optional<QDateTime> uploadTime;
    QString name;
    qint64 size = 0;
    qint64 status = 0;
    QString icon;
    // The folder holding the copy; "0" when the answer names none.
    QString parentId = QStringLiteral("0");
    QString parentName;

    bool operator==(const DuplicateFile &) const = default;

    // Lenient; throws JsonDecodingError only when the value is not an object.
    static DuplicateFile decode(const nlohmann::json &value);
};

void from_json(const nlohmann::json &value, DuplicateFile &out);

} // namespace czk
