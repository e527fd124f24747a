/*
 * Maps the kind of an engine failure to one localized line for the viewer, with the status number
 * filled in for HTTP refusals.
 */
#include "Quorvel/features/player/video/EngineFailureText.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"

namespace quorvel {

QString engineFailureText(const czk::EngineFailure &failure)
{
    using czk::AppLanguageBundle;
    using Kind = czk::EngineFailure::Kind;
    // Without a default case, a compiler that warns on unhandled enum values can point out a new
    // kind; until handled, it falls through to the general text.
    switch (failure.kind) {
    case Kind::unreadableMedia:
    case Kind::cutShort:
        return AppLanguageBundle::localized(QStringLiteral("无法播放：文件已损坏或格式不受支持"));
    case Kind::httpStatus:
        return AppLanguageBundle::localizedFormat(QStringLiteral("服务暂不可用（HTTP %lld）"), failure.httpStatus);
    case Kind::discImage:
        return AppLanguageBundle::localized(QStringLiteral("光盘镜像打开失败（网络/直链问题），请重试"));
    case Kind::audioDecoding:
        return AppLanguageBundle::localized(QStringLiteral("音频解码失败"));
    case Kind::other:
        break;
    }
    return AppLanguageBundle::localized(QStringLiteral("播放失败"));
}

} // namespace quorvel
