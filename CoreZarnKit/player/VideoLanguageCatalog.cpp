/*
 * Derives readable track names from metadata through one table of language rules. matchedNames()
 * tests a text against every rule, and the audio and subtitle labels are built on it. Audio names
 * are composed in fixed Chinese parts by audioTrackName() and translated later, part by part, by
 * trackLabel(), so the two must agree on the separator, the suffixes and the rule names. Subtitle
 * labels are translated as soon as they are made. Apart from constant tables nothing is shared
 * between calls.
 */
#include "CoreZarnKit/player/VideoLanguageCatalog.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/Graphemes.h"
#include "CoreZarnKit/support/SpaceTrim.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace czk::VideoLanguageCatalog {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kSeparator = u"："_s;
const QString kOther = u"其他"_s;

// Takes a whole grapheme cluster and judges it by its beginning.
bool isLetterOrNumber(QStringView character)
{
    return startsWithAlphabetic(character) || startsWithNumeric(character);
}

// Codes of three or more letters match as a token anywhere. Two-letter codes are often ordinary
// words, so they must also be the whole text, lead it before a hyphen, or follow an opening
// bracket or underscore: "it", "it-IT" and "forced (it)" match, "what is it" does not.
bool codeMatches(const QString &code, const QString &t, const QSet<QString> &tokens)
{
    if (!tokens.contains(code))
        return false;
    if (code.size() >= 3)
        return true;
    if (t == code || t.startsWith(code + u'-'))
        return true;
    for (const QChar opener : {u'(', u'[', u'{', u'_'}) {
        if (t.contains(opener + code))
            return true;
    }
    return false;
}

} // namespace

