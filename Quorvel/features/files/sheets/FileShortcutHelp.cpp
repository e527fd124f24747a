/*
 * Holds the shortcut help as one static table, reshapes it into nested maps for QML and works out
 * how tall the panel's scroll area may be. The table is text for display and binds no keys, so a
 * shortcut that changes elsewhere has to be changed here by hand.
 */
#include "Quorvel/features/files/sheets/FileShortcutHelp.h"

#include <QVariantMap>

#include <algorithm>

namespace quorvel {

// The table is a function-local static, built on the first call, and the returned reference stays
// valid until static destruction at process exit.
const QList<FileShortcutHelp::Section> &FileShortcutHelp::sections()
{
    // Each row gives its key caps, one string per cap, then its label. Caps in one row can be a
    // chord (⌘ with A) or alternatives (↑ or ↓), and the data does not mark which. Further
    // shortcuts for the same action, such as F2, stand in the label.
    static const QList<Section> table{
        {QStringLiteral("选择与导航"),
         {
             {{QStringLiteral("↑"), QStringLiteral("↓")}, QStringLiteral("移动选中（网格另有 ← →）")},
             {{QStringLiteral("Shift"), QStringLiteral("方向键")}, QStringLiteral("连续扩展选择")},
             {{QStringLiteral("⌘"), QStringLiteral("A")}, QStringLiteral("全选")},
             {{QStringLiteral("Esc")}, QStringLiteral("取消选择 / 退出搜索")},
             {{QStringLiteral("回车")}, QStringLiteral("打开（文件夹进入 / 文件预览）")},
             {{QStringLiteral("空格")}, QStringLiteral("快速预览选中文件")},
             {{QStringLiteral("⌘"), QStringLiteral("↑")}, QStringLiteral("返回上级目录")},
             {{QStringLiteral("⌘"), QStringLiteral("↓")}, QStringLiteral("打开选中项")},
             {{QStringLiteral("Home"), QStringLiteral("End")}, QStringLiteral("跳到列表首 / 尾")},
             {{QStringLiteral("Tab")}, QStringLiteral("切换到下一个窗格（⇧ Tab 上一个）")},
         }},
        {QStringLiteral("文件操作"),
         {
             {{QStringLiteral("⌘"), QStringLiteral("⇧"), QStringLiteral("S")}, QStringLiteral("分享")},
             {{QStringLiteral("⌘"), QStringLiteral("D")}, QStringLiteral("下载")},
             {{QStringLiteral("⌘"), QStringLiteral("⇧"), QStringLiteral("R")}, QStringLiteral("重命名（也可 F2）")},
             {{QStringLiteral("⌫")}, QStringLiteral("删除（可在回收站找回）")},
             {{QStringLiteral("⌘"), QStringLiteral("⇧"), QStringLiteral("N")}, QStringLiteral("新建文件夹")},
             {{QStringLiteral("⌘"), QStringLiteral("U")}, QStringLiteral("上传")},
             {{QStringLiteral("⌘"), QStringLiteral("⇧"), QStringLiteral("M")}, QStringLiteral("移动到…")},
             {{QStringLiteral("⌘"), QStringLiteral("⇧"), QStringLiteral("C")}, QStringLiteral("复制到…")},
             {{QStringLiteral("⌘"), QStringLiteral("⇧"), QStringLiteral("B")}, QStringLiteral("星标 / 取消星标")},
             {{QStringLiteral("⌘"), QStringLiteral("⇧"), QStringLiteral("P")}, QStringLiteral("置顶 / 取消置顶")},
             {{QStringLiteral("⌘"), QStringLiteral("⇧"), QStringLiteral("H")}, QStringLiteral("加密隐藏 / 取消加密")},
             {{QStringLiteral("⌘"), QStringLiteral("⇧"), QStringLiteral("E")}, QStringLiteral("评分")},
             {{QStringLiteral("⌘"), QStringLiteral("⇧"), QStringLiteral("L")}, QStringLiteral("标签")},
             {{QStringLiteral("⌘"), QStringLiteral("⇧"), QStringLiteral("K")}, QStringLiteral("备注")},
             {{QStringLiteral("⌘"), QStringLiteral("⇧"), QStringLiteral("F")}, QStringLiteral("设为 / 取消快捷入口")},
             {{QStringLiteral("⌥"), QStringLiteral("⌘"), QStringLiteral("S")}, QStringLiteral("设置共享")},
             {{QStringLiteral("⌘"), QStringLiteral("I")}, QStringLiteral("属性")},
             {{QStringLiteral("⌘"), QStringLiteral("C")}, QStringLiteral("复制文件")},
             {{QStringLiteral("⌘"), QStringLiteral("X")}, QStringLiteral("剪切文件")},
             {{QStringLiteral("⌘"), QStringLiteral("V")}, QStringLiteral("粘贴到当前目录（复制粘贴 / 剪切即移动）")},
             {{QStringLiteral("⌥"), QStringLiteral("⌘"), QStringLiteral("V")}, QStringLiteral("粘贴移动到当前目录")},
         }},
        {QStringLiteral("全局与视图"),
         {
             {{QStringLiteral("⌘"), QStringLiteral("B")}, QStringLiteral("收起 / 展开侧边栏（也可 ⌘ \\）")},
             {{QStringLiteral("⌘"), QStringLiteral("F")}, QStringLiteral("搜索")},
             {{QStringLiteral("⌘"), QStringLiteral("R")}, QStringLiteral("刷新")},
             {{QStringLiteral("⌘"), QStringLiteral("1")}, QStringLiteral("列表视图")},
             {{QStringLiteral("⌘"), QStringLiteral("2")}, QStringLiteral("网格视图")},
             {{QStringLiteral("⌘"), QStringLiteral("/")}, QStringLiteral("显示 / 隐藏此帮助")},
         }},
    };
    return table;
}

// Strings go out as the table's untranslated keys, so whoever displays them has to look them up.
QVariantList FileShortcutHelp::sectionList() const
{
    QVariantList list;
    for (const Section &section : sections()) {
        QVariantList items;
        for (const Item &item : section.items)
            items << QVariantMap{{QStringLiteral("keys"), item.keys}, {QStringLiteral("label"), item.label}};
        // QML finds these values by the names "title", "items", "keys" and "label"; renaming one
        // here still compiles but breaks its readers at run time.
        list << QVariantMap{{QStringLiteral("title"), section.title}, {QStringLiteral("items"), items}};
    }
    return list;
}

double FileShortcutHelp::listHeight(double windowHeight, double contentHeight)
{
    // A window 600 high gives a limit of 434; one 300 high would give 134 and is raised to 160.
    const double limit = std::max(kMinimumListHeight, windowHeight - 48 - 118);
    // The minimum applies to the limit and not to the result: a measured list of 100 gets 100.
    // With a limit of 434, contents of 300 and 900 get 300 and 434, and an unmeasured 0 gets the
    // full 434.
    return contentHeight > 0 ? std::min(limit, contentHeight) : limit;
}

} // namespace quorvel
