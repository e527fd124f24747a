#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace czk::VersionHostAnswers {

// The "getVer" answer. Strict where the version host's format is fixed ("state" a boolean,
// "error" a text, "err_code" an integer, "data" an object with a "version_code" text, each
// optional one absent or null); the other texts of "data" are lenient: a string as it is, a
// number as its decimal text, anything else as absent. Throws APIError::decoding.
struct GetVer {
    struct Data {
        QString versionCode;
        std::optional<QString> versionSize;
        std::optional<QString> versionURL;
        std::optional<QString> versionType;
        std::optional<QString> versionDesc;
        std::optional<QString> appOSMinVersion;
    };
    bool state = false;
    std::optional<QString> error;
    std::optional<qint64> errCode;
    std::optional<Data> data;
};
GetVer readGetVer(const QByteArray &body);

// The "getVersionAbout" answer: "state" an integer, "code" an integer, "data" an object with a
// "go_url" text (each optional one absent or null). Throws APIError::decoding.
struct VersionAbout {
    qint64 state = 0;
    std::optional<qint64> code;
    std::optional<QString> goURL; // present exactly when "data" is
};
VersionAbout readVersionAbout(const QByteArray &body);

} // namespace czk::VersionHostAnswers
