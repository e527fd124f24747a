// The share-link page's rules without a window: the rows' badges, columns and actions, the batch
// bar's offered operations and split by width, the marquee's rows, and the quota texts.
#include "Quorvel/features/sharelist/ShareListRules.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::sharelist;

namespace {

// Checks the rules as plain functions: a test builds a snapshot with link(), sets the fields its
// rule reads, and compares the result with literal texts, lists or row ranges. The two titles()
// overloads turn row actions and batch operations into their shown names, so one list comparison
// checks both which entries are there and their order. No test relies on state left by another.
// Traffic limits are written with kGB, 2^30 bytes, so that they can be tested to the byte.
constexpr qint64 kGB = qint64(1) << 30;

// Starts as a link with an expiry; a test resets expireTime to get a long-term one. The code is
// made from the state, so two links of the same state would share a code.
czk::ShareSnapshot link(qint64 state = 1)
{
    czk::ShareSnapshot s;
    s.shareCode = QStringLiteral("c%1").arg(state);
    s.state = state;
    s.expireTime = QDateTime(QDate(2030, 1, 2), QTime(3, 4), Qt::UTC);
    return s;
}

QStringList titles(const QList<RowAction> &actions)
{
    QStringList list;
    for (const RowAction &action : actions)
        list << action.title;
    return list;
}

QStringList titles(const QList<ShareBatchOp> &ops)
{
    QStringList list;
    for (ShareBatchOp op : ops)
        list << sharebatchop::title(op);
    return list;
}

} // namespace

TEST(ShareListRulesTest, StateBadgesFollowTheTable)
{
    struct Case {
        qint64 state;
        QString stateText;
        QString text;
        BadgeTone tone;
    };
    // States 5, 13 and -1 have no wording of their own: the service's text is shown if there is
    // one, otherwise 未知, in the neutral tone. The others are tried with an empty service text, so
    // their wording comes from the rules.
    const std::vector<Case> cases{
        {0, {}, QStringLiteral("处理中"), BadgeTone::amber},  {1, {}, QStringLiteral("正常"), BadgeTone::green},
        {4, {}, QStringLiteral("已取消"), BadgeTone::neutral}, {7, {}, QStringLiteral("已过期"), BadgeTone::neutral},
        {8, {}, QStringLiteral("生成中"), BadgeTone::amber},  {9, {}, QStringLiteral("失败"), BadgeTone::red},
        {12, {}, QStringLiteral("已失效"), BadgeTone::red},   {3, {}, QStringLiteral("违规"), BadgeTone::red},
        {5, {}, QStringLiteral("未知"), BadgeTone::neutral},
        {13, QStringLiteral("审核未通过"), QStringLiteral("审核未通过"), BadgeTone::neutral},
        {-1, QStringLiteral("x"), QStringLiteral("x"), BadgeTone::neutral},
    };
    for (const Case &c : cases) {
        czk::ShareSnapshot s = link(c.state);
        s.stateText = c.stateText;
        SCOPED_TRACE(c.state);
        EXPECT_EQ(stateBadge(s).text, c.text);
        EXPECT_EQ(stateBadge(s).tone, c.tone);
    }
}

TEST(ShareListRulesTest, UsedUpTrafficWinsOverTheSkipLoginState)
{
    czk::ShareSnapshot s = link();
    for (qint64 state : {0, 1, 7}) {
        s.skipLoginState = state;
        s.skipLoginDownFlowLimit = kGB;
        s.skipLoginDownFlow = kGB;
        EXPECT_EQ(skipLoginBadge(s).text, QStringLiteral("流量不足")) << state;
        // Used up begins at equality: 1073741824 of 1073741824 bytes reads 流量不足 even with
        // skip-login off or expired, while one byte less falls back to the state's own text.
        s.skipLoginDownFlow = kGB - 1;
        EXPECT_EQ(skipLoginBadge(s).text, state == 1   ? QStringLiteral("正常")
                                          : state == 7 ? QStringLiteral("已过期")
                                                       : QStringLiteral("未开启"));
    }
}

