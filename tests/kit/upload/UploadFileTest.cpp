#include "tests/kit/upload/UploadServiceFixture.h"

#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/upload/ECZarnUnavailable.h"
#include "CoreZarnKit/upload/UploadEngine.h"

#include <QFileInfo>

using czk::APIError;
using czk::OSSCredentials;
using czk::UploadOutcome;
using quorvel::test::UploadServiceTest;

namespace {


class UploadFileTest : public UploadServiceTest {
protected:
    // Takes the file's name from the path and uploads to target "0". For expected errors the tests
    // call uploadFile directly inside failure(), since this helper hands back an outcome only.
    UploadOutcome upload(const QString &path, std::vector<double> *progress = nullptr)
    {
        // Stays an empty function when the caller passes no vector, so uploads without progress
        // reporting are exercised too.
        czk::UploadService::Progress report;
        if (progress)
            report = [progress](double fraction) { progress->push_back(fraction); };
        return run(m_upload->uploadFile(path, QFileInfo(path).fileName(), QStringLiteral("0"), 0, std::nullopt,
                                        std::nullopt, report));
    }
    // A fresh service state and upload service (the stand-in forgets its upload keys).
    void restart()
    {
        // The order matters: the reset comes before the sign-in, and the new upload service comes
        // last, so that it starts without the credentials its predecessor cached. Tests that
        // compare absolute request counts depend on this.
        service().reset();
        signIn();
        // The one cipher object fills all three roles here; other tests replace the roles to
        // observe or disable them.
        m_upload = std::make_unique<czk::UploadService>(*m_client, m_cipher, m_cipher, m_cipher);
    }
};

} // namespace

TEST_F(UploadFileTest, FastUploadReportsDoneOnceAndAsksNoCredentials)
{
    const QByteArray bytes = pattern(4096, 8);
    holdContent(bytes);
    std::vector<double> progress;
    const auto outcome = upload(writeFile(QStringLiteral("held.bin"), bytes), &progress);
    EXPECT_EQ(outcome.kind, UploadOutcome::Kind::instant);
    EXPECT_EQ(outcome.pickCode.toStdString(), createdFiles().at(0)["pick_code"].get<std::string>());
    // Compares the whole sequence, so a leading 0.0 or a repeated 1.0 would fail as well.
    EXPECT_EQ(progress, std::vector<double>{1.0});
    EXPECT_TRUE(requestsTo(kTokenPath).empty());
    EXPECT_TRUE(storageRequests().empty());
}

TEST_F(UploadFileTest, NewContentGoesToTheObjectStorageAndTheCallbackCreatesTheFile)
{
    const QByteArray bytes = pattern(300'000, 9);
    std::vector<double> progress;
    const auto outcome = upload(writeFile(QStringLiteral("新文件.bin"), bytes), &progress);
    EXPECT_EQ(outcome.kind, UploadOutcome::Kind::uploaded);
    EXPECT_EQ(progress, (std::vector<double>{0.0, 1.0}));

    const auto created = createdFiles();
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0]["name"], "新文件.bin");
    EXPECT_EQ(created[0]["sha1"].get<std::string>(), sha1Of(bytes).toStdString());
    EXPECT_EQ(created[0]["size"], 300'000);
    EXPECT_EQ(outcome.pickCode.toStdString(), created[0]["pick_code"].get<std::string>());

    const auto tokens = requestsTo(kTokenPath);
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(form(tokens[0]), (QMap<QString, QString>{{QStringLiteral("userid"), QString::number(kDemoUserId)}}));
    const auto puts = storageRequests();
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_EQ(puts[0].method, "PUT");
    EXPECT_EQ(puts[0].host, kBucket + QStringLiteral(".oss-cn-shenzhen.objectstore.example"));
    EXPECT_EQ(puts[0].header("Content-Type"), "application/octet-stream");
    EXPECT_TRUE(puts[0].header("Authorization").startsWith("OSS STS."));

    // A second upload uses the cached credentials.
    upload(writeFile(QStringLiteral("other.bin"), pattern(1000, 10)));
    // Still one token request after two uploads; the count covers the whole test.
    EXPECT_EQ(requestsTo(kTokenPath).size(), 1u);
}

TEST_F(UploadFileTest, RefusedCredentialsAreRefreshedAndTheFileSentOnceMore)
{
    // Each round warms the cache first, so the credentials are refused while the service still
    // believes in them. The counts are taken after the warm-up, which leaves only the second file
    // in the differences: one new token, and two PUTs, the refused one and its repeat.
    for (const char *how : {"expire", "revoke"}) {
        upload(writeFile(QStringLiteral("warm.bin"), pattern(100, 11)));
        const auto tokensBefore = requestsTo(kTokenPath).size();
        const auto putsBefore = storageRequests().size();
        expireCredentials(how);
        // The first letter of the round's name seeds the content ('e' is 101, 'r' is 114), so the
        // second round does not send the bytes the first one already stored.
        const auto outcome = upload(writeFile(QStringLiteral("after.bin"), pattern(5000, how[0])));
        EXPECT_EQ(outcome.kind, UploadOutcome::Kind::uploaded) << how;
        EXPECT_EQ(requestsTo(kTokenPath).size(), tokensBefore + 1) << how;
        EXPECT_EQ(storageRequests().size(), putsBefore + 2) << how;
    }
}

