#pragma once

#include "platform/text/Format.h"

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <vector>

namespace czk {

// A user text kept as what it says rather than in the words of one language: the key of its
// format in the string tables (the Simplified Chinese text) and the values it is filled with.
// It is worded in the interface language each time it is read, so that a text kept for a while
// (a task's failure) reads in the language shown now. A text argument is worded as a key too (a
// text the tables do not hold, a file name, stands as it is); a text without arguments is looked
// up as it stands, never formatted, so that a text kept from elsewhere (a service's message, a
// task's failure stored by an older version) reads as it came unless the tables hold it. A text
// may be followed by others, each worded on its own (a lead and the failure's detail). A plain
// value.
struct UserText {
    UserText() = default;
    explicit UserText(QString key, QList<platform::FormatArg> arguments = {})
        : key(std::move(key)), arguments(std::move(arguments))
    {
    }

    QString key;
    QList<platform::FormatArg> arguments;
    // The texts said after this one, in order.
    std::vector<UserText> rest;

    template<typename... Args>
    static UserText of(const QString &key, const Args &...args)
    {
        return UserText{key, QList<platform::FormatArg>{platform::toFormatArg(args)...}};
    }

    // This text with `next` after it.
    UserText followedBy(UserText next) const;

    // The text in the interface language of the moment.
    QString worded() const;
    // The text in the source language, its key filled in: for log lines and records.
    QString source() const;
    // The worded text, empty for none.
    static QString worded(const std::optional<UserText> &text);

    bool operator==(const UserText &) const = default;

    // {"key": text, "arguments": [number or text, ...], "rest": [text, ...]}, the arguments and
    // the rest left out when there are none.
    nlohmann::json toJson() const;
    // Nothing for a value of another shape (its key a text, each argument a number or a text).
    static std::optional<UserText> fromJson(const nlohmann::json &value);
};

// A kept text in a stored record: under `textKey` its words in the language of the moment, for
// readers that know only a text (older versions of the program), and under `keptKey` what it
// says (UserText::toJson). Nothing is written for none.
void writeKeptText(nlohmann::json &record, const char *textKey, const char *keptKey, const std::optional<UserText> &text);
// What a record keeps: what it says where it holds that, else its text as stored (looked up as
// a key when worded, so that a stored program text reads in the language shown); nothing when it
// holds neither. A text of another type throws JsonDecodingError, as a record's fields do.
std::optional<UserText> readKeptText(const nlohmann::json &record, const char *textKey, const char *keptKey);

// A failure of the program's own, said by its user text; what() is that text in the source
// language, for the log.
class UserTextError : public std::runtime_error {
public:
    explicit UserTextError(UserText text);
    const UserText &text() const { return m_text; }

private:
    UserText m_text;
};

} // namespace czk