// A cancelled link serves no download, though the service keeps its skip-login setting: its
// skip-login column reads cancelled as its state does, and no traffic is counted for it.
TEST(ShareListRulesTest, ACancelledLinkReadsCancelledInItsSkipLoginColumns)
{
    czk::ShareSnapshot s = link(4);
    for (qint64 flow : {qint64(0), kGB}) {
        s.skipLoginState = 1;
        s.skipLoginDownFlowLimit = kGB;
        s.skipLoginDownFlow = flow;
        SCOPED_TRACE(flow);
        EXPECT_EQ(skipLoginBadge(s).text, QStringLiteral("已取消"));
        EXPECT_EQ(skipLoginBadge(s).icon, stateBadge(s).icon);
        EXPECT_EQ(skipLoginBadge(s).tone, BadgeTone::neutral);
        EXPECT_EQ(trafficText(s), QStringLiteral("-"));
    }
    // The used traffic still stands at kGB from the loop's last pass, so only the state changes
    // here.
    s.state = 1;
    EXPECT_EQ(skipLoginBadge(s).text, QStringLiteral("流量不足")) << "activated again, it counts as before";
    EXPECT_EQ(trafficText(s), QStringLiteral("1.00GB/1.00GB"));
}

TEST(ShareListRulesTest, TextColumns)
{
    // One snapshot is changed step by step, so the later checks rest on the fields set before them
    // and the order of the steps matters.
    czk::ShareSnapshot s = link();
    EXPECT_EQ(receiveLimitText(s), QStringLiteral("不限制"));
    EXPECT_FALSE(receivedAtLimit(s));
    s.receiveUserLimit = 10;
    s.receiveCount = 10;
    EXPECT_EQ(receiveLimitText(s), QStringLiteral("10/10次"));
    EXPECT_EQ(receivedText(s), QStringLiteral("10"));
    EXPECT_TRUE(receivedAtLimit(s)) << "semibold red";

    EXPECT_EQ(trafficText(s), QStringLiteral("-")) << "skip-login off";
    // With skip-login on, the used amount stands alone until a limit is set, then reads
    // used/limit.
    s.skipLoginState = 1;
    EXPECT_EQ(trafficText(s), QStringLiteral("0"));
    s.skipLoginDownFlowLimit = kGB;
    EXPECT_EQ(trafficText(s), QStringLiteral("0/1.00GB"));

    EXPECT_EQ(accessAccountsText(s), QStringLiteral("不限制"));
    s.accessUserNums = 3;
    EXPECT_EQ(accessAccountsText(s), QStringLiteral("3"));
    s.expireTime.reset();
    EXPECT_EQ(expiryText(s), QStringLiteral("长期"));
    s.title.clear();
    EXPECT_EQ(shownTitle(s), QStringLiteral("未命名分享"));
}

TEST(ShareListRulesTest, EachStateOffersItsActionsInOrder)
{
    czk::ShareSnapshot normal = link(1);
    normal.defineReceiveCode = true;
    normal.receiveUserLimit = 10;
    EXPECT_EQ(titles(rowActions(normal)), QStringList({"复制链接", "自动续期", "变更访问码", "设为长期", "重置接收次数",
                                                       "开启免登录", "取消分享"}));
    // Without an expiry both 自动续期 and 设为长期 drop out. Skip-login on turns 开启免登录 into 关闭免登录, now at
    // index 3, the entry checked as destructive below.
    normal.expireTime.reset();
    normal.skipLoginState = 1;
    normal.autoRenewal = true;
    EXPECT_EQ(titles(rowActions(normal)), QStringList({"复制链接", "变更访问码", "重置接收次数", "关闭免登录", "取消分享"}))
        << "a long-term link: no renewal and no long-term";
    EXPECT_TRUE(rowActions(normal)[3].destructive);
    EXPECT_EQ(titles(rowActions(link(4))), QStringList({"激活", "复制链接", "删除"}));
    EXPECT_EQ(titles(rowActions(link(7))), QStringList({"复制链接", "链接续期", "取消分享"}));
    EXPECT_EQ(titles(rowActions(link(9))), QStringList({"复制链接", "取消分享"}));
}

TEST(ShareListRulesTest, TheBatchBarOffersWhatTheSelectionAllows)
{
    EXPECT_TRUE(availableBatchOps({}).isEmpty());
    EXPECT_EQ(titles(availableBatchOps({link(9), link(12)})), QStringList({"复制链接", "取消分享"}));
    EXPECT_EQ(titles(availableBatchOps({link(4)})), QStringList({"复制链接", "激活", "删除"}));

    czk::ShareSnapshot active = link(1);
    active.defineReceiveCode = true;
    czk::ShareSnapshot renewing = link(4);
    // The cancelled link brings what the active one lacks: its limit of 3 yields 重置接收次数, and with
    // renewal and skip-login on in one link and off in the other, both the on and the off
    // operation are offered.
    renewing.autoRenewal = true;
    renewing.receiveUserLimit = 3;
    renewing.skipLoginState = 1;
    EXPECT_EQ(titles(availableBatchOps({active, renewing})),
              QStringList({"复制链接", "变更访问码", "自动续期", "取消自动续期", "设为长期", "重置接收次数", "开启免登录",
                           "关闭免登录", "取消分享", "激活", "删除"}))
        << "every test but the code's looks at all selected links";

    czk::ShareSnapshot longTerm = link(1);
    longTerm.expireTime.reset();
    longTerm.skipLoginState = 1;
    EXPECT_EQ(titles(availableBatchOps({longTerm})), QStringList({"复制链接", "关闭免登录", "取消分享"}));
    // At 2000 points there is room for both, so width is not what sends 关闭免登录 to the menu.
    const BatchSplit split = splitBatchOps({ShareBatchOp::copy, ShareBatchOp::skipOff}, {ShareBatchOp::cancel}, 2000);
    EXPECT_EQ(titles(split.shown), QStringList({"复制链接"}));
    EXPECT_EQ(titles(split.menu), QStringList({"关闭免登录"})) << "never a button";
}

