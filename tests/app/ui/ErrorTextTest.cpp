#include "Quorvel/foundation/ui/ErrorText.h"

#include "CoreZarnKit/api/APIError.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace quorvel;

// The service's user text wins over the error's own description; any other exception shows its
// own; a failure that carries no text shows the caller's word for it, and no failure shows nothing.
TEST(ErrorText, ServiceTextElseOwnTextElseTheCallersWord)
{
    const czk::APIError server = czk::APIError::server(7, QString());
    ASSERT_FALSE(server.userMessage().isEmpty());
    ASSERT_NE(server.userMessage(), QString::fromUtf8(server.what()));

    EXPECT_EQ(errorText(server), server.userMessage());
    EXPECT_EQ(errorText(std::make_exception_ptr(server)), server.userMessage());
    EXPECT_EQ(errorText(std::make_exception_ptr(server), QStringLiteral("播放失败")), server.userMessage());

    EXPECT_EQ(errorText(std::runtime_error("磁盘已满")), QStringLiteral("磁盘已满"));
    EXPECT_EQ(errorText(std::make_exception_ptr(std::runtime_error("磁盘已满")), QStringLiteral("播放失败")),
              QStringLiteral("磁盘已满"));

    EXPECT_EQ(errorText(std::make_exception_ptr(42)), QString());
    EXPECT_EQ(errorText(std::make_exception_ptr(42), QStringLiteral("播放失败")), QStringLiteral("播放失败"));

    EXPECT_EQ(errorText(std::exception_ptr(), QStringLiteral("播放失败")), QString());
}
