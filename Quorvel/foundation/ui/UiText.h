#pragma once

#include "platform/text/Format.h"

#include <QList>
#include <QString>

#include <functional>

namespace quorvel {

// A text of the interface that is looked up each time it is shown, so that a view open across a
// change of language reads the new language: a key of the string tables with its format
// arguments, a text shown as it stands (a name, a message the service sent), or a text made
// by a function (one built of several looked-up parts). Main thread only.
class UiText {
public:
    UiText() = default;

    static UiText key(const QString &key);
    static UiText key(const char *key) { return UiText::key(QString::fromUtf8(key)); }
    template<typename... Args>
    static UiText format(const QString &key, const Args &...args)
    {
        UiText text = UiText::key(key);
        text.m_args = QList<platform::FormatArg>{platform::toFormatArg(args)...};
        return text;
    }
    static UiText verbatim(const QString &text);
    static UiText composed(std::function<QString()> make);

    // This text with `rest` after it, each looked up when shown (a lead and the failure's
    // detail, a sentence and its count).
    UiText followedBy(UiText rest) const;
    UiText followedBy(const QString &verbatimRest) const { return followedBy(UiText::verbatim(verbatimRest)); }

    // The text in the interface language of this moment.
    QString text() const;
    bool isEmpty() const;

private:
    enum class Kind { verbatim, key, composed };
    Kind m_kind = Kind::verbatim;
    QString m_source;
    QList<platform::FormatArg> m_args;
    std::function<QString()> m_make;
};

} // namespace quorvel
