// The application's log categories by the names that users' log filters, QT_LOGGING_RULES and the
// tests read: a category renamed in the list would silently drop out of every one of them.

#include "Quorvel/foundation/log/AppLog.h"

#include <QString>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

// Compares the category name that each listed logger reports to Qt with a literal string, so a
// changed name fails here by itself.
TEST(AppLog, EachLoggerWritesUnderItsQtCategory)
{
    struct Case {
        const platform::Logger &logger;
        const char *qtCategory;
    };
    // The names are written out because they do not follow from the accessors by one rule:
    // finderDrop gives "finderdrop", while folderDownload gives "folder-download". A logger
    // without a row here is not checked, so a new category needs its own line.
    const Case cases[] = {
        {AppLog::appearance(), "com.zarn.quorvel.mac.appearance"},
        {AppLog::audioPlayer(), "com.zarn.quorvel.mac.audio-player"},
        {AppLog::auth(), "com.zarn.quorvel.mac.auth"},
        {AppLog::close(), "com.zarn.quorvel.mac.close"},
        {AppLog::display(), "com.zarn.quorvel.mac.display"},
        {AppLog::ebookReader(), "com.zarn.quorvel.mac.ebook-reader"},
        {AppLog::eczarn(), "com.zarn.quorvel.mac.eczarn"},
        {AppLog::finderDrop(), "com.zarn.quorvel.mac.finderdrop"},
        {AppLog::folderDownload(), "com.zarn.quorvel.mac.folder-download"},
        {AppLog::login(), "com.zarn.quorvel.mac.login"},
        {AppLog::migration(), "com.zarn.quorvel.mac.migration"},
        {AppLog::player(), "com.zarn.quorvel.mac.player"},
        {AppLog::purchase(), "com.zarn.quorvel.mac.purchase"},
        {AppLog::quick(), "com.zarn.quorvel.mac.quick"},
        {AppLog::quit(), "com.zarn.quorvel.mac.quit"},
        {AppLog::shutdown(), "com.zarn.quorvel.mac.shutdown"},
        {AppLog::startup(), "com.zarn.quorvel.mac.startup"},
        {AppLog::thirdPartyAuth(), "com.zarn.quorvel.mac.third-party-auth"},
        {AppLog::urlScheme(), "com.zarn.quorvel.mac.urlscheme"},
        {AppLog::video(), "com.zarn.quorvel.mac.video"},
        {AppLog::web(), "com.zarn.quorvel.mac.web"},
        {AppLog::webLogin(), "com.zarn.quorvel.mac.weblogin"},
        {AppLog::webLoginBridge(), "com.zarn.quorvel.mac.webloginbridge"},
        {AppLog::window(), "com.zarn.quorvel.mac.window"},
        // The batch-rename dialog's own subsystem.
        {AppLog::batchRename(), "com.zarn.quorvel.batch-rename"},
    };
    // EXPECT_STREQ compares the characters, where EXPECT_EQ on two C strings would compare their
    // addresses. EXPECT rather than ASSERT lets the loop go on, so one run reports all the rows
    // that differ.
    for (const Case &c : cases)
        EXPECT_STREQ(c.logger.loggingCategory().categoryName(), c.qtCategory);
}

} // namespace
} // namespace quorvel::test