// Order matters twice: languageName() takes the first match, and subtitle labels list names in
// this order within each source. Codes and words must be lower case, since they are compared as
// they stand with lower-cased text. A rule's name also ends up in stored track names, so after
// renaming one, localizedPart() no longer recognises it in names stored earlier.
const std::vector<Rule> &rules()
{
    static const std::vector<Rule> table = {
        {u"中文"_s, {u"chi"_s, u"zho"_s, u"zh"_s, u"cmn"_s, u"yue"_s}, {u"chinese"_s, u"mandarin"_s}, {u"中文"_s, u"简体"_s, u"繁体"_s, u"国语"_s, u"普通话"_s, u"chs"_s, u"cht"_s, u"simplified"_s, u"traditional"_s}},
        {u"英语"_s, {u"eng"_s, u"en"_s}, {u"english"_s}, {u"英语"_s, u"英文"_s}},
        {u"日文"_s, {u"jpn"_s, u"ja"_s}, {u"japanese"_s}, {u"日语"_s, u"日文"_s}},
        {u"韩文"_s, {u"kor"_s, u"ko"_s}, {u"korean"_s}, {u"韩语"_s, u"韩文"_s}},
        {u"法文"_s, {u"fra"_s, u"fre"_s, u"fr"_s}, {u"french"_s}, {u"法语"_s, u"法文"_s}},
        {u"德文"_s, {u"deu"_s, u"ger"_s, u"de"_s}, {u"german"_s}, {u"德语"_s, u"德文"_s}},
        {u"西班牙文"_s, {u"spa"_s, u"es"_s}, {u"spanish"_s}, {u"西班牙语"_s, u"西班牙文"_s, u"latin america"_s}},
        {u"俄文"_s, {u"rus"_s, u"ru"_s}, {u"russian"_s}, {u"俄语"_s, u"俄文"_s}},
        {u"意大利文"_s, {u"ita"_s, u"it"_s}, {u"italian"_s}, {u"意大利语"_s, u"意大利文"_s}},
        {u"葡萄牙文"_s, {u"por"_s, u"pt"_s}, {u"portuguese"_s}, {u"葡萄牙语"_s, u"葡萄牙文"_s, u"brazil"_s}},
        {u"泰文"_s, {u"tha"_s, u"th"_s}, {u"thai"_s}, {u"泰语"_s, u"泰文"_s}},
        {u"越南文"_s, {u"vie"_s, u"vi"_s}, {u"vietnamese"_s}, {u"越南语"_s, u"越南文"_s}},
        {u"阿拉伯语"_s, {u"ara"_s, u"ar"_s}, {u"arabic"_s}, {u"阿拉伯语"_s, u"阿拉伯文"_s}},
        {u"捷克语"_s, {u"ces"_s, u"cze"_s, u"cs"_s}, {u"czech"_s}, {u"捷克语"_s, u"捷克文"_s}},
        {u"丹麦语"_s, {u"dan"_s, u"da"_s}, {u"danish"_s}, {u"丹麦语"_s, u"丹麦文"_s}},
        {u"芬兰语"_s, {u"fin"_s, u"fi"_s}, {u"finnish"_s}, {u"芬兰语"_s, u"芬兰文"_s}},
        {u"匈牙利语"_s, {u"hun"_s, u"hu"_s}, {u"hungarian"_s}, {u"匈牙利语"_s, u"匈牙利文"_s}},
        {u"挪威语"_s, {u"nor"_s, u"nob"_s, u"nno"_s, u"no"_s, u"nb"_s, u"nn"_s}, {u"norwegian"_s}, {u"挪威语"_s, u"挪威文"_s}},
        {u"波兰语"_s, {u"pol"_s, u"pl"_s}, {u"polish"_s}, {u"波兰语"_s, u"波兰文"_s}},
        {u"荷兰语"_s, {u"nld"_s, u"dut"_s, u"nl"_s}, {u"dutch"_s}, {u"荷兰语"_s, u"荷兰文"_s}},
        {u"瑞典语"_s, {u"swe"_s, u"sv"_s}, {u"swedish"_s}, {u"瑞典语"_s, u"瑞典文"_s}},
        {u"希腊语"_s, {u"ell"_s, u"gre"_s, u"el"_s}, {u"greek"_s}, {u"希腊语"_s, u"希腊文"_s}},
        {u"土耳其语"_s, {u"tur"_s, u"tr"_s}, {u"turkish"_s}, {u"土耳其语"_s, u"土耳其文"_s}},
        {u"希伯来语"_s, {u"heb"_s, u"he"_s}, {u"hebrew"_s}, {u"希伯来语"_s, u"希伯来文"_s}},
        {u"印地语"_s, {u"hin"_s, u"hi"_s}, {u"hindi"_s}, {u"印地语"_s, u"印地文"_s}},
        {u"印尼语"_s, {u"ind"_s, u"id"_s}, {u"indonesian"_s}, {u"印尼语"_s, u"印尼文"_s, u"印度尼西亚语"_s}},
        {u"马来语"_s, {u"msa"_s, u"may"_s, u"ms"_s}, {u"malay"_s}, {u"马来语"_s, u"马来文"_s, u"malaysia"_s}},
        {u"乌克兰语"_s, {u"ukr"_s, u"uk"_s}, {u"ukrainian"_s}, {u"乌克兰语"_s, u"乌克兰文"_s}},
        {u"罗马尼亚语"_s, {u"ron"_s, u"rum"_s, u"ro"_s}, {u"romanian"_s}, {u"罗马尼亚语"_s, u"罗马尼亚文"_s}},
        {u"保加利亚语"_s, {u"bul"_s, u"bg"_s}, {u"bulgarian"_s}, {u"保加利亚语"_s, u"保加利亚文"_s}},
        {u"克罗地亚语"_s, {u"hrv"_s, u"hr"_s}, {u"croatian"_s}, {u"克罗地亚语"_s, u"克罗地亚文"_s}},
        {u"斯洛伐克语"_s, {u"slk"_s, u"slo"_s, u"sk"_s}, {u"slovak"_s}, {u"斯洛伐克语"_s, u"斯洛伐克文"_s}},
        {u"斯洛文尼亚语"_s, {u"slv"_s, u"sl"_s}, {u"slovenian"_s}, {u"斯洛文尼亚语"_s, u"斯洛文尼亚文"_s}},
        {u"塞尔维亚语"_s, {u"srp"_s, u"scc"_s, u"sr"_s}, {u"serbian"_s}, {u"塞尔维亚语"_s, u"塞尔维亚文"_s}},
        {u"加泰罗尼亚语"_s, {u"cat"_s, u"ca"_s}, {u"catalan"_s}, {u"加泰罗尼亚语"_s, u"加泰罗尼亚文"_s}},
        {u"巴斯克语"_s, {u"eus"_s, u"baq"_s, u"eu"_s}, {u"basque"_s}, {u"巴斯克语"_s, u"巴斯克文"_s}},
        {u"波斯语"_s, {u"fas"_s, u"per"_s, u"fa"_s}, {u"persian"_s, u"farsi"_s}, {u"波斯语"_s, u"波斯文"_s}},
        {u"泰米尔语"_s, {u"tam"_s, u"ta"_s}, {u"tamil"_s}, {u"泰米尔语"_s, u"泰米尔文"_s}},
        {u"泰卢固语"_s, {u"tel"_s, u"te"_s}, {u"telugu"_s}, {u"泰卢固语"_s, u"泰卢固文"_s}},
        {u"孟加拉语"_s, {u"ben"_s, u"bn"_s}, {u"bengali"_s}, {u"孟加拉语"_s, u"孟加拉文"_s}},
        {u"乌尔都语"_s, {u"urd"_s, u"ur"_s}, {u"urdu"_s}, {u"乌尔都语"_s, u"乌尔都文"_s}},
        {u"菲律宾语"_s, {u"fil"_s, u"tgl"_s, u"tl"_s}, {u"filipino"_s, u"tagalog"_s}, {u"菲律宾语"_s, u"菲律宾文"_s}},
        {u"加利西亚语"_s, {u"glg"_s, u"gl"_s}, {u"galician"_s}, {u"加利西亚语"_s, u"加利西亚文"_s}},
        {u"爱沙尼亚语"_s, {u"est"_s, u"et"_s}, {u"estonian"_s}, {u"爱沙尼亚语"_s, u"爱沙尼亚文"_s}},
        {u"冰岛语"_s, {u"isl"_s, u"ice"_s, u"is"_s}, {u"icelandic"_s}, {u"冰岛语"_s, u"冰岛文"_s}},
        {u"立陶宛语"_s, {u"lit"_s, u"lt"_s}, {u"lithuanian"_s}, {u"立陶宛语"_s, u"立陶宛文"_s}},
        {u"拉脱维亚语"_s, {u"lav"_s, u"lv"_s}, {u"latvian"_s}, {u"拉脱维亚语"_s, u"拉脱维亚文"_s}},
        {u"马其顿语"_s, {u"mkd"_s, u"mac"_s, u"mk"_s}, {u"macedonian"_s}, {u"马其顿语"_s, u"马其顿文"_s}},
        {u"蒙古语"_s, {u"mon"_s, u"mn"_s}, {u"mongolian"_s}, {u"蒙古语"_s, u"蒙古文"_s}},
    };
    return table;
}

