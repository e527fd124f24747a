#include "Quorvel/features/player/video/EngineFailureText.h"

#include "CoreZarnKit/playback/FFmpegPlayerEngine.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"

#include <QRegularExpression>

namespace quorvel {
namespace {

// FFmpeg's AVERROR_INVALIDDATA, as the core prints its code.
constexpr QLatin1String kInvalidDataCode("(-1094995529)");

// The engine's and the core's failure texts that are the program's own words, keys of the
// string tables (in Simplified Chinese, as every key).
bool isOwnText(const QString &message)
{
    return message == u"音频解码失败" || message == u"光盘镜像打开失败（网络/直链问题），请重试";
}

} // namespace

bool isUnreadableMediaDiagnostic(const QString &message)
{
    if (message == czk::FFmpegPlayerEngine::cutShortMessage() || message.endsWith(kInvalidDataCode))
        return true;
    static const QStringView steps[] = {u"find_stream_info:",      u"no audio/video stream", u"no decoder for stream",
                                        u"params_to_context:",     u"avcodec_open2:",         u"SACD 未知 DSD 帧格式",
                                        u"FFmpeg DST 解码器最多支持"};
    for (const QStringView step : steps)
        if (message.startsWith(step))
            return true;
    return false;
}

QString engineFailureText(const QString &message)
{
    using czk::AppLanguageBundle;
    if (isOwnText(message))
        return AppLanguageBundle::localized(message);
    if (isUnreadableMediaDiagnostic(message))
        return AppLanguageBundle::localized(QStringLiteral("无法播放：文件已损坏或格式不受支持"));
    // The stream's server answered with an error status ("Server returned 403 Forbidden …").
    static const QRegularExpression refused(QStringLiteral(R"(Server returned (\d{3}))"));
    if (const QRegularExpressionMatch match = refused.match(message); match.hasMatch())
        return AppLanguageBundle::localizedFormat(QStringLiteral("服务暂不可用（HTTP %lld）"), match.captured(1).toLongLong());
    return AppLanguageBundle::localized(QStringLiteral("播放失败"));
}

} // namespace quorvel
