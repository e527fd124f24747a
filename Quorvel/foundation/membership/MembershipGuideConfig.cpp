/*
 * Builds the texts, icons and buttons of the membership prompts. Three helpers fill in the common
 * shapes: uploadPrompt for file-size limits, featurePrompt for members' features and trafficPrompt
 * for download traffic. The catalogue methods keep their result in a local static, so its id stays
 * the same from call to call, while insufficientSpace returns a fresh value. Nothing here checks a
 * limit or a membership: the caller picks the prompt.
 */
#include "Quorvel/foundation/membership/MembershipGuideConfig.h"

namespace quorvel {

namespace {
// Both forms of the space prompt open the purchase centre at this tab.
const QString kSpaceAnchor = QStringLiteral("space");

// Only the title differs between the upload prompts. The size in the description comes from
// kLargeUploadSizeGB, but the sizes in the titles are plain text and do not follow it.
MembershipGuideConfig uploadPrompt(const QString &title)
{
    MembershipGuideConfig prompt;
    prompt.icon = MembershipGuideIcon::diamond;
    prompt.title = title;
    prompt.desc = QStringLiteral("升级体验VIP及以上支持") + QString::number(MembershipGuideConfig::kLargeUploadSizeGB)
                  + QStringLiteral("GB大文件上传");
    prompt.primary = MembershipGuideAction::upgradeVIP();
    return prompt;
}
// A diamond prompt for a members' feature, with the one "升级VIP" action.
MembershipGuideConfig featurePrompt(const QString &title, const QString &desc)
{
    // Fields left unset keep their defaults: a fresh id, no second button and the scrim shown.
    MembershipGuideConfig config;
    config.icon = MembershipGuideIcon::diamond;
    config.title = title;
    config.desc = desc;
    config.primary = MembershipGuideAction::upgradeVIP();
    return config;
}
} // namespace

QString toRaw(MembershipGuideIcon icon)
{
    switch (icon) {
    case MembershipGuideIcon::diamond:
        return QStringLiteral("diamond");
    case MembershipGuideIcon::space:
        return QStringLiteral("space");
    case MembershipGuideIcon::download:
        return QStringLiteral("download");
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new icon lacks its case.
    return QStringLiteral("diamond");
}

const MembershipGuideAction &MembershipGuideAction::upgradeVIP()
{
    // The title doubles as the string-table key, so a change to this text needs the same change in
    // the table.
    static const MembershipGuideAction action{QStringLiteral("升级VIP"), std::nullopt};
    return action;
}

// A long-term member gets one button, which buys space. Anyone else gets the upgrade as the main
// button and the space purchase as the second.
MembershipGuideConfig MembershipGuideConfig::insufficientSpace(bool isLongTermVIP)
{
    // The default initialiser draws a new id here. Since operator== compares ids too, two space
    // prompts are never equal, even with the same text.
    MembershipGuideConfig prompt;
    prompt.icon = MembershipGuideIcon::space;
    prompt.title = QStringLiteral("剩余空间不足");
    prompt.showScrim = true;
    if (isLongTermVIP) {
        prompt.desc = QStringLiteral("请购买扩容空间");
        prompt.primary = MembershipGuideAction{QStringLiteral("扩容空间"), kSpaceAnchor};
    } else {
        prompt.desc = QStringLiteral("升级VIP获得赠送空间或购买扩容空间");
        prompt.primary = MembershipGuideAction::upgradeVIP();
        prompt.secondary = MembershipGuideAction{QStringLiteral("扩容空间"), kSpaceAnchor};
    }
    return prompt;
}

const MembershipGuideConfig &MembershipGuideConfig::uploadOver5GB()
{
    // Built on the first call; the id drawn then serves all later calls, so the prompt stays equal
    // to itself.
    static const MembershipGuideConfig prompt = uploadPrompt(QStringLiteral("单文件大于5GB不能上传"));
    return prompt;
}

const MembershipGuideConfig &MembershipGuideConfig::uploadOver15GB()
{
    static const MembershipGuideConfig prompt = uploadPrompt(QStringLiteral("单文件大于15GB不能上传"));
    return prompt;
}

const MembershipGuideConfig &MembershipGuideConfig::sharedFolder()
{
    static const MembershipGuideConfig prompt =
        featurePrompt(QStringLiteral("共享文件为VIP专属权益"), QStringLiteral("升级VIP即可共享文件夹"));
    return prompt;
}

const MembershipGuideConfig &MembershipGuideConfig::videoPlayback()
{
    static const MembershipGuideConfig prompt =
        featurePrompt(QStringLiteral("播放视频为VIP专属权益"), QStringLiteral("升级VIP即可在线播放视频"));
    return prompt;
}

const MembershipGuideConfig &MembershipGuideConfig::annualFeature()
{
    // The title asks for annual membership, yet the button is the shared upgrade action, which
    // names no tab. shareCountLimit uses the same title, so tell the two apart by id.
    static const MembershipGuideConfig prompt =
        featurePrompt(QStringLiteral("年费及以上VIP专属权益"), QStringLiteral("升级后即可使用此功能"));
    return prompt;
}

const MembershipGuideConfig &MembershipGuideConfig::largeAudio()
{
    // Both figures, 50M to start needing VIP and 500MB as the members' limit, are fixed text; if
    // the limits change, edit them here.
    static const MembershipGuideConfig prompt =
        featurePrompt(QStringLiteral("播放超过50M音频为VIP专属权益"), QStringLiteral("升级VIP后即可在线播放500MB以内的音频"));
    return prompt;
}

const MembershipGuideConfig &MembershipGuideConfig::ebookReader()
{
    static const MembershipGuideConfig prompt = featurePrompt(QStringLiteral("电子书阅读器为VIP专属权益"),
                                                              QStringLiteral("升级VIP即可打开 EPUB/PDF/漫画等图书"));
    return prompt;
}

const MembershipGuideConfig &MembershipGuideConfig::cloudExtraction()
{
    static const MembershipGuideConfig prompt = featurePrompt(QStringLiteral("云解压为月费VIP及以上专属权益"),
                                                              QStringLiteral("升级后即可在线预览解压20GB内压缩包"));
    return prompt;
}

const MembershipGuideConfig &MembershipGuideConfig::onlineDocument()
{
    static const MembershipGuideConfig prompt = featurePrompt(
        QStringLiteral("在线文档为VIP专属权益"), QStringLiteral("升级VIP即可新建并在线编辑Word/Excel/PPT文档"));
    return prompt;
}

const MembershipGuideConfig &MembershipGuideConfig::receiveCountLimit()
{
    // 10万 is 100,000 files in one go.
    static const MembershipGuideConfig prompt = featurePrompt(
        QStringLiteral("转存数量超出上限"), QStringLiteral("升级年费VIP及以上，单次最多接收10万个文件，也可选择分批接收"));
    return prompt;
}

const MembershipGuideConfig &MembershipGuideConfig::largeTorrent()
{
    static const MembershipGuideConfig prompt =
        featurePrompt(QStringLiteral("年费VIP及以上专属权益"), QStringLiteral("升级年费VIP及以上最高支持500GB的种子文件"));
    return prompt;
}

const MembershipGuideConfig &MembershipGuideConfig::shareCountLimit()
{
    // The text names two limits: 1万 (10,000) files per share now, and 10万 (100,000) after the
    // annual upgrade.
    static const MembershipGuideConfig prompt = featurePrompt(
        QStringLiteral("年费及以上VIP专属权益"), QStringLiteral("单次最多分享1万个文件，可分批分享；升级年费VIP后单次可分享10万个"));
    return prompt;
}

const MembershipGuideConfig &MembershipGuideConfig::customAccessCode()
{
    static const MembershipGuideConfig prompt = featurePrompt(QStringLiteral("自定义访问码为年费VIP及以上专属权益"),
                                                              QStringLiteral("升级年费VIP及以上即可自定义分享链接的访问码"));
    return prompt;
}

const MembershipGuideConfig &MembershipGuideConfig::longTermSkipLogin()
{
    static const MembershipGuideConfig prompt = featurePrompt(QStringLiteral("免登录下载长期有效为年费VIP及以上专属权益"),
                                                              QStringLiteral("升级年费VIP及以上即可将免登录下载有效期设为长期"));
    return prompt;
}

namespace {
// Unlike the feature prompts, this one sells traffic rather than an upgrade: it has the download
// icon, and its button opens the "nld" tab.
MembershipGuideConfig trafficPrompt(const QString &title)
{
    MembershipGuideConfig config;
    config.icon = MembershipGuideIcon::download;
    config.title = title;
    config.desc = QStringLiteral("请购买流量套餐包获得更多的免登录下载流量");
    config.primary = MembershipGuideAction{QStringLiteral("购买流量"), QStringLiteral("nld")};
    config.showScrim = true;
    return config;
}
} // namespace

const MembershipGuideConfig &MembershipGuideConfig::skipLoginTrafficLow()
{
    static const MembershipGuideConfig prompt = trafficPrompt(QStringLiteral("免登录下载流量不足"));
    return prompt;
}

const MembershipGuideConfig &MembershipGuideConfig::skipLoginTrafficUsedUp()
{
    // Differs from the low-traffic prompt only in its title and id; the button and its tab are the
    // same.
    static const MembershipGuideConfig prompt = trafficPrompt(QStringLiteral("免登录下载流量已用完"));
    return prompt;
}

} // namespace quorvel