TEST(ShareListRulesTest, ANarrowBarMovesOrdinaryOperationsIntoTheMenuFromTheEnd)
{
    using O = ShareBatchOp;
    const QList<O> ordinary{O::copy, O::changeCode, O::autoOn, O::longTerm, O::reset, O::skipOn};
    const QList<O> danger{O::cancel};
    // Reserved: cancel (4 × 13 + 37) + 13 + 254 = 356; the buttons take 89, 102, 89, 89, 115, 102.
    struct Case {
        double width;
        int shown;
    };
    // The six buttons add up to 586, so 942 = 356 + 586 holds them all and 941 drops the last. 280
    // = 89 + 102 + 89 fits exactly three; 279 leaves two. A width below the reserved 356 gives no
    // buttons.
    for (const Case &c : std::vector<Case>{{942, 6}, {941, 5}, {356 + 280, 3}, {356 + 279, 2}, {356, 0}, {10, 0}}) {
        const BatchSplit split = splitBatchOps(ordinary, danger, c.width);
        SCOPED_TRACE(c.width);
        EXPECT_EQ(split.shown, ordinary.mid(0, c.shown));
        EXPECT_EQ(split.menu, ordinary.mid(c.shown));
    }
    // Longer titles as shown take more room.
    const BatchSplit english = splitBatchOps(ordinary, danger, 356 + 280, [](O op) {
        return op == O::copy ? QStringLiteral("Copy link") : sharebatchop::title(op);
    });
    EXPECT_EQ(english.shown.size(), 2);
}

TEST(ShareListRulesTest, TheMarqueeCoversTheRowsItTouches)
{
    struct Case {
        double minY;
        double maxY;
        std::optional<std::pair<int, int>> rows;
    };
    // Rows are 56 points high, and an edge that is only met does not count: 56 to 112 is row 1
    // alone and -30 to 0 is none, while 0.5 already touches row 0. The last row is clamped to 9;
    // ten rows end at 560, so 600 to 700 covers nothing.
    const std::vector<Case> cases{
        {10, 20, std::pair{0, 0}},    {50, 60, std::pair{0, 1}},  {56, 112, std::pair{1, 1}},
        {-30, 0, std::nullopt},       {-30, 0.5, std::pair{0, 0}}, {100, 10000, std::pair{1, 9}},
        {600, 700, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.minY);
        EXPECT_EQ(marqueeRows(c.minY, c.maxY, 10), c.rows);
    }
    EXPECT_EQ(marqueeRows(0, 100, 0), std::nullopt);
}

TEST(ShareListRulesTest, QuotaAmountsShowADashWhenUnknown)
{
    // The header band's amounts.
    EXPECT_EQ(ShareViewModel::quotaAmountText(std::nullopt), QStringLiteral("\u2014"));
    EXPECT_EQ(ShareViewModel::quotaAmountText(-1), QStringLiteral("\u2014"));
    EXPECT_EQ(ShareViewModel::quotaAmountText(0), QStringLiteral("0 B"));
    EXPECT_EQ(ShareViewModel::quotaAmountText(10 * kGB), QStringLiteral("10.0GB"));
    // The skip-login sheet's line.
    EXPECT_EQ(skipLoginQuotaLine(std::nullopt), QStringLiteral("免登录下载流量：剩\u2014/总\u2014"));
    czk::SkipLoginQuota quota;
    // The sheet's line has its own format, with a space and no trailing zero: 1536 / 1024 gives
    // 1.5 KB, and 2^30 bytes read 1 GB.
    quota.surplus = 1536;
    quota.total = 1'073'741'824;
    EXPECT_EQ(skipLoginQuotaLine(quota), QStringLiteral("免登录下载流量：剩1.5 KB/总1 GB"));
}