// Lower-cases the text, cuts it into tokens at anything that is neither letter nor number, then
// tries codes, words and phrases for each rule. "English (SDH)" gives the tokens "english" and
// "sdh", and the first matches the word of 英语.
QStringList matchedNames(const QString &in)
{
    const QString t = in.trimmed().toLower();
    if (t.isEmpty())
        return {};
    QSet<QString> tokens;
    QString token;
    for (const QString &character : graphemeClusters(t)) {
        if (isLetterOrNumber(character)) {
            token += character;
        } else if (!token.isEmpty()) {
            tokens.insert(token);
            token.clear();
        }
    }
    // Text that ends in a letter or number has no separator after it to store its last token.
    if (!token.isEmpty())
        tokens.insert(token);

    QStringList names;
    for (const Rule &rule : rules()) {
        bool matched = false;
        for (const QString &code : rule.codes)
            matched = matched || codeMatches(code, t, tokens);
        for (const QString &word : rule.words)
            matched = matched || tokens.contains(word);
        // Searched in the whole text rather than in the tokens, because Chinese runs words
        // together: "简体中文字幕" is a single token yet contains "简体". A rule that matches several ways
        // still adds its name once.
        for (const QString &phrase : rule.phrases)
            matched = matched || t.contains(phrase.toLower());
        if (matched)
            names.append(rule.name);
    }
    return names;
}