TEST_F(UploadFileTest, OnlyCredentialRefusalsAreRetriedAndOnlyOnce)
{
    struct Case {
        const char *name;
        int status;
        QByteArray body;
        int times;
        // Expected PUTs, and equally the expected token requests: each attempt here follows one
        // token fetch, so a retried case gives 2 and 2, any other 1 and 1.
        int puts;
        qint64 code;
        QString message;
    };
    const QByteArray expired = storageError("SecurityTokenExpired", "The security token you provided has expired.");
    // The last case carries the word SecurityToken in the message of a 500. It must not be
    // retried, so a decision based on finding that word in the text alone would fail here.
    const Case cases[] = {
        {"refused twice", 403, expired, 2, 2, 403,
         QStringLiteral("OSS 上传失败：The security token you provided has expired.（SecurityTokenExpired）")},
        {"other 403", 403, storageError("SignatureDoesNotMatch", "bad signature"), 1, 1, 403,
         QStringLiteral("OSS 上传失败：bad signature（SignatureDoesNotMatch）")},
        {"other status", 500, storageError("InternalError", "SecurityToken service down"), 1, 1, 500,
         QStringLiteral("OSS 上传失败：SecurityToken service down（InternalError）")},
    };
    for (const auto &c : cases) {
        // Without a fresh start the counts of one case would add to the next, and cached
        // credentials would save the first token request.
        restart();
        scriptPut(c.status, c.body, c.times);
        const APIError error = failure(m_upload->uploadFile(writeFile(QStringLiteral("f.bin"), pattern(1000)),
                                                            QStringLiteral("f.bin"), QStringLiteral("0")));
        // Equality covers the code and the full text, which is built from the storage's message
        // followed by its error code.
        EXPECT_EQ(error, APIError::server(c.code, c.message)) << c.name;
        EXPECT_EQ(storageRequests().size(), std::size_t(c.puts)) << c.name;
        EXPECT_EQ(requestsTo(kTokenPath).size(), std::size_t(c.puts)) << c.name;
    }
}

TEST_F(UploadFileTest, CallbackWithoutPickCodeKeepsTheInitialisations)
{
    // The callback succeeds but names no pick code, so the outcome falls back to the one received
    // at initialisation, recognised by its "pc" prefix.
    scriptPut(200, R"({"state":true,"data":{}})");
    const auto outcome = upload(writeFile(QStringLiteral("f.bin"), pattern(1000)));
    EXPECT_EQ(outcome.kind, UploadOutcome::Kind::uploaded);
    EXPECT_TRUE(outcome.pickCode.startsWith(QStringLiteral("pc"))) << outcome.pickCode.toStdString();

    // A PUT answered with HTTP 200 can still fail: the callback's own state and code decide, and
    // this code becomes the not-logged-in error.
    scriptPut(200, R"({"state":false,"code":990009})");
    EXPECT_EQ(failure(m_upload->uploadFile(writeFile(QStringLiteral("g.bin"), pattern(1000, 2)), QStringLiteral("g"),
                                           QStringLiteral("0")))
                  .kind(),
              APIError::Case::notLoggedIn);
}

TEST_F(UploadFileTest, TokenAnswers)
{
    // The endpoint the answer names is where the bucket is reached.
    setUploadSettings({{"endpoint", "oss-accelerate.objectstore.example"}});
    // The credentials fetched here are cached, so the upload below reaches the endpoint they name.
    const auto credentials = run(m_upload->stsCredentials(false));
    EXPECT_EQ(credentials.endpoint, QStringLiteral("oss-accelerate.objectstore.example"));
    upload(writeFile(QStringLiteral("f.bin"), pattern(1000)));
    EXPECT_EQ(storageRequests().at(0).host, kBucket + QStringLiteral(".oss-accelerate.objectstore.example"));

    restart();
    // An answer without an endpoint is accepted and leaves the field unset.
    EXPECT_EQ(run(m_upload->stsCredentials(true)).endpoint, std::nullopt);

    // In turn: no SecurityToken, an Expiration given as a number, an unreadable Expiration beside
    // a non-text endpoint, and an array in place of an object.
    for (const char *answer : {R"({"AccessKeyId":"a","AccessKeySecret":"b","Expiration":"2030-01-01T00:00:00Z"})",
                               R"({"AccessKeyId":"a","AccessKeySecret":"b","SecurityToken":"c","Expiration":1893456000})",
                               R"({"AccessKeyId":"a","AccessKeySecret":"b","SecurityToken":"c","Expiration":"x","endpoint":5})",
                               "[]"}) {
        script(kUploadHost, kTokenPath, answer);
        // Passing true goes past the credentials cached above; otherwise the scripted answers
        // would not be read.
        const APIError error = failure(m_upload->stsCredentials(true));
        EXPECT_EQ(error.kind(), APIError::Case::decoding) << answer;
    }
}

