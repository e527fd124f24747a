/*
 * Rewrites the rule titles at the start of a combination's name and leaves the rest alone.
 * titleForms collects the spellings to recognise, rewriteTitles consumes them from left to right,
 * and the two public functions differ just in what they write for a match: the kind's key for
 * storing, the localized title for showing.
 */
#include "CoreZarnKit/rename/CommonRuleName.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "platform/text/StringTables.h"

#include <algorithm>
#include <functional>

namespace czk {

namespace {

struct TitleForm {
    RenameRuleType type;
    QString text;
};

// Every language's title of the rules' kinds, longest first, so that a title that begins
// another is not taken for it.
QList<TitleForm> titleForms(const QList<RenameRule> &rules)
{
    QList<TitleForm> forms;
    QList<RenameRuleType> seen;
    for (const auto &rule : rules) {
        if (seen.contains(rule.type))
            continue;
        seen << rule.type;
        const QString key = renameRuleTitle(rule.type);
        // The key itself comes first, so a name holding keys is recognised even if no language's
        // table has them. Empty lookups are left out because an empty text would match at every
        // position.
        QStringList texts{key};
        for (const auto &language : AppLanguageBundle::languages()) {
            const QString text = AppLanguageBundle::bundle(language)->lookup(key);
            if (!text.isEmpty() && !texts.contains(text))
                texts << text;
        }
        for (const auto &text : texts)
            forms.append({rule.type, text});
    }
    std::stable_sort(forms.begin(), forms.end(),
                     [](const TitleForm &a, const TitleForm &b) { return a.text.size() > b.text.size(); });
    return forms;
}

// The name with its leading titles, joined by "+", each written as `write` gives it.
QString rewriteTitles(const QString &name, const QList<RenameRule> &rules,
                      const std::function<QString(RenameRuleType)> &write)
{
    const QList<TitleForm> forms = titleForms(rules);
    QString result;
    qsizetype at = 0;
    while (at < name.size()) {
        // The forms are sorted by length, so the first hit is the longest title that fits here.
        const auto match = std::find_if(forms.cbegin(), forms.cend(),
                                        [&](const TitleForm &form) { return QStringView(name).mid(at).startsWith(form.text); });
        if (match == forms.cend())
            break;
        result += write(match->type);
        at += match->text.size();
        // Another title follows only after a "+".
        if (at >= name.size() || name.at(at) != u'+')
            break;
        // The "+" is consumed just when a title follows it. For "查找替换+v2" with a find-and-replace
        // rule the loop stops before the "+", and "+v2" is appended unchanged.
        const auto next = std::find_if(forms.cbegin(), forms.cend(),
                                       [&](const TitleForm &form) { return QStringView(name).mid(at + 1).startsWith(form.text); });
        if (next == forms.cend())
            break;
        result += u'+';
        ++at;
    }
    return result + name.mid(at);
}

} // namespace

QString storedCommonRuleName(const QString &typed, const QList<RenameRule> &rules)
{
    return rewriteTitles(typed, rules, [](RenameRuleType type) { return renameRuleTitle(type); });
}

QString shownCommonRuleName(const QString &stored, const QList<RenameRule> &rules)
{
    return rewriteTitles(stored, rules,
                         [](RenameRuleType type) { return AppLanguageBundle::localized(renameRuleTitle(type)); });
}

} // namespace czk
