#include "Quorvel/foundation/ui/ErrorText.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/preview/PreviewAssetError.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "platform/log/Logger.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace quorvel;

namespace {

const QString kGeneric = QStringLiteral("操作失败");

} // namespace

// The user reads the program's sentence for a failure, never an exception's own text: the
// service's text for a service error, the kit's sentence where a failure has one, else the
// caller's word, else the generic sentence of the tables. No failure shows nothing.
TEST(ErrorText, TheUserReadsTheProgramsSentenceForEachFailure)
{
    const czk::APIError server = czk::APIError::server(7, QString());
    const czk::PreviewAssetError asset = czk::PreviewAssetError::http(404);
    ASSERT_NE(server.userMessage(), QString::fromUtf8(server.what()));
    ASSERT_FALSE(asset.errorDescription().isEmpty());
    const std::runtime_error raw("sqlite3_step: disk I/O error");

    const struct {
        const char *name;
        std::exception_ptr failure;
        QString otherwise;
        QString shown;
    } cases[] = {
        {"service error", std::make_exception_ptr(server), {}, server.userMessage()},
        {"service error over the caller's word", std::make_exception_ptr(server), QStringLiteral("播放失败"), server.userMessage()},
        {"kit failure with its own sentence", std::make_exception_ptr(asset), {}, asset.errorDescription()},
        {"other exception", std::make_exception_ptr(raw), {}, kGeneric},
        {"other exception with the caller's word", std::make_exception_ptr(raw), QStringLiteral("播放失败"), QStringLiteral("播放失败")},
        {"no exception type", std::make_exception_ptr(42), {}, kGeneric},
        {"no exception type with the caller's word", std::make_exception_ptr(42), QStringLiteral("播放失败"), QStringLiteral("播放失败")},
        {"no failure", std::exception_ptr(), QStringLiteral("播放失败"), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(errorText(c.failure, c.otherwise), c.shown) << c.name;
    EXPECT_EQ(errorText(server), server.userMessage());
    EXPECT_EQ(errorText(raw), kGeneric);
}

// What a non-service exception says goes to the log; the user reads the generic sentence in the
// interface language.
TEST(ErrorText, AnExceptionsOwnTextGoesToTheLogAndTheUserReadsItsTranslation)
{
    platform::LogCapture log;
    const QString previous = czk::AppLanguageBundle::currentLanguage();
    czk::AppLanguageBundle::setLanguage(QStringLiteral("en"));
    const QString shown = errorText(std::runtime_error("sqlite3_step: disk I/O error"));
    czk::AppLanguageBundle::setLanguage(previous);

    EXPECT_EQ(shown, QStringLiteral("Operation Failed"));
    EXPECT_TRUE(log.contains(QStringLiteral("sqlite3_step: disk I/O error"))) << log.messages().join(u'\n').toStdString();
}
