#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <set>
#include <vector>

namespace czk {

// Short names of embedded tracks from their metadata (channel layout, language tag, title),
// by one fixed table of language rules: the names the playback engine stores for its audio
// tracks (Simplified Chinese parts joined by "："), their translation when shown, and the names
// of subtitle tracks. Callable from any thread.
namespace VideoLanguageCatalog {

struct Rule {
    QString name;             // Simplified Chinese display name, also its string-table key
    std::set<QString> codes;  // lower-case language codes
    std::set<QString> words;  // lower-case English names, matched as whole tokens
    QStringList phrases;      // fragments matched anywhere
};

// The 49 rules, in the order that decides which name wins.
const std::vector<Rule> &rules();

// The names of every rule the text matches, in table order, each once.
QStringList matchedNames(const QString &in);
// The first matched name of a language tag, else "其他".
QString languageName(const std::optional<QString> &tag);
// "单声道", "立体声", "<layout>环绕声", "<n>声道" or empty.
QString channelLabel(const QString &layout, qint64 channels);
// Whether a title is only a generic word for audio or track, with or without a number.
bool isGenericAudioTitle(const QString &title);
// The stored name of an audio track: its channel label, language and title (unless generic),
// the non-empty ones joined by "："; never empty.
QString audioTrackName(const QString &layout, qint64 channels, const std::optional<QString> &language,
                       const QString &title);
// Whether a subtitle title is only a generic word for subtitle followed by a number ("字幕 2");
// the bare word is not.
bool isGenericSubtitleTitle(const QString &title);
// The languages of the tag and then of the title, each once, joined by " / "; else the localised
// "其他" for a generic title, else the title itself (possibly empty). Rule names stay untranslated.
QString subtitleTrackLabel(const QString &title, const std::optional<QString> &language);
// One part of a stored audio-track name in the current interface language; free titles and
// anything unrecognised come back unchanged.
QString localizedPart(const QString &part);
// A stored audio-track name in the current interface language, part by part (at most three
// parts; the last keeps any further "：").
QString trackLabel(const QString &storedName);

} // namespace VideoLanguageCatalog

} // namespace czk
