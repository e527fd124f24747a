#pragma once

// What reads in another language in a user text shown in English or Traditional Chinese: for
// the transfer engines' failure texts, which must come from the string tables in the language
// shown and never be the system's or a library's own words.

#include "CoreZarnKit/ebook/ChineseVariantConverter.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/UserText.h"
#include "platform/defaults/UserDefaults.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quorvel::test {

// The languages a failure text is checked in.
inline const QStringList kCheckedLanguages{QStringLiteral("en"), QStringLiteral("zh-Hant")};

// The part of `text` that is not of `language`, empty when it all is: in English any Chinese
// character; in Traditional Chinese a Simplified one or a word of Latin letters (but the
// abbreviations the tables keep). `verbatim` (a path, a name the text quotes) is left out.
inline QString foreignIn(QString text, const QString &language, const QStringList &verbatim = {})
{
    for (const QString &part : verbatim)
        text.remove(part);
    if (language == QLatin1String("en")) {
        static const QRegularExpression han(QStringLiteral("\\p{Han}+"));
        return han.match(text).captured();
    }
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]+"));
    static const QStringList kept{QStringLiteral("HTTP"), QStringLiteral("VPN")};
    for (auto it = latin.globalMatch(text); it.hasNext();) {
        const QString word = it.next().captured();
        if (!kept.contains(word))
            return word;
    }
    const QString traditional = czk::ChineseVariantConverter::convert(text, czk::ChineseVariant::traditional);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != traditional[i])
            return text.mid(i, 1);
    }
    return {};
}

// The string tables of the program, in a language set for the life of the object.
class LanguageScope {
public:
    LanguageScope() : m_defaults(m_dir.filePath(QStringLiteral("defaults.json")))
    {
        czk::AppLanguageBundle::configure(QStringLiteral(":/i18n"), &m_defaults);
    }
    ~LanguageScope() { czk::AppLanguageBundle::configure(QStringLiteral(":/i18n"), nullptr); }
    LanguageScope(const LanguageScope &) = delete;
    LanguageScope &operator=(const LanguageScope &) = delete;

    void use(const QString &language) { czk::AppLanguageBundle::setLanguage(language); }

private:
    QTemporaryDir m_dir;
    platform::UserDefaults m_defaults;
};

// A kept failure text worded in each checked language has nothing of another language (and some
// words); the program's tables are set back to its source language after.
inline void expectWordedInEveryLanguage(const std::optional<czk::UserText> &text, const std::string &what)
{
    LanguageScope scope;
    for (const QString &language : kCheckedLanguages) {
        scope.use(language);
        const QString worded = czk::UserText::worded(text);
        EXPECT_FALSE(worded.isEmpty()) << what;
        EXPECT_EQ(foreignIn(worded, language), QString()) << language.toStdString() << ", " << what << ": "
                                                          << worded.toStdString();
    }
}

} // namespace quorvel::test
