#pragma once

#include <QString>

namespace quorvel {

// The application-wide notifications through which long-lived state changes travel between
// screens, view models and the environment (all on the default notification centre). Payloads
// travel as user info: "dirId" (a folder id as text), "dirIds" and "ids" (lists of id texts),
// "mode" ("grid" or "list"), "anchor" (a purchase-centre tab); a posting pane model passes
// itself as the object. Names that one feature alone uses are declared with it.
namespace AppNotification {
// "dirId": the cloud folder whose uploads have settled.
inline const QString uploadDirectorySettled = QStringLiteral("Quorvel.uploadDirectorySettled");
// "dirId": the folder that received extracted files.
inline const QString extractTaskCompleted = QStringLiteral("Quorvel.extractTaskCompleted");
// "dirId": the folder that holds the renamed file.
inline const QString fileDidRename = QStringLiteral("Quorvel.fileDidRename");
// "dirIds" (the folders involved) and "ids" (the moved files).
inline const QString filesDidMove = QStringLiteral("Quorvel.filesDidMove");
// "dirIds": folders whose entries changed (an entry made there, a folder shared there); every
// pane showing one lists it again. A posting pane passes itself and has listed it already.
inline const QString folderContentsDidChange = QStringLiteral("Quorvel.folderContentsDidChange");
// "mode": the new view mode.
inline const QString filesViewModeDidChange = QStringLiteral("Quorvel.filesViewModeDidChange");
// "anchor": the purchase-centre tab to show (absent: the default tab).
inline const QString openVIPPurchase = QStringLiteral("Quorvel.openVIPPurchase");
// "event", "productId": a push of the purchase channel (its data type and product id), for the
// purchase centre that is open.
inline const QString paymentPushReceived = QStringLiteral("Quorvel.paymentPushReceived");
inline const QString paymentPushEventKey = QStringLiteral("event");
inline const QString paymentPushProductKey = QStringLiteral("productId");
inline const QString openVIPPurchaseAnchorKey = QStringLiteral("anchor");
// "dirId": the folder to show ("0" for an empty id; see postNavigateToFolder).
inline const QString navigateToFolder = QStringLiteral("Quorvel.navigateToFolder");
inline const QString userDidLogout = QStringLiteral("Quorvel.userDidLogout");
inline const QString spaceUsageDidChange = QStringLiteral("Quorvel.spaceUsageDidChange");
inline const QString userProfileDidChange = QStringLiteral("Quorvel.userProfileDidChange");
// "dirId": the folder the received files were saved into (may be absent).
inline const QString shareReceiveDidComplete = QStringLiteral("Quorvel.shareReceiveDidComplete");
// Posted by the paging settings, no object or payload.
inline const QString filesPagingSettingsDidChange = QStringLiteral("Quorvel.filesPagingSettingsDidChange");
inline const QString cloudQuotaDidChange = QStringLiteral("Quorvel.cloudQuotaDidChange");

inline const QString kDirIdKey = QStringLiteral("dirId");
} // namespace AppNotification

// Posts navigateToFolder for the folder; an empty id asks for the root folder, "0".
void postNavigateToFolder(const QString &directoryId);

} // namespace quorvel
