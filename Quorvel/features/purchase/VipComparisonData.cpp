/*
 * Holds the fixed texts of the membership comparison table and the marketing lists, and turns them
 * into variant maps for the views. The table is a list of columns and a list of rows whose cells
 * match the columns by position alone, so the two must change together. The typed lists are built
 * on first use and then shared by reference. VipMarketingContent wraps them, turning cell kinds
 * into names on the way.
 */
#include "Quorvel/features/purchase/VipComparisonData.h"

#include <QVariantMap>

#include <array>

namespace quorvel {

namespace VipComparisonData {

namespace {

// Must equal the number of entries in columns(), as each row gets this many cells.
constexpr int kColumns = 11;

Cell text(const QString &s) { return {Cell::Kind::text, s}; }
Cell note(const QString &s) { return {Cell::Kind::yesNote, s}; }
const Cell yes{Cell::Kind::yes, {}};
const Cell no{Cell::Kind::no, {}};

// Puts the shared kFigure between two texts, so that one constant feeds the storage, upload and
// cloud download rows. The unit belongs to the caller: figured("15GB+", "TB") gives "15GB+", the
// figure, then "TB".
QString figured(const char *before, const char *after)
{
    return QString::fromUtf8(before) + QString::number(kFigure) + QString::fromUtf8(after);
}

// A row's cells from runs over the column numbers (1 to 11, inclusive).
struct Run {
    int from;
    int to;
    Cell cell;
};

// Makes kColumns default cells and then paints the runs over them in order. A later run wins where
// two overlap, and a column that no run names keeps its default cell, so the runs should cover 1
// to 11 without a gap.
Row row(const char *id, const char *title, const char *icon, std::initializer_list<Run> runs)
{
    Row r{QString::fromLatin1(id), QString::fromUtf8(title), QString::fromLatin1(icon), QList<Cell>(kColumns)};
    // Column numbers start at 1 and list indexes at 0, so the run {4, 11} fills cells[3] to
    // cells[10]. A run outside 1 to kColumns would write outside the list.
    for (const Run &run : runs)
        for (int c = run.from; c <= run.to; ++c)
            r.cells[c - 1] = run.cell;
    return r;
}

// For features that every column has except the last, id "0".
Row yesUpTo10(const char *id, const char *title, const char *icon)
{
    return row(id, title, icon, {{1, 10, yes}, {11, 11, no}});
}

} // namespace

// The order is the table's order: the first entry is column 1 in the runs of rows(), the last is
// column 11. Moving, adding or removing an entry means renumbering the runs in each row and
// adjusting kColumns. Only the one-year entry passes the third value, which sets its highlight.
const QList<Column> &columns()
{
    static const QList<Column> list = {
        {QStringLiteral("24072401"), QStringLiteral("长期VIP(至尊版)")},
        {QStringLiteral("24072402"), QStringLiteral("长期VIP(超级版)")},
        {QStringLiteral("25071101"), QStringLiteral("长期VIP(特级版)")},
        {QStringLiteral("25071102"), QStringLiteral("长期VIP(高级版)")},
        {QStringLiteral("26063001"), QStringLiteral("年费VIP(1年)"), true},
        {QStringLiteral("11"), QStringLiteral("连续包月")},
        {QStringLiteral("5"), QStringLiteral("月费VIP(1个月)")},
        {QStringLiteral("24051002"), QStringLiteral("半年VIP(6个月)")},
        {QStringLiteral("103"), QStringLiteral("体验VIP(7天)")},
        {QStringLiteral("101"), QStringLiteral("尝鲜VIP(1天)")},
        {QStringLiteral("0"), QStringLiteral("原石用户")},
    };
    return list;
}

// Each row is written as runs of equal cells. In "unzip", {1, 8} gives the size text to the first
// eight columns and {9, 11} gives "no" to the last three. Where a number is made with figured, a
// change of kFigure changes these cells and the upload card in headlineCards() together.
const QList<Row> &rows()
{
    static const QList<Row> list = {
        row("space", "初始空间容量", "svc_initial_storage_capacity",
            {{1, 1, text(QStringLiteral("5PB+15GB"))}, {2, 2, text(QStringLiteral("1PB+15GB"))},
             {3, 3, text(figured("15GB+", "TB"))}, {4, 11, text(QStringLiteral("15GB"))}}),
        row("fast_download", "高速传输", "svc_high_speed_transfer", {{1, 10, yes}, {11, 11, text(QStringLiteral("普通速度"))}}),
        row("upload_limit", "大文件上传", "svc_large_file_upload",
            {{1, 9, text(figured("", "GB"))}, {10, 10, text(QStringLiteral("15GB"))}, {11, 11, text(QStringLiteral("5GB"))}}),
        row("offline_count", "云下载配额", "svc_cloud_download_quota",
            {{1, 1, text(QStringLiteral("5000个/月"))}, {2, 2, text(QStringLiteral("3000个/月"))},
             {3, 3, text(QStringLiteral("1500个/月"))}, {4, 4, text(QStringLiteral("2000个/月"))},
             {5, 5, text(QStringLiteral("1500个/月"))}, {6, 8, text(QStringLiteral("200个/月"))},
             {9, 9, text(QStringLiteral("70个"))}, {10, 10, text(QStringLiteral("15个"))}, {11, 11, no}}),
        row("online_video", "在线预览视频", "svc_online_video_preview",
            {{1, 10, note(QStringLiteral("(单个文件30GB且10小时以内)"))}, {11, 11, no}}),
        row("play_audio", "在线播放音频", "svc_online_audio_playback",
            {{1, 10, note(QStringLiteral("(单个文件500MB以内)"))}, {11, 11, note(QStringLiteral("(单个文件50MB以内)"))}}),
        row("video_original_play", "播放原文件", "svc_play_original_file", {{1, 5, yes}, {6, 11, no}}),
        row("offline_file_size", "云下载大小", "svc_cloud_download_size",
            {{1, 5, text(QStringLiteral("500GB/次 (需足够的存储空间)"))}, {6, 10, text(figured("", "GB/次 (需足够的存储空间)"))},
             {11, 11, text(figured("", "GB/次 (配额需另外购买)"))}}),
        row("unzip", "在线云解压", "svc_online_cloud_extraction", {{1, 8, text(QStringLiteral("20GB内压缩包"))}, {9, 11, no}}),
        yesUpTo10("filecleanup", "文件清理", "svc_file_cleanup"),
        row("share_count", "分享文件数上限", "svc_share_file_limit",
            {{1, 5, text(QStringLiteral("10万/次"))}, {6, 11, text(QStringLiteral("1万/次"))}}),
        row("receive_count", "接收文件数上限", "svc_receive_file_limit",
            {{1, 5, text(QStringLiteral("10万/次"))}, {6, 10, text(QStringLiteral("1万/次"))}, {11, 11, text(QStringLiteral("500/次"))}}),
        row("shared_folder", "共享文件数上限", "svc_shared_file_limit",
            {{1, 5, text(QStringLiteral("10万/个"))}, {6, 10, text(QStringLiteral("1万/个"))}, {11, 11, no}}),
        row("recycle_bin_expire", "回收站有效期", "svc_recycle_bin_retention_period",
            {{1, 8, text(QStringLiteral("30天"))}, {9, 11, text(QStringLiteral("15天"))}}),
        yesUpTo10("online_editing", "新建/编辑文档", "svc_create_edit_document"),
        yesUpTo10("4k_transcode", "视频4K超清转码", "svc_video_4k_ultra_hd_transcoding"),
        yesUpTo10("video_speed", "视频4倍速", "svc_video_5x_speed"),
        yesUpTo10("video_airplay", "视频投屏", "svc_video_cast"),
        yesUpTo10("video_pip", "视频画中画", "svc_video_picture_in_picture"),
        yesUpTo10("video_selection", "视频选集", "svc_video_playlist"),
        yesUpTo10("video_sub_diy", "自定义字幕", "svc_custom_subtitles"),
        yesUpTo10("video_record", "视频录制/截图", "svc_video_recording_screenshot"),
        yesUpTo10("vip_id", "尊贵身份标识", "svc_premium_identity_badge"),
    };
    return list;
}

} // namespace VipComparisonData

namespace VipMarketing {

namespace {
// Takes icon, title and description in that order. Icon names are plain ASCII, so Latin-1 reads
// them correctly; the titles and descriptions hold Chinese text, several bytes to a character, and
// need the UTF-8 conversion.
QList<VipMarketingItem> items(std::initializer_list<std::array<const char *, 3>> list)
{
    QList<VipMarketingItem> out;
    for (const auto &[icon, title, desc] : list)
        out.append({QString::fromLatin1(icon), QString::fromUtf8(title), QString::fromUtf8(desc)});
    return out;
}
} // namespace

const QList<VipMarketingItem> &certifications()
{
    static const QList<VipMarketingItem> list = items({
        {"iso_certification", "ISO27018", "公有云个人信息保护"},
        {"iso_certification", "ISO27701", "隐私信息管理"},
        {"iso_certification", "ISO27001", "信息安全管理"},
        {"mlps_level_3_certification", "公安部", "“等保三级”认证"},
        {"trusted_cloud_service_certification", "信通院", "“可信云服务”认证"},
        {"csa_star_certification", "CSA-STAR", "云安全评估"},
    });
    return list;
}

const QList<VipMarketingItem> &coreBenefits()
{
    static const QList<VipMarketingItem> list = items({
        {"benefit_long_space", "长期空间", "VIP到期不回收"},
        {"benefit_no_delete", "不删文件", "数据安全隐私"},
        {"benefit_cloud_download", "超强云下载", "告别挂机，省时省电"},
        {"benefit_video_preview", "视频在线预览", "工作生活视频畅快播放"},
        {"benefit_iso_play", "ISO原盘播放", "省掉播放机，苹果端已支持"},
        {"benefit_multi_device_sync", "多端同步", "手机、电脑、平板、电视端"},
    });
    return list;
}

const QList<VipMarketingItem> &headlineCards()
{
    // The list is made in a lambda because one description needs a number put in at run time;
    // after that it is const like the others.
    static const QList<VipMarketingItem> list = [] {
        QList<VipMarketingItem> l = items({
            {"vip_storage_space", "长期空间", "在账号正常使用情况下\n空间长期有效不过期"},
            {"vip_initial_space_capacity", "超大初始空间", "5PB/5TB/15GB\n超大初始存储空间"},
            {"vip_high_speed_download", "高速传输", "VIP专享传输通道\n下载文件更快"},
            {"vip_large_file_upload", "大文件上传", ""},
            {"vip_download", "支持云下载", "通过添加云下载\n支持云下载最大500GB/次的超大种子文件"},
        });
        // Fills the description left empty above for "vip_large_file_upload", found by its
        // position. Index 3 is the fourth card, so reordering the cards means changing this index
        // too.
        l[3].desc = QStringLiteral("最大可支持") + QString::number(VipComparisonData::kFigure) + QStringLiteral("GB\n超大单文件上传");
        return l;
    }();
    return list;
}

const QList<VipMarketingItem> &moreBenefits()
{
    static const QList<VipMarketingItem> list = items({
        {"vip_shared_file_limit", "分享/接收海量文件", "单次最多可支持分享/接收/共享10万个文件"},
        {"vip_online_cloud_extract", "在线云解压", "月费及以上VIP支持免下载在线预览或下载压缩包内的文件"},
        {"vip_online_edit_document", "在线新建/编辑文档", "支持在线新建/编辑文档，工作更高效"},
        {"vip_online_preview_video", "在线预览视频", "VIP尊享在线预览视频，无需下载即可在线观看"},
        {"vip_video_4k_hd_transcode", "视频4K超清转码", "所有VIP支持4K超清转码，尊享在线高品质视频体验"},
        {"vip_video_5x_speed", "视频4倍速", "支持多种倍速播放(0.5～4.0倍)，自由切换播放速度"},
        {"vip_video_cast", "视频投屏", "支持一键投屏，大屏体验更佳"},
        {"vip_video_pip", "视频画中画", "视频可缩小至后台播放，观影操作两不误"},
        {"vip_video_recording", "视频录制/截图", "支持视频GIF录制和内容截屏/编辑"},
        {"vip_custom_subtitles", "自定义字幕", "支持视频自定义字幕上传及操作设置"},
    });
    return list;
}

} // namespace VipMarketing

namespace {

// The keys "icon", "title" and "desc" are what the views read, so renaming one here breaks its
// readers without a compile error.
QVariantList toVariant(const QList<VipMarketingItem> &items)
{
    QVariantList list;
    for (const VipMarketingItem &item : items)
        list.append(QVariantMap{{QStringLiteral("icon"), item.icon}, {QStringLiteral("title"), item.title},
                                {QStringLiteral("desc"), item.desc}});
    return list;
}

QString kindName(VipComparisonData::Cell::Kind kind)
{
    using K = VipComparisonData::Cell::Kind;
    // With no default label, a compiler that warns about unhandled enum values points out a kind
    // added later.
    switch (kind) {
    case K::text:
        return QStringLiteral("text");
    case K::yesNote:
        return QStringLiteral("yesNote");
    case K::yes:
        return QStringLiteral("yes");
    case K::no:
        return QStringLiteral("no");
    }
    // Reached only by a value outside the enum; it then shows as "no" rather than leaving the
    // function without a result.
    return QStringLiteral("no");
}

} // namespace

QVariantList VipMarketingContent::certifications() { return toVariant(VipMarketing::certifications()); }
QVariantList VipMarketingContent::coreBenefits() { return toVariant(VipMarketing::coreBenefits()); }
QVariantList VipMarketingContent::headlineCards() { return toVariant(VipMarketing::headlineCards()); }
QVariantList VipMarketingContent::moreBenefits() { return toVariant(VipMarketing::moreBenefits()); }

QVariantList VipMarketingContent::columns()
{
    // Built anew on each call, from eleven short entries, unlike the rows below.
    QVariantList list;
    for (const auto &c : VipComparisonData::columns())
        list.append(QVariantMap{{QStringLiteral("id"), c.id}, {QStringLiteral("name"), c.name},
                                {QStringLiteral("highlight"), c.highlight}});
    return list;
}

QVariantList VipMarketingContent::rows()
{
    // Converted once and kept, since 23 rows of 11 cells make 253 cell maps. Later calls return a
    // QVariantList that shares the same data until someone changes it, which is right only because
    // the rows never change while the program runs.
    static const QVariantList list = [] {
        QVariantList out;
        for (const auto &r : VipComparisonData::rows()) {
            QVariantList cells;
            // Cells are added in column order, so a view finds the cell for columns()[i] at
            // cells[i]. The text is empty for plain "yes" and "no" cells, and the kind tells them
            // apart.
            for (const auto &cell : r.cells)
                cells.append(QVariantMap{{QStringLiteral("kind"), kindName(cell.kind)}, {QStringLiteral("text"), cell.text}});
            out.append(QVariantMap{{QStringLiteral("id"), r.id}, {QStringLiteral("title"), r.title},
                                   {QStringLiteral("icon"), r.icon}, {QStringLiteral("cells"), cells}});
        }
        return out;
    }();
    return list;
}

} // namespace quorvel
