// The membership prompts: the catalogue's texts and actions, its ids, the space prompt built
// anew; and the members-only overlay drawn offscreen: one or two buttons, which action each
// reports, the scrim and the card's clicks, the card's size at the largest text.
#include "Quorvel/foundation/membership/MembershipGuideConfig.h"
#include "tests/app/harness/ScreenHarness.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

using Config = MembershipGuideConfig;

// Each row gives only what differs between the constants, the title and the description. The loop
// holds the rules they share: no second button, a scrim, an icon and first action that follow from
// the title, and an id of its own. A constant that breaks a shared rule needs a case in the loop,
// as the two traffic prompts have.
TEST(MembershipGuideConfig, TheCatalogue)
{
    struct Row {
        const Config &config;
        const char *title;
        // Null stands for the upload text built below, which carries a number and so cannot be a
        // plain literal in the row.
        const char *desc;
    };
    // The size comes from the program's own constant, so a changed limit moves the expected text
    // along with it.
    const QString upload = QStringLiteral("升级体验VIP及以上支持%1GB大文件上传").arg(Config::kLargeUploadSizeGB);
    const Row rows[] = {
        {Config::videoPlayback(), "播放视频为VIP专属权益", "升级VIP即可在线播放视频"},
        {Config::annualFeature(), "年费及以上VIP专属权益", "升级后即可使用此功能"},
        {Config::largeAudio(), "播放超过50M音频为VIP专属权益", "升级VIP后即可在线播放500MB以内的音频"},
        {Config::onlineDocument(), "在线文档为VIP专属权益", "升级VIP即可新建并在线编辑Word/Excel/PPT文档"},
        {Config::ebookReader(), "电子书阅读器为VIP专属权益", "升级VIP即可打开 EPUB/PDF/漫画等图书"},
        {Config::uploadOver5GB(), "单文件大于5GB不能上传", nullptr},
        {Config::uploadOver15GB(), "单文件大于15GB不能上传", nullptr},
        {Config::receiveCountLimit(), "转存数量超出上限", "升级年费VIP及以上，单次最多接收10万个文件，也可选择分批接收"},
        {Config::cloudExtraction(), "云解压为月费VIP及以上专属权益", "升级后即可在线预览解压20GB内压缩包"},
        {Config::sharedFolder(), "共享文件为VIP专属权益", "升级VIP即可共享文件夹"},
        {Config::shareCountLimit(), "年费及以上VIP专属权益", "单次最多分享1万个文件，可分批分享；升级年费VIP后单次可分享10万个"},
        {Config::customAccessCode(), "自定义访问码为年费VIP及以上专属权益", "升级年费VIP及以上即可自定义分享链接的访问码"},
        {Config::longTermSkipLogin(), "免登录下载长期有效为年费VIP及以上专属权益", "升级年费VIP及以上即可将免登录下载有效期设为长期"},
        {Config::largeTorrent(), "年费VIP及以上专属权益", "升级年费VIP及以上最高支持500GB的种子文件"},
        {Config::skipLoginTrafficLow(), "免登录下载流量不足", "请购买流量套餐包获得更多的免登录下载流量"},
        {Config::skipLoginTrafficUsedUp(), "免登录下载流量已用完", "请购买流量套餐包获得更多的免登录下载流量"},
    };
    // A set drops duplicates, so its size matches the number of rows only if no two constants
    // share an id.
    QSet<QUuid> ids;
    for (const Row &row : rows) {
        const QString title = QString::fromUtf8(row.title);
        EXPECT_EQ(row.config.title, title);
        EXPECT_EQ(row.config.desc, row.desc ? QString::fromUtf8(row.desc) : upload) << row.title;
        EXPECT_FALSE(row.config.secondary) << row.title;
        EXPECT_TRUE(row.config.showScrim) << row.title;
        // The common opening has to reach as far as 流量: "免登录下载长期有效…" also starts with 免登录下载, yet
        // it sells the VIP upgrade and wears the diamond.
        const bool traffic = title.startsWith(QStringLiteral("免登录下载流量"));
        EXPECT_EQ(row.config.icon, traffic ? MembershipGuideIcon::download : MembershipGuideIcon::diamond) << row.title;
        if (traffic)
            EXPECT_EQ(row.config.primary, (MembershipGuideAction{QStringLiteral("购买流量"), QStringLiteral("nld")}));
        else
            EXPECT_EQ(row.config.primary, MembershipGuideAction::upgradeVIP()) << row.title;
        ids.insert(row.config.id);
    }
    // The number is written out, so a row added to the table must raise it too.
    EXPECT_EQ(ids.size(), 16) << "one id per constant";
    EXPECT_EQ(Config::videoPlayback().id, Config::videoPlayback().id) << "built once, its id kept";
}

TEST(MembershipGuideConfig, TheSpacePromptIsBuiltAnew)
{
    // The flag decides the buttons. With true, buying space is the only action; with false, the
    // VIP upgrade comes first and the same space action moves to the second button.
    const Config member = Config::insufficientSpace(true);
    EXPECT_EQ(member.icon, MembershipGuideIcon::space);
    EXPECT_EQ(member.desc, QStringLiteral("请购买扩容空间"));
    EXPECT_EQ(member.primary, (MembershipGuideAction{QStringLiteral("扩容空间"), QStringLiteral("space")}));
    EXPECT_FALSE(member.secondary);
    const Config other = Config::insufficientSpace(false);
    EXPECT_EQ(other.primary, MembershipGuideAction::upgradeVIP());
    EXPECT_EQ(other.secondary, (MembershipGuideAction{QStringLiteral("扩容空间"), QStringLiteral("space")}));
    // Two calls with the same flag still differ in id, the opposite of the catalogue's constants.
    EXPECT_NE(Config::insufficientSpace(false).id, Config::insufficientSpace(false).id);
}

