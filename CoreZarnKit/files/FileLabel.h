#pragma once

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

namespace czk {

// One user label: a named, coloured tag attached to files. Identity is `id`; equality
// compares all five fields (canonically equivalent texts are equal).
struct FileLabel {
    QString id;
    QString name;
    QString color;
    qint64 fileCount = 0;
    qint64 createTime = 0;

    bool operator==(const FileLabel &other) const;

    // Lenient reading of the service's label objects and of the stored form: each member on
    // its own, a default for anything unusable. Throws JsonDecodingError only when the value
    // is not a JSON object.
    static FileLabel decode(const nlohmann::json &value);
    // Reads an array of labels; throws when it is not an array or an element fails.
    static QList<FileLabel> decodeList(const nlohmann::json &value);
    // The written form: all five members, "id" as a string.
    nlohmann::json toJson() const;
};

// Texts equal as Unicode strings: the same code points, or canonically equivalent.
bool sameText(const QString &a, const QString &b);

} // namespace czk
