#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace czk {

// The download links the cloud download service takes (magnet, ed2k, thunder): recognising
// one in a text the desktop or the clipboard hands over, and preparing ed2k links. Pure; any
// thread.
struct DownloadLinkScheme {
    // "magnet", "ed2k", "thunder", in this order (the URL schemes the application handles).
    static const QStringList &schemes();

    // The text without white space and line breaks at its ends, when it begins (in any letter
    // case) with "magnet:?", "ed2k://" or "thunder://"; nothing otherwise. The rest of the link
    // is not looked at.
    static std::optional<QString> recognize(const std::optional<QString> &text);
    // An ed2k link with its percent escapes decoded as UTF-8; any other text, and an ed2k link
    // whose escapes do not decode, unchanged.
    static QString decodeEd2k(const QString &text);
};

} // namespace czk
