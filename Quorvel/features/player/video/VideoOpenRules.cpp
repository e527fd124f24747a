/*
 * Turns what the services, a playlist entry and the opener report into what a player needs to open
 * a video: definition, rotation, start position, texts and request headers. The functions keep no
 * state of their own. playbackHeaders gets its Cookie text from playbackCookieHeader, and the
 * resume message and the error text are built on videoTimeText and playbackErrorText.
 */
#include "Quorvel/features/player/video/VideoOpenRules.h"

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/video/VideoPlayInfo.h"
#include "Quorvel/foundation/ui/ErrorText.h"

#include <cmath>
#include <limits>

namespace quorvel {

DefinitionChoice initialDefinition(const czk::VideoPlayInfo &info)
{
    // A preference for the uploaded file without an address for it falls through to the transcoded
    // streams.
    if (info.prefersOriginFile && info.originFileURL)
        return DefinitionChoice::original();
    if (info.userDef)
        return DefinitionChoice::transcoded(*info.userDef);
    return DefinitionChoice::transcoded(info.definitions.isEmpty() ? 0 : info.definitions.last().bitrate);
}

int normalizedRotation(qint64 degrees)
{
    // In C++ the remainder keeps the sign of the dividend: -90 stays -90 and becomes 270 below,
    // 450 gives 90.
    const qint64 rest = degrees % 360;
    return int(rest < 0 ? rest + 360 : rest);
}

StartPosition startPosition(std::optional<qint64> saved, std::optional<qint64> requested, qint64 entrySeconds,
                            bool entryEnded, double duration)
{
    // A saved position wins even when it is 0. A requested one cannot start before the entry's:
    // entry 120 and requested 60 give 120.
    qint64 s = 0;
    if (saved)
        s = *saved;
    else if (requested)
        s = std::max(entrySeconds, *requested);
    else if (entrySeconds > 0)
        s = entrySeconds;
    // Near either end the video starts over: with a length of 100, position 94 resumes while 5 and
    // 95 do not. Without a known length the end is not checked.
    if (entryEnded || s < 6 || (duration > 0 && double(s) >= duration - 5))
        return {};
    return {s, false};
}

QString videoTimeText(double seconds)
{
    // Not a number, negative or beyond what a count of seconds holds: the start.
    if (!std::isfinite(seconds) || seconds < 0 || seconds >= double(std::numeric_limits<qint64>::max()))
        seconds = 0;
    // 3725.9 is cut to 3725, which gives 1, 2 and 5: "1:02:05".
    const qint64 t = qint64(seconds);
    const qint64 h = t / 3600, m = (t % 3600) / 60, s = t % 60;
    if (h == 0)
        return QStringLiteral("%1:%2").arg(m, 2, 10, QChar(u'0')).arg(s, 2, 10, QChar(u'0'));
    return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QChar(u'0')).arg(s, 2, 10, QChar(u'0'));
}

QString resumeMessage(qint64 seconds)
{
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("已从 %@ 继续播放"), videoTimeText(double(seconds)));
}

QString playbackCookieHeader(const QString &base, const QMap<QString, QString> &cdnCookies)
{
    QString text = base;
    // QMap keeps its keys in ascending order.
    for (auto it = cdnCookies.cbegin(); it != cdnCookies.cend(); ++it) {
        if (!text.isEmpty())
            text += QStringLiteral("; ");
        text += it.key() + u'=' + it.value();
    }
    return text;
}

RequestHeaders playbackHeaders(const czk::APIClient &client, const QUrl &address, const QMap<QString, QString> &cdnCookies)
{
    const QString base = client.isOwnHost(address.host()) ? client.cookieHeader() : QString();
    RequestHeaders headers;
    // Without any cookie the header is left out, not sent empty.
    if (const QString cookie = playbackCookieHeader(base, cdnCookies); !cookie.isEmpty())
        headers.emplace(QStringLiteral("Cookie"), cookie);
    headers.emplace(QStringLiteral("User-Agent"), client.clientInfo().userAgent());
    return headers;
}

QString headerValue(const RequestHeaders &headers, const QString &name)
{
    const auto it = headers.find(name);
    return it == headers.end() ? QString() : it->second;
}

QString playbackErrorText(const std::exception_ptr &error)
{
    return errorText(error, czk::AppLanguageBundle::localized(QStringLiteral("播放失败")));
}

UiText playbackError(const std::exception_ptr &error)
{
    // The captured pointer keeps the exception alive as long as the text may be composed again.
    return UiText::composed([error] { return playbackErrorText(error); });
}

} // namespace quorvel