TEST_F(UploadFileTest, SignatureOfAProviderIsSentAsItIs)
{
    // Records its input and returns a mixed-case text, so any change of case on the way to the
    // form would show.
    struct FixedSignature : czk::UploadSigProvider {
        std::optional<QString> signature(const QString &input) override
        {
            seen = input;
            return QStringLiteral("lower-Case-sig");
        }
        QString seen;
    };
    // Shared ownership lets the test read what was seen after the service has used the provider.
    auto provider = std::make_shared<FixedSignature>();
    m_upload = std::make_unique<czk::UploadService>(*m_client, m_cipher, m_cipher, provider);
    m_client->setEczarnEnabled(false);
    script(kUploadHost, kInitPath, R"({"status":2,"pickcode":"p"})");
    run(m_upload->uploadFile(writeFile(QStringLiteral("f.bin"), pattern(10)), QStringLiteral("f.bin"), QStringLiteral("0")));
    const auto form = initForm(requestsTo(kInitPath).at(0));
    EXPECT_EQ(value(form, QStringLiteral("sig")), QStringLiteral("lower-Case-sig"));
    const QString key = run(m_upload->userKey());
    EXPECT_TRUE(provider->seen.startsWith(key));
    // The 40 characters are the length of a SHA-1 written in hex.
    EXPECT_EQ(provider->seen.size(), key.size() + 40) << "user key followed by the inner digest";
}

TEST_F(UploadFileTest, WithoutTheCipherLibraryNothingIsSent)
{
    auto unavailable = std::make_shared<czk::ECZarnUnavailable>();
    m_upload = std::make_unique<czk::UploadService>(*m_client, unavailable, unavailable, nullptr);
    const APIError error =
        failure(m_upload->uploadFile(writeFile(QStringLiteral("f.bin"), pattern(10)), QStringLiteral("f.bin"), QStringLiteral("0")));
    EXPECT_EQ(error.text(), czk::ECZarnUnavailable::kMessage);
    EXPECT_TRUE(requestsTo(kInitPath).empty());
    // A failure before the request must also leave the gate free.
    EXPECT_FALSE(m_upload->initRequestGate().isOccupied());
}

TEST_F(UploadFileTest, NoSecretInLogsOrErrors)
{
    upload(writeFile(QStringLiteral("a.bin"), pattern(2000, 1)));
    expireCredentials("revoke");
    upload(writeFile(QStringLiteral("b.bin"), pattern(2000, 2)));
    scriptPut(403, storageError("AccessDenied", "denied"), 2);
    const APIError error = failure(m_upload->uploadFile(writeFile(QStringLiteral("c.bin"), pattern(2000, 3)),
                                                        QStringLiteral("c"), QStringLiteral("0")));
    QStringList secrets{run(m_upload->userKey())};
    // The credentials the last, refused uploads were sent with.
    const auto credentials = run(m_upload->stsCredentials(false));
    secrets << credentials.accessKeySecret << credentials.securityToken;
    // Guards the checks below from passing merely because nothing was logged.
    EXPECT_FALSE(m_log.records().empty());
    for (const QString &secret : secrets) {
        // Every string contains the empty one, so an empty secret would make the searches below
        // meaningless.
        ASSERT_FALSE(secret.isEmpty());
        EXPECT_FALSE(m_log.contains(secret));
        EXPECT_FALSE(error.text().contains(secret));
        EXPECT_FALSE(QString::fromUtf8(error.what()).contains(secret));
    }
}

TEST_F(UploadFileTest, AFileForAFeatureIsNoUploadOfTheUsers)
{
    // The batch rename's CSV goes into the service's feature folder: the user's upload records
    // list only the file they uploaded themselves.
    run(m_upload->uploadFile(writeFile(QStringLiteral("names.csv"), pattern(100, 1)), QStringLiteral("names.csv"),
                             QStringLiteral("-11")));
    upload(writeFile(QStringLiteral("mine.bin"), pattern(100, 2)));
    czk::FileService files(*m_client);
    const czk::FilePage page = run(files.listUploadHistory(0, 100, czk::FileTypeFilter::all));
    QStringList names;
    for (const auto &item : page.items)
        names << item.name;
    // Finding the user's file shows that the list was really filled; the absence checked next
    // would also hold for an empty list.
    EXPECT_TRUE(names.contains(QStringLiteral("mine.bin"))) << names.join(',').toStdString();
    EXPECT_FALSE(names.contains(QStringLiteral("names.csv"))) << names.join(',').toStdString();
}

TEST_F(UploadFileTest, AFileOfANameTheFolderHoldsComesInBesideIt)
{
    // The two seeds give different contents, so the files clash by name alone.
    upload(writeFile(QStringLiteral("same.bin"), pattern(100, 3)));
    upload(writeFile(QStringLiteral("same.bin"), pattern(100, 4)));
    const auto created = createdFiles();
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(created[0]["name"], "same.bin");
    EXPECT_EQ(created[1]["name"], "same (1).bin") << "the folder keeps one entry of a name";
}
