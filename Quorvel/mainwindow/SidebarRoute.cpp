/*
 * Ties each sidebar route to its raw text, title and icon name through one constant table indexed
 * by the enum's value. The lookups by route read that table directly, while the way back from text
 * scans kAllSidebarRoutes and compares the same raw column, so both directions stay in step.
 */
#include "Quorvel/mainwindow/SidebarRoute.h"

namespace quorvel {

namespace {

struct RouteInfo {
    const char *raw;
    const char *title;
    const char *icon;
};

// In declaration order.
constexpr std::array<RouteInfo, 15> kRoutes = {{
    {"listen", "我听", "client_woting"},
    {"watch", "我看", "client_video"},
    {"allFiles", "全部文件", "client_folder"},
    {"starred", "星标文件", "client_star"},
    {"recentUpload", "最近上传", "client_recent_upload"},
    {"recentReceive", "最近接收", "client_receive"},
    {"recentOperation", "最近操作", "client_recently"},
    {"tags", "文件标签", "client_file_tags"},
    {"recycleBin", "回收站", "client_delete"},
    {"transfer", "传输管理", "client_transmission"},
    {"cloudDownload", "云下载", "client_cloud_download"},
    {"share", "链接分享", "client_link"},
    {"familyShare", "家庭共享", "client_family_share"},
    {"uploadTest", "上传测试", "client_upload_cloud"},
    {"settings", "设置", "client_setting"},
}};

// The enum's values must run from 0 to 14 in the table's order, since operator[] checks no range.
const RouteInfo &info(SidebarRoute route)
{
    return kRoutes[static_cast<size_t>(route)];
}

} // namespace

QString toRaw(SidebarRoute route)
{
    return QString::fromLatin1(info(route).raw);
}

std::optional<SidebarRoute> sidebarRouteFromRaw(QStringView raw)
{
    for (SidebarRoute route : kAllSidebarRoutes) {
        // The match is exact and case counts: "listen" finds its route, "Listen" ends in nullopt.
        if (raw == QLatin1String(info(route).raw))
            return route;
    }
    return std::nullopt;
}

QString title(SidebarRoute route)
{
    // Titles hold Chinese text and need UTF-8 decoding; the other two columns are plain ASCII.
    return QString::fromUtf8(info(route).title);
}

QString iconAsset(SidebarRoute route)
{
    return QString::fromLatin1(info(route).icon);
}

} // namespace quorvel
