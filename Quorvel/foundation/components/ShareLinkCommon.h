#pragma once

#include "CoreZarnKit/share/ShareRecords.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QVariantList>

namespace quorvel {

// The traffic prompt of download without login; each one shown has an id of its own. The share
// dialog and the share-link page show it alike.
struct ShareTrafficPrompt {
    QUuid id = QUuid::createUuid();
    bool exhausted = false;
    bool operator==(const ShareTrafficPrompt &) const = default;
};

} // namespace quorvel

// What the share dialog and the share-link page show alike of a link.
namespace quorvel::sharelinkcommon {

// The icon asset of one of the user's links: a folder, several files, or the file's type.
QString iconName(const czk::ShareSnapshot &link);

// The records sheet's rows, {fileName, fileType, link, downloadTime, fileSize} each (a record
// with a code and no address links to the code on `shareLinkDomain`), and its total ("共消耗 "
// and the size; empty without one).
QVariantList flowDetailRows(const QList<czk::SkipDownRecord> &records, const QString &shareLinkDomain);
QString flowDetailsTotalText(const QString &totalSize);

// A share's title as the service gives it, in the interface language: for several files the
// service names the share after the first and adds " 等" ("旅行照片 等"); that word is ours to
// translate. Any other title is the user's own and stays as it is.
QString shownTitle(const QString &serviceTitle);

// The sharing agreement's page, among the static resources at `staticResourcesHost`.
QUrl agreementPageUrl(const QString &staticResourcesHost);

} // namespace quorvel::sharelinkcommon
