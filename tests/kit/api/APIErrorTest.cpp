#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "platform/async/CancelToken.h"
#include "platform/defaults/UserDefaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using czk::APIError;

TEST(APIError, UserTextsInTheSourceLanguage)
{
    // No code and no message (an answer of the wrong types): what the user can do.
    EXPECT_EQ(APIError::server(0, {}).userMessage(), QStringLiteral("操作失败，服务器没有说明原因，请稍后重试"));
    EXPECT_EQ(APIError::server(7, {}).userMessage(), QStringLiteral("操作失败（7）"));
    EXPECT_EQ(APIError::server(3, QStringLiteral(" ")).userMessage(), QStringLiteral(" "));
    EXPECT_EQ(APIError::http(404).userMessage(), QStringLiteral("服务暂不可用（HTTP 404）"));
    EXPECT_EQ(APIError::network(QStringLiteral("网络连接超时，请稍后重试")).userMessage(),
              QStringLiteral("网络异常：网络连接超时，请稍后重试"));
    EXPECT_EQ(APIError::decoding(QStringLiteral("anything")).userMessage(), QStringLiteral("数据解析失败"));
    EXPECT_EQ(APIError::notLoggedIn().userMessage(), QStringLiteral("登录已过期，请重新登录"));
    EXPECT_EQ(APIError::cancelled().userMessage(), QStringLiteral("已取消"));
}

// The kit's own fallback texts are keys, read in the interface language at the time they are
// shown; a message the service sent stands as it came.
TEST(APIError, UserTextsFollowTheInterfaceLanguage)
{
    QTemporaryDir dir;
    platform::UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    czk::AppLanguageBundle::configure(QStringLiteral(":/i18n"), &defaults);
    const APIError fallback = APIError::server(7, QStringLiteral("下单失败"));
    const APIError sent = APIError::server(7, QStringLiteral("订单号 88 已关闭"));
    const APIError interrupted = APIError::network(QStringLiteral("下载中断，请重试"));
    const APIError unexplained = APIError::server(0, {});
    struct Case {
        const char *language;
        const char *fallback;
        const char *interrupted;
        const char *unexplained;
    };
    for (const Case &c : {Case{"zh-Hans", "下单失败", "网络异常：下载中断，请重试", "操作失败，服务器没有说明原因，请稍后重试"},
                          Case{"en", "Could not place the order", "Network error: The download was interrupted. Please try again",
                               "The operation failed and the server gave no reason. Please try again later."},
                          Case{"zh-Hant", "下單失敗", "網路異常：下載中斷，請重試", "操作失敗，伺服器沒有說明原因，請稍後重試"}}) {
        czk::AppLanguageBundle::setLanguage(QString::fromLatin1(c.language));
        EXPECT_EQ(fallback.userMessage(), QString::fromUtf8(c.fallback)) << c.language;
        EXPECT_EQ(sent.userMessage(), QStringLiteral("订单号 88 已关闭")) << c.language;
        EXPECT_EQ(interrupted.userMessage(), QString::fromUtf8(c.interrupted)) << c.language;
        EXPECT_EQ(unexplained.userMessage(), QString::fromUtf8(c.unexplained)) << c.language;
    }
    czk::AppLanguageBundle::configure(QStringLiteral(":/i18n"), nullptr);
}

TEST(APIError, Classification)
{
    for (qint64 status : {405, 408, 429, 500, 599})
        EXPECT_TRUE(APIError::http(status).isTransient()) << status;
    for (qint64 status : {404, 499, 600})
        EXPECT_FALSE(APIError::http(status).isTransient()) << status;

    const APIError expired = APIError::server(40101037, QStringLiteral("请求过于频繁"));
    EXPECT_TRUE(expired.isLoginExpired());
    EXPECT_FALSE(expired.isTransient());
    const APIError limited = APIError::server(1, QStringLiteral("请求过于频繁"));
    EXPECT_TRUE(limited.isTransient());
    EXPECT_TRUE(limited.isRateLimited());
    EXPECT_EQ(limited.category(), QStringLiteral("server"));
    const APIError timeout = APIError::server(1, QStringLiteral("处理超时"));
    EXPECT_TRUE(timeout.isTransient());
    EXPECT_FALSE(timeout.isRateLimited());
    EXPECT_EQ(timeout.category(), QStringLiteral("timeout"));

    const APIError notLoggedIn = APIError::notLoggedIn();
    EXPECT_TRUE(notLoggedIn.isLoginExpired());
    EXPECT_FALSE(notLoggedIn.isTransient());
    EXPECT_TRUE(notLoggedIn.isBusinessFailure());
    EXPECT_EQ(notLoggedIn.code(), 990009);
    EXPECT_EQ(notLoggedIn.category(), QStringLiteral("auth"));
    EXPECT_FALSE(APIError::cancelled().isLoginExpired());
    EXPECT_FALSE(APIError::cancelled().isTransient());
    EXPECT_FALSE(APIError::network(QString()).code().has_value());
    EXPECT_TRUE(APIError::network(QString()).isTransient());
    EXPECT_TRUE(APIError::http(405).isRateLimited());

    // A 401 in the middle of a session is a lapsed sign-in, not an unavailable service.
    EXPECT_TRUE(APIError::http(401).isLoginExpired());
    EXPECT_FALSE(APIError::http(401).isTransient());
    EXPECT_EQ(APIError::http(401).userMessage(), QStringLiteral("登录已过期，请重新登录"));
    EXPECT_FALSE(APIError::http(403).isLoginExpired());
}

TEST(APIError, EqualityAndCancellation)
{
    EXPECT_NE(APIError::server(1, "a"), APIError::server(1, "b"));
    EXPECT_NE(APIError::server(1, "a"), APIError::server(2, "a"));
    EXPECT_EQ(APIError::http(500), APIError::http(500));
    EXPECT_NE(APIError::decoding("x"), APIError::network("x"));
    EXPECT_TRUE(platform::isCancellation(std::make_exception_ptr(APIError::cancelled())));
    EXPECT_FALSE(platform::isCancellation(std::make_exception_ptr(APIError::http(500))));
}
