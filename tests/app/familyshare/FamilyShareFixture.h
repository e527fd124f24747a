#pragma once

// Both shared-folder models over the stand-in's shared folders: the demo account joined Lin
// Yue's "家庭相册" (800001, privileges "1,4") and owns "我的共享" (800002).
#include "tests/app/AppEnvironmentFixture.h"

#include "CoreZarnKit/sharedfolder/ShareRecords.h"

#include <QUrlQuery>

#include <nlohmann/json.hpp>

namespace quorvel::test {

inline const QString kFamily = QStringLiteral("800001");
inline const QString kFamilyTop = QStringLiteral("810001");
inline const QString kYear = QStringLiteral("810010"); // the folder "2024" inside kFamily
inline const QString kMine = QStringLiteral("800002");
inline const QString kMineTop = QStringLiteral("820001");
inline const QString kChen = QStringLiteral("2000003");

class FamilyShareTest : public AppEnvironmentTest {
protected:
    void SetUp() override
    {
        AppEnvironmentTest::SetUp();
        storeSession();
        makeEnvironment();
        settleKeychain();
        ASSERT_TRUE(env().hasSession());
    }
    static QString demoId() { return QString::number(kDemoUserId); }
    void describe(const nlohmann::json &body)
    {
        service().testControl("POST", QStringLiteral("webapi.zarn.example"),
                              QStringLiteral("/__test/sharedfolders/describe"), QByteArray::fromStdString(body.dump()));
    }
    // The items of the last request to the path: its query, or its form for a POST.
    QMap<QString, QString> lastItems(const QString &path)
    {
        const auto sent = requestsTo(path);
        if (sent.empty())
            return {};
        return sent.back().method == "GET" ? sent.back().queryItems() : sent.back().formItems();
    }
    size_t count(const QString &path) { return requestsTo(path).size(); }
    // Lets started tasks and their requests finish.
    void settleUntil(const std::function<bool()> &done)
    {
        EXPECT_TRUE(waitUntil(done));
        settle();
    }
    void scriptFailure(const QString &path, qint64 code, const QString &message, int times = 1)
    {
        const nlohmann::json body{{"state", false}, {"code", code}, {"message", message.toStdString()}};
        script(path, QByteArray::fromStdString(body.dump()), times);
    }
    static czk::FamilyShareItem shareItem(const QString &shareId, const QString &fid, const QString &name,
                                          czk::FamilyShareKind kind)
    {
        czk::FamilyShareItem item;
        item.shareId = shareId;
        item.shareFid = fid;
        item.fileName = name;
        item.shareKind = kind;
        return item;
    }
};

} // namespace quorvel::test
