/*
 * Gives each part of the application its own logger, through one accessor per category. Nearly all
 * accessors have the same shape: a function-local static made by czk::KitLog::make from the
 * category constant, then returned by reference. batchRename builds its logger directly, and
 * playerDiag bypasses these loggers and hands its text to the kit. To add a category, add the
 * constant and the declaration in the header and an accessor of this shape here.
 */
#include "Quorvel/foundation/log/AppLog.h"

#include "CoreZarnKit/player/PlayerDiagLog.h"

namespace quorvel {

const platform::Logger &AppLog::appearance()
{
    // The static belongs to this one function, so two accessors never share an object, even if
    // their category texts were equal. Callers may keep the reference while the program runs.
    static const platform::Logger logger = czk::KitLog::make(kAppearanceCategory);
    return logger;
}

const platform::Logger &AppLog::audioPlayer()
{
    static const platform::Logger logger = czk::KitLog::make(kAudioPlayerCategory);
    return logger;
}

const platform::Logger &AppLog::auth()
{
    static const platform::Logger logger = czk::KitLog::make(kAuthCategory);
    return logger;
}

const platform::Logger &AppLog::close()
{
    static const platform::Logger logger = czk::KitLog::make(kCloseCategory);
    return logger;
}

const platform::Logger &AppLog::display()
{
    static const platform::Logger logger = czk::KitLog::make(kDisplayCategory);
    return logger;
}

const platform::Logger &AppLog::ebookReader()
{
    static const platform::Logger logger = czk::KitLog::make(kEbookReaderCategory);
    return logger;
}

const platform::Logger &AppLog::eczarn()
{
    static const platform::Logger logger = czk::KitLog::make(kEczarnCategory);
    return logger;
}

// The category text is "finderdrop", without a hyphen, unlike "folder-download" for the next
// accessor. Filter a log by the constant's text, not by the accessor's name.
const platform::Logger &AppLog::finderDrop()
{
    static const platform::Logger logger = czk::KitLog::make(kFinderDropCategory);
    return logger;
}

const platform::Logger &AppLog::folderDownload()
{
    static const platform::Logger logger = czk::KitLog::make(kFolderDownloadCategory);
    return logger;
}

const platform::Logger &AppLog::login()
{
    static const platform::Logger logger = czk::KitLog::make(kLoginCategory);
    return logger;
}

const platform::Logger &AppLog::migration()
{
    static const platform::Logger logger = czk::KitLog::make(kMigrationCategory);
    return logger;
}

const platform::Logger &AppLog::player()
{
    static const platform::Logger logger = czk::KitLog::make(kPlayerCategory);
    return logger;
}

const platform::Logger &AppLog::purchase()
{
    static const platform::Logger logger = czk::KitLog::make(kPurchaseCategory);
    return logger;
}

const platform::Logger &AppLog::quick()
{
    static const platform::Logger logger = czk::KitLog::make(kQuickCategory);
    return logger;
}

const platform::Logger &AppLog::quit()
{
    static const platform::Logger logger = czk::KitLog::make(kQuitCategory);
    return logger;
}

const platform::Logger &AppLog::shutdown()
{
    static const platform::Logger logger = czk::KitLog::make(kShutdownCategory);
    return logger;
}

const platform::Logger &AppLog::startup()
{
    static const platform::Logger logger = czk::KitLog::make(kStartupCategory);
    return logger;
}

const platform::Logger &AppLog::thirdPartyAuth()
{
    static const platform::Logger logger = czk::KitLog::make(kThirdPartyAuthCategory);
    return logger;
}

// Logged as "urlscheme", all in lower case.
const platform::Logger &AppLog::urlScheme()
{
    static const platform::Logger logger = czk::KitLog::make(kURLSchemeCategory);
    return logger;
}

const platform::Logger &AppLog::video()
{
    static const platform::Logger logger = czk::KitLog::make(kVideoCategory);
    return logger;
}

const platform::Logger &AppLog::web()
{
    static const platform::Logger logger = czk::KitLog::make(kWebCategory);
    return logger;
}

// This category, "weblogin", is also the beginning of "webloginbridge", so a filter by prefix
// catches the bridge's lines too.
const platform::Logger &AppLog::webLogin()
{
    static const platform::Logger logger = czk::KitLog::make(kWebLoginCategory);
    return logger;
}

const platform::Logger &AppLog::webLoginBridge()
{
    static const platform::Logger logger = czk::KitLog::make(kWebLoginBridgeCategory);
    return logger;
}

const platform::Logger &AppLog::window()
{
    static const platform::Logger logger = czk::KitLog::make(kWindowCategory);
    return logger;
}

const platform::Logger &AppLog::batchRename()
{
    // The subsystem is passed explicitly here, because make() takes a category alone.
    static const platform::Logger logger(kBatchRenameSubsystem, kBatchRenameCategory);
    return logger;
}

// Whether the line is written is decided in the kit; the message is already built by then, so the
// caller pays for its formatting either way.
void AppLog::playerDiag(const QString &message)
{
    czk::playerDiagLog(message);
}

} // namespace quorvel
