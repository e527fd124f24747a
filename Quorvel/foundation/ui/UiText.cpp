/*
 * The factories store only a kind and its source; text() does the lookup or calls the function.
 * isEmpty() takes the same path, so its cost is that of a full lookup.
 */
#include "Quorvel/foundation/ui/UiText.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"

namespace quorvel {

UiText UiText::key(const QString &key)
{
    UiText text;
    text.m_kind = Kind::key;
    text.m_source = key;
    return text;
}

UiText UiText::verbatim(const QString &text)
{
    UiText result;
    result.m_source = text;
    return result;
}

UiText UiText::composed(std::function<QString()> make)
{
    UiText text;
    // Calling an empty std::function throws, so one becomes a verbatim text with an empty source.
    text.m_kind = make ? Kind::composed : Kind::verbatim;
    text.m_make = std::move(make);
    return text;
}

UiText UiText::followedBy(UiText rest) const
{
    // Both parts are held by value, so the result does not depend on this object staying alive.
    return UiText::composed([first = *this, rest = std::move(rest)] { return first.text() + rest.text(); });
}

QString UiText::text() const
{
    switch (m_kind) {
    case Kind::verbatim:
        return m_source;
    case Kind::key: {
        return m_args.isEmpty() ? czk::AppLanguageBundle::localized(m_source)
                                : czk::AppLanguageBundle::localizedFormatted(m_source, m_args);
    }
    case Kind::composed:
        return m_make();
    }
    return m_source;
}

bool UiText::isEmpty() const
{
    return text().isEmpty();
}

} // namespace quorvel
