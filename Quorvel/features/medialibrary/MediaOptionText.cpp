/*
 * Turns stored keys into shown labels and back, and orders and groups names for the pickers. Each
 * lookup starts from the raw key: localizedLabel() gives its text, asciiLetterInitial() folds that
 * text to find a Latin first letter, and the raw key decides when there is none. The one state
 * that calls change is the transliterator behind foldedDiacritics(), which is therefore used under
 * a lock.
 */
#include "Quorvel/features/medialibrary/MediaOptionText.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/LatinIndexLetter.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <QCollator>
#include <QLocale>

#include <memory>
#include <mutex>

namespace quorvel {

namespace {

const QString kHash = QStringLiteral("#");
// "#" sorts as this text, after "Z".
const QString kHashSortKey = QStringLiteral("Z~");

// One ICU transliterator shared by all callers. NFD splits É into E and a combining accent, the
// accent is dropped, and NFC joins what is left; without that last step Hangul syllables would
// stay split into their parts.
struct DiacriticFolder {
    std::mutex lock;
    std::unique_ptr<icu::Transliterator> transliterator;

    DiacriticFolder()
    {
        UErrorCode status = U_ZERO_ERROR;
        transliterator.reset(icu::Transliterator::createInstance(
            icu::UnicodeString::fromUTF8("NFD; [:Nonspacing Mark:] Remove; NFC"), UTRANS_FORWARD, status));
        // A null transliterator marks the failure, and foldedDiacritics() then returns its input
        // unchanged.
        if (U_FAILURE(status))
            transliterator.reset();
    }
};

// Code-point order. UTF-16 units sort as their scalars do, except that surrogates (scalars
// above U+FFFF) must come after U+E000 to U+FFFF: shift both ranges at the first difference.
bool scalarLess(const QString &a, const QString &b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x == y)
            continue;
        const auto rank = [](char16_t unit) {
            // U+FF01 becomes 0xF701, while U+1F600 starts with the surrogate 0xD83D and becomes
            // 0xF83D, so it sorts after U+FF01 although its raw unit is smaller.
            return unit >= 0xE000 ? unit - 0x800 : (unit >= 0xD800 ? unit + 0x2000 : unit);
        };
        return rank(x) < rank(y);
    }
    // No difference in the common part: the shorter text is a prefix of the other and comes first.
    return a.size() < b.size();
}

} // namespace

const QStringList &languageOptions()
{
    // Split at single spaces, so a name that contains a space would become two options.
    static const QStringList names = QStringLiteral(
        "国语 普通话 粤语 闽南语 客家话 中文 英语 日语 韩语 法语 德语 西班牙语 意大利语 葡萄牙语 俄语 阿拉伯语 泰语 "
        "越南语 印地语 印尼语 马来语 土耳其语 荷兰语 瑞典语 挪威语 丹麦语 芬兰语 希腊语 波兰语 捷克语 匈牙利语 "
        "希伯来语 乌克兰语 蒙古语 藏语 维吾尔语 拉丁语 世界语 纯音乐 其他").split(QLatin1Char(' '));
    return names;
}

const QStringList &commonLanguageOptions()
{
    static const QStringList names{QStringLiteral("国语"), QStringLiteral("粤语"), QStringLiteral("英语"),
                                   QStringLiteral("日语"), QStringLiteral("韩语"), QStringLiteral("纯音乐")};
    return names;
}

QString localizedLabel(const QString &key)
{
    if (key.isEmpty())
        return {};
    return czk::AppLanguageBundle::localized(key);
}

QString canonicalOption(const QString &label, const QString &current, const QStringList &options)
{
    // Checked before the options because two keys may share a label; an untouched field then keeps
    // the key it already had.
    if (!current.isEmpty() && localizedLabel(current) == label)
        return current;
    for (const QString &option : options) {
        if (localizedLabel(option) == label)
            return option;
    }
    return label;
}

QString foldedDiacritics(const QString &text)
{
    static DiacriticFolder folder;
    if (!folder.transliterator || text.isEmpty())
        return text;
    icu::UnicodeString value(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
    {
        // The lock covers just the shared transliterator; the string being changed is local to the
        // call.
        std::lock_guard guard(folder.lock);
        folder.transliterator->transliterate(value);
    }
    return QString(reinterpret_cast<const QChar *>(value.getBuffer()), value.length());
}

std::optional<QString> asciiLetterInitial(const QString &text)
{
    const QString folded = foldedDiacritics(text);
    // Tests the folded text, not the input: a text made up only of combining marks folds to
    // nothing and has no front().
    if (folded.isEmpty())
        return std::nullopt;
    const QChar first = folded.front();
    // The range test is needed as well as isLetter(), which is also true for characters such as 国.
    if (first.unicode() >= 0x80 || !first.isLetter())
        return std::nullopt;
    return QString(first.toUpper());
}

QString latinInitial(const QString &name)
{
    return czk::latinIndexLetter(name);
}

QString sectionInitial(const QString &name)
{
    if (std::optional<QString> initial = asciiLetterInitial(localizedLabel(name)))
        return *initial;
    return latinInitial(name);
}

bool localizedNameLessThan(const QString &a, const QString &b)
{
    const QString labelA = localizedLabel(a);
    const QString labelB = localizedLabel(b);
    if (asciiLetterInitial(labelA) && asciiLetterInitial(labelB)) {
        // Built anew for each comparison, so it follows the current interface language.
        QCollator collator{QLocale(czk::AppLanguageBundle::currentLanguage())};
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        return collator.compare(labelA, labelB) < 0;
    }
    return scalarLess(a, b);
}

QStringList sortedSectionKeys(QStringList keys)
{
    std::sort(keys.begin(), keys.end(), [](const QString &a, const QString &b) {
        // As plain text "#" would sort before "A"; comparing it as "Z~" puts it behind "Z".
        return (a == kHash ? kHashSortKey : a) < (b == kHash ? kHashSortKey : b);
    });
    return keys;
}

} // namespace quorvel
