#pragma once

// The file service against the stand-in service, signed in as the demo account, whose drive
// is seeded from tests/service/seed/files/demo.tree.
#include "tests/kit/api/APIErrorPrinter.h"
#include "tests/support/StandInService.h"

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/fileops/FileService.h"
#include "platform/async/Clock.h"
#include "platform/async/RunSync.h"

#include <QCoreApplication>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>


namespace filetest {

// Seeded ids (see demo.tree).
inline const QString kDocuments = QStringLiteral("9007199254740993");
// These ids lie just above 2^53 (9007199254740992), where a double no longer holds each integer:
// kDocuments, ending in 993, would come back ending in 992. They have to stay text on the whole
// way.
inline const QString kPhotos = QStringLiteral("9007199254740994");
inline const QString kVideos = QStringLiteral("9007199254740995");
inline const QString kProject = QStringLiteral("9007199254740996");
inline const QString kArchive = QStringLiteral("9007199254740997");
inline const QString kBulk = QStringLiteral("9007199254742000");
inline const QString kReport = QStringLiteral("9007199254741001");
inline const QString kFile2 = QStringLiteral("9007199254741002");
inline const QString kFile10 = QStringLiteral("9007199254741003");
inline const QString kFile1Upper = QStringLiteral("9007199254741004");
inline const QString kPlan = QStringLiteral("9007199254741005");
inline const QString kImage = QStringLiteral("9007199254741007");
inline const QString kImageCopy = QStringLiteral("9007199254741009");
inline const QString kTravel = QStringLiteral("9007199254741010");
inline const QString kReadme = QStringLiteral("9007199254741013");
inline constexpr qint64 kBulkCount = 2500;

class FileServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        service().reset();
        service().routeAllHosts();
        m_clock->setAutoAdvance(true);
        // The lambdas below hold their own shared pointer, so the clock lives as long as the
        // throttle that calls it, whatever happens to the fixture's member.
        auto clock = m_clock;
        auto throttle = std::make_shared<czk::RequestThrottle>(
            100.0, 1.0, 30.0, 60.0, [clock] { return clock->now(); },
            [clock](double s, platform::CancelToken t) { return clock->sleep(s, std::move(t)); }, [] { return 0.0; });
        // The fixture and the client share this store, so signIn and signOut take effect on a
        // client that is already built.
        m_store = std::make_shared<czk::SessionStore>(std::make_unique<czk::InMemorySessionStorage>());
        czk::ClientInfo info;
        info.deviceId = QStringLiteral("0123456789abcdef0123456789abcdef");
        info.deviceName = QStringLiteral("test-host");
        m_client = std::make_unique<czk::APIClient>(m_store, info, throttle);
        m_files = std::make_unique<czk::FileService>(*m_client);
        signIn();
    }

    // As at the program's end: every request still in flight (one a closed screen left behind)
    // ends before the client goes, rather than staying suspended for good.
    void TearDown() override
    {
        // GoogleTest calls TearDown even when SetUp failed, so the client may not have been made
        // yet.
        if (!m_client)
            return;
        m_client->shutdown();
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }

    static quorvel::test::StandInService &service() { return quorvel::test::StandInService::shared(); }

    // Needed again after a test calls service().reset() itself, as the search tests do.
    void signIn()
    {
        auto cookies = service().signIn();
        m_store->setSession(czk::Session{cookies, quorvel::test::StandInService::kDemoUserId});
    }
    void signOut() { m_store->clear(); }

    template<typename T>
    T run(QCoro::Task<T> task)
    {
        return platform::runSync(std::move(task), std::chrono::seconds(20));
    }

    // The error a task fails with (nothing when it succeeds or throws something else).
    template<typename Error, typename T>
    std::optional<Error> failure(QCoro::Task<T> task)
    {
        // Catches Error and types derived from it. An exception of another type passes through to
        // the test.
        try {
            run(std::move(task));
        } catch (const Error &error) {
            return error;
        }
        return std::nullopt;
    }

    // Answers scripted for one path are taken in the order they were added, which the paging tests
    // rely on.
    void script(const QString &path, const QByteArray &json, int times = 1)
    {
        quorvel::test::ScriptedAnswer answer;
        answer.method = "*";
        answer.path = path;
        answer.json = json;
        answer.times = times;
        service().script(answer);
    }

    // Sets the raw body instead of the JSON field, so a test can also serve text that does not
    // parse.
    void scriptBody(const QString &path, const QByteArray &body)
    {
        quorvel::test::ScriptedAnswer answer;
        answer.method = "*";
        answer.path = path;
        answer.body = body;
        service().script(answer);
    }

    // Children made in one call of the stand-in's test helper ("{n}" in the pattern counts from
    // 1): folders, or empty files with `files`; their ids in order.
    QStringList addChildren(const QString &parentId, int count, const QString &pattern, bool files = false)
    {
        QMap<QString, QString> form{{"pid", parentId}, {"count", QString::number(count)}, {"pattern", pattern}};
        if (files)
            form.insert("kind", "file");
        const auto response = run(m_client->send(czk::Endpoint::post(m_files->webAPIURL("__test/add_folders"), {}, form)));
        const auto answer = nlohmann::json::parse(response.body.toStdString());
        QStringList ids;
        // A missing "ids" or an id that is not a string throws here, so a bad answer cannot pass
        // for an empty list.
        for (const auto &id : answer.at("ids"))
            ids << QString::fromStdString(id.get<std::string>());
        return ids;
    }
    QStringList addFolders(const QString &parentId, int count, const QString &pattern)
    {
        return addChildren(parentId, count, pattern);
    }

    // The requests the service saw for a path, in order.
    std::vector<quorvel::test::LoggedRequest> requests(const QString &path) const
    {
        std::vector<quorvel::test::LoggedRequest> result;
        for (auto &r : service().requests()) {
            if (r.path == path)
                result.push_back(r);
        }
        return result;
    }
    static QUrlQuery queryOf(const quorvel::test::LoggedRequest &r) { return QUrlQuery(r.query); }
    static QUrlQuery formOf(const quorvel::test::LoggedRequest &r)
    {
        // QUrlQuery leaves "+" as it is, while a form body uses it for a space: "a+b" becomes
        // "a%20b" and decodes to "a b". A real plus arrives as "%2B" and is not touched.
        return QUrlQuery(QString::fromUtf8(r.body).replace(u'+', QStringLiteral("%20")));
    }
    // The decoded value of a query or form item; nothing when absent.
    static std::optional<QString> item(const QUrlQuery &query, const QString &key)
    {
        // The first item wins when a key occurs twice. A key with an empty value gives an empty
        // string, which differs from an absent key.
        for (const auto &[name, value] : query.queryItems(QUrl::FullyDecoded)) {
            if (name == key)
                return value;
        }
        return std::nullopt;
    }

    std::shared_ptr<platform::ManualClock> m_clock = std::make_shared<platform::ManualClock>();
    std::shared_ptr<czk::SessionStore> m_store;
    // Members are destroyed in reverse order, so m_files goes before the client it was built on.
    // Keep this order.
    std::unique_ptr<czk::APIClient> m_client;
    std::unique_ptr<czk::FileService> m_files;
};

} // namespace filetest
