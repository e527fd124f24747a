#pragma once

#include <QString>
#include <QVariantList>
#include <QStringView>

#include <array>
#include <optional>

namespace quorvel {

// The destinations of the main window, in declaration order. The raw value is the case name;
// the title is a key of the string tables.
enum class SidebarRoute {
    listen, watch, allFiles, starred, recentUpload, recentReceive, recentOperation, tags, recycleBin, transfer,
    cloudDownload, share, familyShare, uploadTest, settings,
};

inline constexpr std::array<SidebarRoute, 15> kAllSidebarRoutes = {
    SidebarRoute::listen,        SidebarRoute::watch,       SidebarRoute::allFiles,        SidebarRoute::starred,
    SidebarRoute::recentUpload,  SidebarRoute::recentReceive, SidebarRoute::recentOperation, SidebarRoute::tags,
    SidebarRoute::recycleBin,    SidebarRoute::transfer,    SidebarRoute::cloudDownload,   SidebarRoute::share,
    SidebarRoute::familyShare,   SidebarRoute::uploadTest,  SidebarRoute::settings,
};

QString toRaw(SidebarRoute route);
std::optional<SidebarRoute> sidebarRouteFromRaw(QStringView raw);
// The untranslated title ("全部文件").
QString title(SidebarRoute route);
// The icon asset of the route's sidebar row ("client_folder").
QString iconAsset(SidebarRoute route);
// The page of the main window that shows the route (its object name, "transferScreen"): each
// route declares its own, and a route that declares none shows the placeholder page. Several
// routes may share one page (the file lists).
QString pageName(SidebarRoute route);
inline const QString kPlaceholderPage = QStringLiteral("detailScreen");

// The sidebar's sections in its order: [{header, rows: [{route, title, icon}]}]; titles and
// headers are keys of the string tables.
QVariantList sidebarSections();
// The raw route of the sidebar row `steps` rows after the one of `route` (before it when
// negative), stopping at the first and the last row; a route with no row of its own counts as
// the first row.
QString sidebarRouteBeside(const QString &route, int steps);

} // namespace quorvel
