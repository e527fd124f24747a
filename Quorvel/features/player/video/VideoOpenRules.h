#pragma once

#include "CoreZarnKit/player/RequestHeaders.h"
#include "Quorvel/foundation/ui/UiText.h"

#include <QMap>
#include <QString>
#include <QUrl>

#include <exception>
#include <map>
#include <optional>

namespace czk {
class APIClient;
struct VideoPlayInfo;
} // namespace czk

namespace quorvel {

// The definition a video plays in: a transcoded stream by its bitrate, or the file as uploaded.
struct DefinitionChoice {
    bool origin = false;
    qint64 bitrate = 0;

    static DefinitionChoice transcoded(qint64 bitrate) { return {false, bitrate}; }
    static DefinitionChoice original() { return {true, 0}; }
    bool operator==(const DefinitionChoice &) const = default;
};

// The first choice for freshly fetched play information: the file as uploaded when the user
// prefers it and it is offered; else the user's definition, else the last one listed, else 0.
DefinitionChoice initialDefinition(const czk::VideoPlayInfo &info);

// The stored rotation brought into 0...359.
int normalizedRotation(qint64 degrees);

// Where an opened video starts. `saved` is the position the service holds, `requested` the
// opener's, `entrySeconds` and `entryEnded` the playlist entry's progress, `duration` the
// video's length (0 when unknown).
struct StartPosition {
    qint64 seconds = 0;
    // Played from the beginning: the intro skip may apply and no resume message is shown.
    bool fromBeginning = true;
    bool operator==(const StartPosition &) const = default;
};
StartPosition startPosition(std::optional<qint64> saved, std::optional<qint64> requested, qint64 entrySeconds,
                            bool entryEnded, double duration);

// "mm:ss" below an hour, "h:mm:ss" from there; fractions cut towards zero.
QString videoTimeText(double seconds);
// "已从 02:00 继续播放", through the string tables.
QString resumeMessage(qint64 seconds);

// The Cookie text of a stream request: `base` followed by the CDN cookies sorted by name,
// joined with "; ".
QString playbackCookieHeader(const QString &base, const QMap<QString, QString> &cdnCookies);

// The request headers of a player's stream, the kit's one form.
using RequestHeaders = czk::RequestHeaders;

// The request headers of a stream address: the client's User-Agent always; a Cookie of the
// address's CDN cookies, preceded by the session's cookies only when the address is on one of
// the service's own hosts (they never go to a CDN or any other host). No Referer.
RequestHeaders playbackHeaders(const czk::APIClient &client, const QUrl &address, const QMap<QString, QString> &cdnCookies);
// A header's value, empty when it is not there.
QString headerValue(const RequestHeaders &headers, const QString &name);

// What the player shows for a failed request: the service's user text, else the error's own.
QString playbackErrorText(const std::exception_ptr &error);
// The same, read anew each time it is shown (in a newly chosen language).
UiText playbackError(const std::exception_ptr &error);

} // namespace quorvel
