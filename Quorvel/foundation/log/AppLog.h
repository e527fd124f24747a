#pragma once

#include "CoreZarnKit/support/KitDefaults.h"
#include "platform/log/Logger.h"

#include <QString>

namespace quorvel {

// The unified log of the application, as czk::KitLog is the kit's: the kit's subsystem, one
// category per owner, each logger made once on first use (safe from any thread). Every log line
// of Quorvel/ goes through one of these; a new owner adds its category here.
struct AppLog {
    // Following the desktop's light or dark appearance.
    static inline const QString kAppearanceCategory = QStringLiteral("appearance");
    // The audio player and the mini player.
    static inline const QString kAudioPlayerCategory = QStringLiteral("audio-player");
    // The session: signing out, the saved login.
    static inline const QString kAuthCategory = QStringLiteral("auth");
    // The main window's close interceptor.
    static inline const QString kCloseCategory = QStringLiteral("close");
    // Keeping the display awake.
    static inline const QString kDisplayCategory = QStringLiteral("display");
    // The e-book reader: search, annotations, reading progress, its windows.
    static inline const QString kEbookReaderCategory = QStringLiteral("ebook-reader");
    // The cipher library's self-check at start-up.
    static inline const QString kEczarnCategory = QStringLiteral("eczarn");
    // Files dropped from the file manager onto a window or the file list.
    static inline const QString kFinderDropCategory = QStringLiteral("finderdrop");
    // Listing a folder for download.
    static inline const QString kFolderDownloadCategory = QStringLiteral("folder-download");
    // The login screen's flows.
    static inline const QString kLoginCategory = QStringLiteral("login");
    // Moving an old installation's data at start-up.
    static inline const QString kMigrationCategory = QStringLiteral("migration");
    // The video player model and its parts.
    static inline const QString kPlayerCategory = QStringLiteral("player");
    // The purchase centre's catalogue and payment.
    static inline const QString kPurchaseCategory = QStringLiteral("purchase");
    // The Qt Quick layer: icons, key filters, colours, sheets, file choosers used wrongly.
    static inline const QString kQuickCategory = QStringLiteral("quick");
    // Quitting in order.
    static inline const QString kQuitCategory = QStringLiteral("quit");
    // Shutting the computer down after transfers, and its countdown panel.
    static inline const QString kShutdownCategory = QStringLiteral("shutdown");
    // The application object's start-up.
    static inline const QString kStartupCategory = QStringLiteral("startup");
    // The third-party authorisation sheet's web view.
    static inline const QString kThirdPartyAuthCategory = QStringLiteral("third-party-auth");
    // Links and hand-offs from outside: the URL scheme, the single instance, web download requests.
    static inline const QString kURLSchemeCategory = QStringLiteral("urlscheme");
    // Opening the video player.
    static inline const QString kVideoCategory = QStringLiteral("video");
    // The web engine, its profile and the web views of the app.
    static inline const QString kWebCategory = QStringLiteral("web");
    // Authorising a web login.
    static inline const QString kWebLoginCategory = QStringLiteral("weblogin");
    // The loopback web-login bridge.
    static inline const QString kWebLoginBridgeCategory = QStringLiteral("webloginbridge");
    // Windows and panels whose view cannot be made.
    static inline const QString kWindowCategory = QStringLiteral("window");

    // The batch-rename dialog logs under a subsystem of its own, "com.zarn.quorvel.batch-rename".
    static inline const QString kBatchRenameSubsystem = QStringLiteral("com.zarn.quorvel");
    static inline const QString kBatchRenameCategory = QStringLiteral("batch-rename");

    static const platform::Logger &appearance();
    static const platform::Logger &audioPlayer();
    static const platform::Logger &auth();
    static const platform::Logger &close();
    static const platform::Logger &display();
    static const platform::Logger &ebookReader();
    static const platform::Logger &eczarn();
    static const platform::Logger &finderDrop();
    static const platform::Logger &folderDownload();
    static const platform::Logger &login();
    static const platform::Logger &migration();
    static const platform::Logger &player();
    static const platform::Logger &purchase();
    static const platform::Logger &quick();
    static const platform::Logger &quit();
    static const platform::Logger &shutdown();
    static const platform::Logger &startup();
    static const platform::Logger &thirdPartyAuth();
    static const platform::Logger &urlScheme();
    static const platform::Logger &video();
    static const platform::Logger &web();
    static const platform::Logger &webLogin();
    static const platform::Logger &webLoginBridge();
    static const platform::Logger &window();
    static const platform::Logger &batchRename();

    // One line of the players' diagnostic log (czk::playerDiagLog): standard error and the
    // video log, only while its preference is on. Any thread.
    static void playerDiag(const QString &message);
};

} // namespace quorvel
