#pragma once

#include <QMetaType>
#include <QString>
#include <QUrl>
#include <QUuid>

namespace quorvel {

// A service page the menus ask the main window to show in the in-app web window; a new id per
// value. Posted as `Quorvel.menuOpenWeb` with the target under the user-info key "object".
struct MenuWebTarget {
    QUuid id = QUuid::createUuid();
    QString title;
    QUrl url;

    MenuWebTarget() = default;
    MenuWebTarget(QString title, QUrl url) : title(std::move(title)), url(std::move(url)) {}
    bool operator==(const MenuWebTarget &) const = default;
};

// The service's main web site with the path.
QUrl mainSiteURL(const QString &path);

} // namespace quorvel

Q_DECLARE_METATYPE(quorvel::MenuWebTarget)
