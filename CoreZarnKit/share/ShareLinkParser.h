#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace czk {

// Finds a share in free text a user copied: a share link on one of the service's domains
// ("/s/<code>" with an optional password item or a labelled access code), or the short form
// "/<code>[-<access>]/" alone or beside one of the share keywords. Pure; any thread.
struct ShareLinkParser {
    struct ParsedShare {
        QString shareCode;
        // Four ASCII letters or digits, case kept.
        std::optional<QString> receiveCode;
        bool operator==(const ParsedShare &) const = default;
    };

    // The service's main domain, the share short-link domain and the maker's other domain, in
    // lower case.
    static QStringList shareDomains();

    static std::optional<ParsedShare> parse(const QString &text);
    static std::optional<ParsedShare> parse(const QString &text, const QStringList &domains);
};

} // namespace czk
