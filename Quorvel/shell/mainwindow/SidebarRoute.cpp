/*
 * Answers from one table what each main window route is called, which icon and page it has, and
 * where its sidebar row stands. The lookups index the table by the enum's value, so the table and
 * the enum must keep the same order. The sidebar's sections are listed separately and by hand, so
 * a route can exist without a row; stepping from row to row walks those sections flattened into
 * one list.
 */
#include "Quorvel/shell/mainwindow/SidebarRoute.h"

#include <QStringList>
#include <QVariantMap>

#include <algorithm>
#include <initializer_list>

namespace quorvel {

namespace {

// The strings are literals, so the pointers stay valid for the whole run. A row that leaves out
// `page` gets null, which pageName turns into the placeholder page.
struct RouteInfo {
    const char *raw;
    const char *title;
    const char *icon;
    // The page of the main window that shows the route; none shows the placeholder page.
    const char *page = nullptr;
};

// In declaration order.
constexpr std::array<RouteInfo, 15> kRoutes = {{
    {"listen", "我听", "client_woting", "listenScreen"},
    {"watch", "我看", "client_video", "watchScreen"},
    {"allFiles", "全部文件", "client_folder", "filesWorkspace"},
    {"starred", "星标文件", "client_star", "detailFileList"},
    {"recentUpload", "最近上传", "client_recent_upload", "detailFileList"},
    {"recentReceive", "最近接收", "client_receive", "detailFileList"},
    {"recentOperation", "最近操作", "client_recently", "recentOperationPage"},
    {"tags", "文件标签", "client_file_tags", "tagsPage"},
    {"recycleBin", "回收站", "client_delete", "recycleBinPage"},
    {"transfer", "传输管理", "client_transmission", "transferScreen"},
    {"cloudDownload", "云下载", "client_cloud_download", "cloudDownloadScreen"},
    {"share", "链接分享", "client_link", "shareListPage"},
    {"familyShare", "家庭共享", "client_family_share", "familySharePage"},
    {"uploadTest", "上传测试", "client_upload_cloud", "uploadTestScreen"},
    {"settings", "设置", "client_setting", "settingsScreen"},
}};

// The enum value is the row number: transfer is 9 and reads the tenth row. A route inserted in
// only one of the two lists shifts the answers of those after it.
const RouteInfo &info(SidebarRoute route)
{
    return kRoutes[static_cast<size_t>(route)];
}

} // namespace

QString toRaw(SidebarRoute route)
{
    return QString::fromLatin1(info(route).raw);
}

// Exact, case-sensitive match; an unknown or empty name gives nullopt.
std::optional<SidebarRoute> sidebarRouteFromRaw(QStringView raw)
{
    for (SidebarRoute route : kAllSidebarRoutes) {
        if (raw == QLatin1String(info(route).raw))
            return route;
    }
    return std::nullopt;
}

QString title(SidebarRoute route)
{
    // The titles are Chinese, so they need UTF-8; the other columns are plain ASCII.
    return QString::fromUtf8(info(route).title);
}

QString iconAsset(SidebarRoute route)
{
    return QString::fromLatin1(info(route).icon);
}

QString pageName(SidebarRoute route)
{
    const char *page = info(route).page;
    return page ? QString::fromLatin1(page) : kPlaceholderPage;
}

QVariantList sidebarSections()
{
    const auto rows = [](std::initializer_list<SidebarRoute> routes) {
        QVariantList list;
        for (SidebarRoute route : routes) {
            list << QVariantMap{{QStringLiteral("route"), toRaw(route)},
                                {QStringLiteral("title"), title(route)},
                                {QStringLiteral("icon"), iconAsset(route)}};
        }
        return list;
    };
    using R = SidebarRoute;
    // uploadTest is in no section, so it has no row here. The last section has an empty header.
    return {
        QVariantMap{{QStringLiteral("header"), QStringLiteral("网盘")},
                    {QStringLiteral("rows"), rows({R::allFiles, R::recentUpload, R::recentReceive, R::recentOperation,
                                                   R::listen, R::watch, R::starred, R::tags, R::recycleBin})}},
        QVariantMap{{QStringLiteral("header"), QStringLiteral("传输")},
                    {QStringLiteral("rows"), rows({R::transfer, R::cloudDownload})}},
        QVariantMap{{QStringLiteral("header"), QStringLiteral("分享")},
                    {QStringLiteral("rows"), rows({R::share, R::familyShare})}},
        QVariantMap{{QStringLiteral("header"), QString()}, {QStringLiteral("rows"), rows({R::settings})}},
    };
}

QString sidebarRouteBeside(const QString &route, int steps)
{
    QStringList routes;
    for (const QVariant &section : sidebarSections())
        for (const QVariant &row : section.toMap().value(QStringLiteral("rows")).toList())
            routes << row.toMap().value(QStringLiteral("route")).toString();
    if (routes.isEmpty())
        return {};
    // indexOf gives -1 for a route without a row, which becomes 0: "uploadTest" with 1 step gives
    // "recentUpload".
    const qsizetype at = std::max<qsizetype>(0, routes.indexOf(route));
    // Steps cross section borders ("recycleBin" and 1 gives "transfer") and stop at the ends:
    // "settings", row 13 of 0 to 13, stays itself.
    return routes.at(std::clamp<qsizetype>(at + steps, 0, routes.size() - 1));
}

} // namespace quorvel
