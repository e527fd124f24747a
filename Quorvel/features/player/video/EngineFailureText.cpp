#include "Quorvel/features/player/video/EngineFailureText.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"

#include <QRegularExpression>

namespace quorvel {
namespace {

// FFmpeg's AVERROR_INVALIDDATA, as the core prints its code.
constexpr QLatin1String kInvalidDataCode("(-1094995529)");

} // namespace

bool isPlaybackCoreDiagnostic(const QString &message)
{
    static const QRegularExpression stepAndCode(QStringLiteral(R"(^[A-Za-z_ ()]+: .* \(-?\d+\)$)"));
    return message == QLatin1String("no audio/video stream") || message.startsWith(QLatin1String("no decoder for stream "))
           || stepAndCode.match(message).hasMatch();
}

bool isUnreadableMediaDiagnostic(const QString &message)
{
    if (message.startsWith(QLatin1String("avformat_open_input:")))
        return message.endsWith(kInvalidDataCode);
    static const QLatin1String steps[] = {QLatin1String("find_stream_info:"), QLatin1String("no audio/video stream"),
                                          QLatin1String("no decoder for stream"), QLatin1String("params_to_context:"),
                                          QLatin1String("avcodec_open2:")};
    for (const QLatin1String &step : steps)
        if (message.startsWith(step))
            return true;
    return false;
}

QString engineFailureText(const QString &message)
{
    using czk::AppLanguageBundle;
    if (!isPlaybackCoreDiagnostic(message))
        return message;
    if (isUnreadableMediaDiagnostic(message))
        return AppLanguageBundle::localized(QStringLiteral("无法播放：文件已损坏或格式不受支持"));
    // The stream's server answered with an error status ("Server returned 403 Forbidden …").
    static const QRegularExpression refused(QStringLiteral(R"(Server returned (\d{3}))"));
    if (const QRegularExpressionMatch match = refused.match(message); match.hasMatch())
        return AppLanguageBundle::localizedFormat(QStringLiteral("服务暂不可用（HTTP %lld）"), match.captured(1).toLongLong());
    return AppLanguageBundle::localized(QStringLiteral("播放失败"));
}

} // namespace quorvel