QString languageName(const std::optional<QString> &tag)
{
    // A missing tag is treated as empty text, which matches no rule and so gives 其他.
    const QStringList names = matchedNames(tag.value_or(QString()));
    return names.isEmpty() ? kOther : names.front();
}

// The layout wins over the count when it is usable: "5.1(side)" with 6 channels gives "5.1环绕声", an
// empty layout with 6 gives "6声道".
QString channelLabel(const QString &layout, qint64 channels)
{
    const QString l = trimmedOfSpaces(layout).toLower();
    if (!l.isEmpty()) {
        const QStringList pieces = l.split(u'(', Qt::SkipEmptyParts);
        // Only the text before the first "(" counts ("5.1(side)" is "5.1").
        const QString piece = pieces.isEmpty() ? QString() : (l.startsWith(u'(') ? l.mid(1) : pieces.front());
        if (piece == u"mono"_s)
            return u"单声道"_s;
        if (piece == u"stereo"_s)
            return u"立体声"_s;
        // A layout containing a space reads as a description rather than a layout name, so "7
        // channels" falls through to the count.
        if (!piece.isEmpty() && !piece.contains(u' '))
            return piece + u"环绕声"_s;
    }
    // With no usable layout or count the label is empty, and audioTrackName() leaves that part
    // out.
    if (channels < 1)
        return {};
    return QString::number(channels) + u"声道"_s;
}

namespace {

// Lower-cased, spaces (U+0020 only) removed.
QString compactTitle(const QString &title)
{
    QString s = title.toLower();
    s.remove(u' ');
    return s;
}

// True for empty text as well, so callers that need at least one digit must check for that
// themselves.
bool allNumbers(QStringView text)
{
    const QStringList characters = graphemeClusters(text);
    return std::all_of(characters.begin(), characters.end(), [](const QString &c) { return startsWithNumeric(c); });
}

// The rest after the first of `prefixes` the text begins with, or nothing.
std::optional<QStringView> afterPrefix(const QString &s, std::initializer_list<QString> prefixes)
{
    // The first prefix that fits wins, so a longer one must come before its own beginning. The
    // returned view points into `s`, which must outlive it.
    for (const QString &prefix : prefixes) {
        if (s.startsWith(prefix))
            return QStringView(s).mid(prefix.size());
    }
    return std::nullopt;
}

} // namespace

bool isGenericAudioTitle(const QString &title)
{
    const QString s = compactTitle(title);
    if (s.isEmpty() || s == u"audio"_s || s == u"track"_s || s == u"音轨"_s)
        return true;
    const auto rest = afterPrefix(s, {u"audio"_s, u"track"_s, u"音轨"_s, u"音频"_s});
    // The rest may be empty here, which makes the bare "音频" generic too. "Track 02" leaves "02"
    // and is generic; "Audio commentary" leaves "commentary" and is not.
    return rest && allNumbers(*rest);
}

bool isGenericSubtitleTitle(const QString &title)
{
    const QString s = compactTitle(title);
    // "subtitle" stands before "sub": the other way round, "Subtitle 2" would leave "title2" and
    // not count as generic.
    const auto rest = afterPrefix(s, {u"字幕"_s, u"subtitle"_s, u"sub"_s});
    return rest && !rest->isEmpty() && allNumbers(*rest);
}

// The tag's languages come first, then those only the title names: tag "eng" with title "Chinese &
// English" lists 英语, then 中文. Once a language is found, the rest of the title is not shown.
QString subtitleTrackLabel(const QString &title, const std::optional<QString> &language)
{
    const QString t = title.trimmed();
    QStringList names = matchedNames(language.value_or(QString()));
    for (const QString &name : matchedNames(t)) {
        // Duplicates are dropped while the names are still the table's own, before translation.
        if (!names.contains(name))
            names.append(name);
    }
    // The names are the catalogue's own, keys of the string tables.
    for (QString &name : names)
        name = AppLanguageBundle::localized(name);
    if (!names.isEmpty())
        return names.join(u" / "_s);
    if (isGenericSubtitleTitle(t))
        return AppLanguageBundle::localized(kOther);
    return t;
}