// The host's properties feed the overlay, so a test changes them on the live scene, and its two
// signals pass on what the overlay reports. It only relays: nothing here hides the overlay after a
// purchase or a close.
const QByteArray kHost = R"(
import QtQuick
import Quorvel
Item {
    id: host
    implicitWidth: 640
    implicitHeight: 560
    property string secondaryTitle: ""
    property bool scrim: true
    property string icon: "diamond"
    signal bought(bool primary)
    signal closedIt()
    VIPRequiredOverlay {
        objectName: "overlay"
        anchors.fill: parent
        title: "剩余空间不足"
        desc: "升级VIP获得赠送空间或购买扩容空间"
        primary: "升级VIP"
        secondary: host.secondaryTitle
        guideIcon: host.icon
        showScrim: host.scrim
        onBuy: (primary) => host.bought(primary)
        onClosed: host.closedIt()
    }
}
)";

TEST(VIPRequiredOverlay, ButtonsScrimAndCard)
{
    ScreenHarness h;
    QQuickItem *root = h.loadQml(kHost);
    // The signals are declared in QML and have no C++ member to point at, hence the spies by
    // signature text.
    QSignalSpy bought(root, SIGNAL(bought(bool)));
    QSignalSpy closed(root, SIGNAL(closedIt()));
    QQuickItem *primary = h.require(QStringLiteral("membershipGuidePrimary"));
    QQuickItem *secondary = h.require(QStringLiteral("membershipGuideSecondary"));
    QQuickItem *card = h.require(QStringLiteral("membershipGuideCard"));
    EXPECT_FALSE(secondary->isVisible());
    // The card is 400 wide and 56 go to its side margins, which leaves 344 for a single button.
    EXPECT_EQ(primary->width(), 400 - 56) << "one full-width button";
    EXPECT_EQ(h.accessibleName(primary), QStringLiteral("升级VIP"));
    h.writeVariants(QStringLiteral("VIPRequiredOverlay-one"), {}, {QStringLiteral("zh-Hans")});

    // A title that is not empty is what brings out the second button; the layout must settle
    // before the widths are read.
    root->setProperty("secondaryTitle", QStringLiteral("扩容空间"));
    root->setProperty("icon", QStringLiteral("space"));
    h.settle();
    EXPECT_TRUE(secondary->isVisible());
    EXPECT_EQ(secondary->width(), primary->width()) << "two equal buttons";
    EXPECT_LT(h.sceneRect(secondary).x(), h.sceneRect(primary).x()) << "the secondary one on the left";
    // The secondary button goes first, so the order of the records tells the two apart: false,
    // then true.
    h.click(secondary);
    h.click(primary);
    ASSERT_EQ(bought.size(), 2);
    EXPECT_FALSE(bought[0][0].toBool());
    EXPECT_TRUE(bought[1][0].toBool());
    h.writeVariants(QStringLiteral("VIPRequiredOverlay-two"));

    // A click on the card closes nothing; one on the scrim does, and so do the close button and Esc.
    h.click(card, QPointF(200, 180));
    EXPECT_EQ(closed.size(), 0);
    // The count runs on through 1, 2 and 3, because the overlay stays up after each report and can
    // be closed again another way.
    h.click(h.require(QStringLiteral("membershipGuideScrim")), QPointF(10, 10));
    EXPECT_EQ(closed.size(), 1);
    h.click(h.require(QStringLiteral("membershipGuideClose")));
    EXPECT_EQ(closed.size(), 2);
    // Keys go to the item with focus, so Esc is sent while a button holds it and must still reach
    // the overlay.
    primary->forceActiveFocus();
    h.key(Qt::Key_Escape);
    EXPECT_EQ(closed.size(), 3);

    h.setFontLevel(4);
    // Larger text must not widen the card or change the height of its header; only the font grows.
    EXPECT_EQ(card->width(), 400);
    EXPECT_EQ(h.require(QStringLiteral("membershipGuideHeader"))->height(), 156);
    // Level 4 scales text by 1.24, so the 18 pixel title comes to 22.32, with half a pixel allowed
    // for rounding.
    EXPECT_NEAR(ScreenHarness::fontPixels(h.require(QStringLiteral("membershipGuideTitle"))), 18 * 1.24, 0.5);

    root->setProperty("scrim", false);
    root->setProperty("icon", QStringLiteral("download"));
    h.setFontLevel(1);
    h.settle();
    // Without a scrim the item stays in the tree and is only hidden, so it can still be found by
    // name.
    EXPECT_FALSE(h.require(QStringLiteral("membershipGuideScrim"))->isVisible());
    h.writeVariants(QStringLiteral("VIPRequiredOverlay-noScrim"), {}, {QStringLiteral("zh-Hans")});
}

} // namespace
} // namespace quorvel::test
