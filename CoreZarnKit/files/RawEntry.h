#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/files/PathNode.h"
#include "CoreZarnKit/support/FlexibleScalars.h"

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace czk {

// The compact entry object of the files API (listing, file search, label search), as
// received. Every member may be absent; lenient members never fail, while a text member of
// another JSON type or an unreadable "fl" fails the entry (JsonDecodingError), and with it
// the answer that holds it.
struct RawEntry {
    std::optional<FlexibleID> fid;
    std::optional<FlexibleID> cid;
    std::optional<FlexibleID> pid;
    std::optional<QString> n;
    std::optional<FlexibleInt> s;
    std::optional<FlexibleID> te;
    std::optional<FlexibleID> tp;
    std::optional<QString> ico;
    std::optional<QString> sha;
    std::optional<QString> pc;
    std::optional<FlexibleInt> m;
    std::optional<QString> u;
    std::optional<QString> cc;
    std::optional<FlexibleInt> playLong;
    std::optional<FlexibleInt> isTop;
    std::optional<QList<FileLabel>> fl;
    std::optional<FlexibleInt> hdf;
    std::optional<FlexibleInt> starTime;
    std::optional<FlexibleInt> score;
    std::optional<FlexibleInt> fdes;
    std::optional<FlexibleID> tu;
    std::optional<FlexibleID> to;
    std::optional<FlexibleInt> ispl;
    std::optional<FlexibleInt> currentTime;
    std::optional<FlexibleInt> vdi;
    std::optional<FlexibleInt> sh;
    std::optional<FlexibleInt> sta;

    static RawEntry decode(const nlohmann::json &value);

    // The file record of the entry: a file when "fid" is present (even empty), else a folder.
    // fromSearch is true for the file search's entries, whose upload and update times come
    // from "tp" and "te" instead of "te" and "tu". Cannot fail.
    FileItem toFileItem(bool fromSearch) const;
};

// One path step of the listing answer: "cid" (lenient identifier) and "name" (a string),
// both required.
struct RawPathNode {
    FlexibleID cid;
    QString name;

    static RawPathNode decode(const nlohmann::json &value);
    PathNode toPathNode() const { return {cid.value, name}; }
};

// The display text of a received or shared entry's state code; empty for unknown codes.
QString receiveStateText(qint64 state);

// The extension of a name: the text after the last full stop of its last path component;
// empty without one, or when the only full stop starts the component.
QString fileNameExtension(const QString &name);

// The instant of a Unix-seconds member given as text or number: the whole text must read
// as one floating-point number (no leading blank); nothing otherwise.
std::optional<QDateTime> unixTimeReading(const std::optional<FlexibleID> &member);

// The instant of whole Unix seconds from 1 to 2^50; nothing outside that range (seconds
// beyond 2^50, some 35 million years, cannot be an instant).
std::optional<QDateTime> positiveUnixSeconds(qint64 seconds);

} // namespace czk