// Goes from exact names to suffixes, so 立体声 is settled before the surround suffix is tried. What
// fits no case is a free title and is returned as it came.
QString localizedPart(const QString &part)
{
    static const QString kSurround = u"环绕声"_s;
    static const QString kChannels = u"声道"_s;
    if (part == u"单声道"_s || part == u"立体声"_s)
        return AppLanguageBundle::localized(part);
    // Both spellings, 其它 and 其他, lead to the one string-table key.
    if (part == u"其它"_s || part == kOther)
        return AppLanguageBundle::localized(kOther);
    // "英文" is only a phrase in the table, not a rule name, so it needs its own mapping to 英语.
    if (part == u"英文"_s || part == u"英语"_s)
        return AppLanguageBundle::localized(u"英语"_s);
    const auto &table = rules();
    if (std::any_of(table.begin(), table.end(), [&](const Rule &rule) { return rule.name == part; }))
        return AppLanguageBundle::localized(part);
    // "5.1环绕声" is cut to "5.1" and put into the translated pattern, so a translation may place the
    // layout where its grammar needs it.
    if (part.endsWith(kSurround))
        return AppLanguageBundle::localizedFormat(u"%@环绕声"_s, part.left(part.size() - kSurround.size()));
    if (part.endsWith(kChannels)) {
        const QString count = part.left(part.size() - kChannels.size());
        // A decimal integer only: an optional sign, then ASCII digits (no blanks).
        static const QRegularExpression kInteger(u"^[+-]?[0-9]+$"_s);
        bool ok = false;
        // `ok` stays false when the text before the suffix is not an integer or does not fit 64
        // bits, and the part then falls through unchanged.
        const qint64 value = kInteger.match(count).hasMatch() ? count.toLongLong(&ok, 10) : 0;
        if (ok)
            return AppLanguageBundle::localizedFormat(u"%lld声道"_s, value);
    }
    return part;
}

// Splits at the first two separators only, so a title may contain "：" itself: "5.1环绕声：英语：A：B"
// becomes "5.1环绕声", "英语" and "A：B". A name without a separator is translated as one part.
QString trackLabel(const QString &storedName)
{
    const qsizetype first = storedName.indexOf(kSeparator);
    if (first < 0)
        return localizedPart(storedName);
    QStringList pieces{storedName.left(first)};
    const qsizetype second = storedName.indexOf(kSeparator, first + kSeparator.size());
    if (second < 0) {
        pieces.append(storedName.mid(first + kSeparator.size()));
    } else {
        pieces.append(storedName.mid(first + kSeparator.size(), second - first - kSeparator.size()));
        pieces.append(storedName.mid(second + kSeparator.size()));
    }
    for (QString &piece : pieces)
        piece = localizedPart(piece);
    // The separator is translated too, so the result is for display and should not be stored or
    // split again.
    return pieces.join(AppLanguageBundle::localized(kSeparator));
}

// Layout "5.1(side)", tag "eng" and title "Commentary" give "5.1环绕声：英语：Commentary"; with the title
// "Audio 1" the last part is dropped. The parts stay untranslated so that trackLabel() can render
// the same stored name in whichever language is current.
QString audioTrackName(const QString &layout, qint64 channels, const std::optional<QString> &language,
                       const QString &title)
{
    QStringList parts;
    if (QString channel = channelLabel(layout, channels); !channel.isEmpty())
        parts.append(channel);
    // Added without a test, since languageName() falls back to 其他; this keeps the whole name from
    // being empty.
    parts.append(languageName(language));
    const QString trimmed = title.trimmed();
    if (!trimmed.isEmpty() && !isGenericAudioTitle(trimmed))
        parts.append(trimmed);
    return parts.join(kSeparator);
}

} // namespace czk::VideoLanguageCatalog
