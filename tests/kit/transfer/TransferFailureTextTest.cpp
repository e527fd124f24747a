// The transfer engines' failure texts in the language shown: each engine's table of failures (the
// transport's errors, local files the system would not read or write, a full disk, the service's
// and the storage's refusals, the program's own failures) worded in English and in Traditional
// Chinese, never in the system's or a library's words; and a failure kept in a task, stored and
// read back, worded in the language shown when it is read.
#include "tests/kit/transfer/FailureLanguage.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/download/DownloadCommon.h"
#include "CoreZarnKit/download/DownloadTaskState.h"
#include "CoreZarnKit/transfer/SystemError.h"
#include "CoreZarnKit/transfer/WithException.h"
#include "CoreZarnKit/upload/FolderUploadOrchestrator.h"
#include "CoreZarnKit/upload/FolderUploadOrchestratorError.h"
#include "CoreZarnKit/upload/UploadFailures.h"
#include "CoreZarnKit/upload/UploadSourceFileError.h"
#include "CoreZarnKit/upload/UploadTaskState.h"
#include "platform/net/UrlError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <system_error>

namespace quorvel::test {
namespace {

using czk::APIError;
using czk::UserText;

// A path of the user's, with Chinese in it: the system's description of a failure names it.
const QString kPath = QStringLiteral("/home/用户/照片/旅行.jpg");

struct Failure {
    std::string name;
    std::exception_ptr error;
    // Met by the upload engine alone (the storage's refusals).
    bool uploadOnly = false;
};

std::vector<Failure> failures()
{
    std::vector<Failure> all;
    for (int code = -1; code >= -1206; --code) {
        if (code != platform::UrlErrorCode::cancelled)
            all.push_back({"url " + std::to_string(code),
                           std::make_exception_ptr(platform::NetworkError(code, QStringLiteral("Connection reset by peer")))});
    }
    czk::SystemErrorForm reset;
    reset.domain = czk::SystemErrorForm::kURLDomain;
    reset.code = platform::UrlErrorCode::secureConnectionFailed;
    reset.streamErrorCode = czk::SystemErrorForm::kSSLClosedAbort;
    all.push_back({"tls reset", std::make_exception_ptr(czk::SystemError(reset, "SSL connect error 35"))});
    for (int error : {ENOENT, EACCES, EIO, EISDIR, ENAMETOOLONG, ELOOP, EPERM, EMFILE, EROFS, ENOSPC, EDQUOT}) {
        const std::string what = kPath.toStdString();
        all.push_back({"errno " + std::to_string(error),
                       std::make_exception_ptr(std::system_error(error, std::generic_category(), what))});
    }
    all.push_back({"http 500", std::make_exception_ptr(APIError::http(500))});
    all.push_back({"http 401", std::make_exception_ptr(APIError::http(401))});
    all.push_back({"server code", std::make_exception_ptr(APIError::server(7, QString()))});
    all.push_back({"server silent", std::make_exception_ptr(APIError::server(0, QString()))});
    all.push_back({"server text of ours", std::make_exception_ptr(APIError::server(1, QStringLiteral("获取下载地址失败")))});
    all.push_back({"decoding", std::make_exception_ptr(APIError::decoding(QStringLiteral("unexpected token at 3")))});
    all.push_back({"network", std::make_exception_ptr(APIError::network(QStringLiteral("网络连接中断，请重试")))});
    all.push_back({"not logged in", std::make_exception_ptr(APIError::notLoggedIn())});
    all.push_back({"storage refusal",
                   std::make_exception_ptr(APIError::server(503, QStringLiteral("OSS 上传失败：Please reduce your request rate.（SlowDown）"))),
                   true});
    all.push_back({"source moved", std::make_exception_ptr(czk::UploadSourceFileError(
                                       UserText::of(QStringLiteral("源文件不存在或已被移动：%@"), kPath)))});
    all.push_back({"own text", std::make_exception_ptr(czk::UserTextError(UserText(QStringLiteral("上传未能完成，请重试"))))});
    all.push_back({"folder upload suspended", std::make_exception_ptr(czk::FolderUploadOrchestratorError::suspended())});
    all.push_back({"folder not made", std::make_exception_ptr(czk::FolderUploadOrchestrator::CreationFailure(
                                          QStringLiteral("相册"), std::make_exception_ptr(APIError::http(502))))});
    all.push_back({"anything else", std::make_exception_ptr(std::runtime_error("std::bad_alloc"))});
    return all;
}

TEST(TransferFailureText, EveryEnginesFailuresReadInTheLanguageShown)
{
    LanguageScope scope;
    const auto all = failures();
    for (const QString &language : kCheckedLanguages) {
        scope.use(language);
        for (const Failure &failure : all) {
            const std::pair<const char *, UserText> texts[] = {
                {"upload", czk::UploadFailures::failureText(failure.error, false)},
                {"upload, source missing", czk::UploadFailures::failureText(failure.error, true)},
                {"download", czk::withException(failure.error, [](const std::exception &e) { return czk::DownloadCommon::errorText(e); })},
                {"download connection",
                 czk::withException(failure.error, [](const std::exception &e) { return czk::DownloadCommon::connectionErrorMessage(e); })},
            };
            for (const auto &[engine, text] : texts) {
                if (failure.uploadOnly && QByteArray(engine).startsWith("download"))
                    continue;
                const QString worded = text.worded();
                EXPECT_FALSE(worded.isEmpty()) << engine << " " << failure.name;
                EXPECT_EQ(foreignIn(worded, language, {kPath}), QString())
                    << language.toStdString() << ", " << engine << ", " << failure.name << ": " << worded.toStdString();
                // The system's and the libraries' words never reach the user.
                for (const char *own : {"Connection reset", "SSL", "unexpected token", "bad_alloc", "SlowDown", "folder"})
                    EXPECT_FALSE(worded.contains(QLatin1String(own))) << engine << " " << failure.name;
            }
        }
    }
}

TEST(TransferFailureText, AFullDiskAndAnUnreadableSourceHaveTheProgramsTexts)
{
    const auto posix = [](int error) {
        return std::make_exception_ptr(std::system_error(error, std::generic_category(), kPath.toStdString()));
    };
    for (int error : {ENOSPC, EDQUOT}) {
        EXPECT_EQ(czk::UploadFailures::failureText(posix(error), false), UserText(QStringLiteral("磁盘空间不足")));
        EXPECT_EQ(czk::withException(posix(error), [](const std::exception &e) { return czk::DownloadCommon::errorText(e); }),
                  UserText(QStringLiteral("磁盘空间不足")));
    }
    for (int error : {EISDIR, ENAMETOOLONG, ELOOP, EPERM})
        EXPECT_EQ(czk::UploadFailures::failureText(posix(error), false), UserText(QStringLiteral("源文件不存在或无法读取")))
            << error;
}

// A failure is kept as what happened: a task read back from its store, by this version or from
// what an older one wrote (its text alone), reads in the language shown when it is read.
TEST(TransferFailureText, AKeptFailureReadsInTheLanguageShownWhenRead)
{
    LanguageScope scope;
    czk::UploadTaskState upload;
    upload.id = QStringLiteral("U");
    upload.status = czk::UploadTaskState::Status::failed;
    upload.errorMessage = UserText::of(QStringLiteral("上传到存储服务失败（HTTP %lld），请稍后重试"), 503);
    czk::DownloadTaskState download;
    download.id = QStringLiteral("D");
    download.status = czk::DownloadTaskState::Status::failed;
    download.errorMessage =
        UserText(QStringLiteral("文件列表计算失败：")).followedBy(APIError::network(QStringLiteral("网络连接超时，请稍后重试")).userText());

    scope.use(QStringLiteral("en"));
    const nlohmann::json storedUpload = upload.toJson();
    const nlohmann::json storedDownload = download.toJson();
    // Readers that know only a text find the one of the moment it was written.
    EXPECT_EQ(storedUpload["errorMessage"], "Uploading to storage failed (HTTP 503). Please try again later.");

    // Stored by an older version: the text alone, in the language of its moment.
    nlohmann::json olderKey = storedUpload;
    olderKey.erase("errorText");
    olderKey["errorMessage"] = "磁盘空间不足";
    nlohmann::json olderWords = olderKey;
    olderWords["errorMessage"] = "Connexion perdue";
    // A kept text of a shape this version does not know falls back to the stored words.
    nlohmann::json odd = storedUpload;
    odd["errorText"] = nlohmann::json::array({1, 2});

    scope.use(QStringLiteral("zh-Hant"));
    EXPECT_EQ(czk::UploadTaskState::decode(storedUpload).errorMessage->worded(),
              QStringLiteral("上傳到儲存服務失敗（HTTP 503），請稍後重試"));
    const QString listing = czk::DownloadTaskState::decode(storedDownload).errorMessage->worded();
    EXPECT_EQ(foreignIn(listing, QStringLiteral("zh-Hant")), QString()) << listing.toStdString();
    EXPECT_TRUE(listing.startsWith(czk::AppLanguageBundle::localized(QStringLiteral("文件列表计算失败："))));
    EXPECT_EQ(czk::UploadTaskState::decode(olderKey).errorMessage->worded(), czk::AppLanguageBundle::localized(QStringLiteral("磁盘空间不足")));
    EXPECT_EQ(czk::UploadTaskState::decode(olderWords).errorMessage->worded(), QStringLiteral("Connexion perdue"));
    EXPECT_EQ(czk::UploadTaskState::decode(odd).errorMessage->worded(),
              QStringLiteral("Uploading to storage failed (HTTP 503). Please try again later."));
    EXPECT_EQ(czk::UploadTaskState::decode(nlohmann::json::parse(storedUpload.dump())), upload);
    EXPECT_EQ(czk::DownloadTaskState::decode(nlohmann::json::parse(storedDownload.dump())), download);
}

} // namespace
} // namespace quorvel::test
