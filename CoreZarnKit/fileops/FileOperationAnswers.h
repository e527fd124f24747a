#pragma once

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/fileops/CoverDisplayResult.h"
#include "CoreZarnKit/fileops/DirTreeExport.h"
#include "CoreZarnKit/fileops/FileProperties.h"
#include "CoreZarnKit/fileops/ShortcutEntry.h"
#include "CoreZarnKit/files/FileLabel.h"
#include "CoreZarnKit/files/RawEntry.h"

#include <QList>
#include <QMap>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

// The answer records of the file operations and the file search: what each call reads from
// the service's answer, and how leniently. Raw answers are decoded by the operation from the
// whole body; envelope payloads are the "data" of the answer envelope, where a payload that
// fails to decode counts as no payload. Every decode throws JsonDecodingError on failure.
namespace czk::answers {

// "state" of the raw answers: a boolean, or an integer number (true when not 0); else false.
bool lenientState(const nlohmann::json &object);

// "files/add".
struct AddFolderResponse {
    bool state = false;
    std::optional<qint64> errnoCode;
    std::optional<QString> error;
    std::optional<QString> cid;
    std::optional<QString> fileId;
    std::optional<QString> categoryId;
    static AddFolderResponse decode(const nlohmann::json &value);
};

// "files/move_progress".
struct MoveProgressResponse {
    bool state = false;
    std::optional<qint64> progress;
    static MoveProgressResponse decode(const nlohmann::json &value);
};

// "getFolderPlaylong" on the auxiliary host; strict: a "data" that is not an object fails.
struct FolderPlayLengthResponse {
    std::optional<QMap<QString, qint64>> data;
    static FolderPlayLengthResponse decode(const nlohmann::json &value);
};

// "files/desc"; strict.
struct DescriptionResponse {
    std::optional<QString> desc;
    static DescriptionResponse decode(const nlohmann::json &value);
};

// One folder of the properties answer's "paths".
struct PropertiesPath {
    std::optional<QString> fileId;
    std::optional<QString> fileName;
};

// "category/get": the properties answer, strict, every member may be absent.
struct PropertiesResponse {
    std::optional<qint64> count;
    std::optional<QString> size;
    std::optional<qint64> folderCount;
    std::optional<qint64> playLong;
    std::optional<qint64> showPlayLong;
    std::optional<QString> ptime;
    std::optional<QString> ctime;
    std::optional<QString> utime;
    std::optional<qint64> openTime;
    std::optional<QString> rtime;
    std::optional<QString> fileName;
    std::optional<QString> pickCode;
    std::optional<QString> sha1;
    std::optional<QString> isMark;
    std::optional<qint64> score;
    std::optional<QString> desc;
    std::optional<QString> fileCategory;
    std::optional<QList<FileLabel>> fl;
    std::optional<QList<PropertiesPath>> paths;
    static PropertiesResponse decode(const nlohmann::json &value);
};

// "files/search": the keyword search, or (labelSearch) the files carrying a label. Strict;
// "state" is a required boolean.
struct SearchResponse {
    bool state = false;
    std::optional<QString> error;
    std::optional<qint64> errNo;
    std::optional<qint64> errCode;
    std::optional<qint64> errnoCode;
    std::optional<qint64> count;
    std::optional<qint64> offset;
    std::optional<qint64> pageSize;
    std::optional<QList<RawEntry>> data;
    static SearchResponse decode(const nlohmann::json &value, bool labelSearch = false);
};

// Payload of "files/cover".
struct CoverData {
    std::optional<qint64> affectedCount;
    std::optional<qint64> videoCount;
    std::optional<qint64> audioCount;
};
void from_json(const nlohmann::json &value, CoverData &out);

// Payload of the "category/shortcut" listing; one bad entry fails the payload.
struct ShortcutListData {
    std::optional<QList<ShortcutEntry>> list;
};
void from_json(const nlohmann::json &value, ShortcutListData &out);

// Payload of "label/list"; an element that is not an object fails the payload.
struct LabelListData {
    std::optional<QList<FileLabel>> list;
};
void from_json(const nlohmann::json &value, LabelListData &out);

// Payload of "label/add".
struct AddLabelData {
    QString id;
};
void from_json(const nlohmann::json &value, AddLabelData &out);

// Payload of "user/setting": hidden mode, 1 unless the answer says otherwise.
struct ShowData {
    qint64 show = 1;
};
void from_json(const nlohmann::json &value, ShowData &out);

// Payload of the export start.
struct ExportStartData {
    QString exportId;
};
void from_json(const nlohmann::json &value, ExportStartData &out);

// Payload of the export status.
struct ExportStatusData {
    std::optional<QString> fileId;
    std::optional<QString> fileName;
    std::optional<QString> pickCode;
};
void from_json(const nlohmann::json &value, ExportStatusData &out);

// The properties of an item from the properties answer; the root folder is named in the
// language the client sends to the service.
FileProperties fileProperties(const PropertiesResponse &answer, APIClient::LanguageCookie language);
CoverDisplayResult coverDisplayResult(const std::optional<CoverData> &payload);
// Nothing while the export has not finished (no payload, or no file id or pick code yet).
std::optional<DirTreeExport> dirTreeExport(const std::optional<ExportStatusData> &payload);

} // namespace czk::answers
