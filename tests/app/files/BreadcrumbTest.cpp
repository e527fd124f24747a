// The path bar: its collapse rule and width estimate, crumb drops, and the sub-folder lists of
// its separators over the stand-in.
#include "tests/app/files/FilesPaneFixture.h"
#include "tests/app/harness/ScreenHarness.h"
#include "tests/support/WaitUntil.h"

#include "Quorvel/foundation/chrome/AppFontScale.h"
#include "Quorvel/features/files/workspace/BreadcrumbViewModel.h"

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

using czk::PathNode;

QList<PathNode> chain(const QStringList &names)
{
    QList<PathNode> nodes;
    for (const QString &name : names)
        nodes << PathNode{QStringLiteral("id-") + name, name};
    return nodes;
}

// What collapse shows, as text: names, "[a b]" for the ellipsis, "*" after the current one.
QString shown(const QList<CrumbDisplay> &elements)
{
    QStringList parts;
    for (const CrumbDisplay &element : elements) {
        if (const auto *node = std::get_if<CrumbDisplay::Node>(&element.value)) {
            parts << node->node.name + (node->isCurrent ? QStringLiteral("*") : QString());
        } else {
            QStringList hidden;
            for (const PathNode &node : std::get<CrumbDisplay::Ellipsis>(element.value).nodes)
                hidden << node.name;
            parts << QStringLiteral("[") + hidden.join(QLatin1Char(' ')) + QStringLiteral("]");
        }
    }
    return parts.join(QLatin1Char(' '));
}

// Widths by name: "wide" 150, the rest 100.
double widthOf(const QString &name)
{
    return name.startsWith(QStringLiteral("wide")) ? 150 : 100;
}

QString collapse(const QStringList &names, double width)
{
    return shown(BreadcrumbViewModel::collapse(chain(names), width, 51, widthOf));
}

TEST(BreadcrumbCollapse, KeepsTheRootAndTheLevelsNearestTheCurrentFolder)
{
    EXPECT_EQ(collapse({}, 500), QString());
    EXPECT_EQ(collapse({QStringLiteral("root")}, 10), QStringLiteral("root*"));
    EXPECT_EQ(collapse({QStringLiteral("root"), QStringLiteral("cur")}, 10), QStringLiteral("root cur*"))
        << "two nodes never collapse";
    const QStringList five{QStringLiteral("root"), QStringLiteral("a"), QStringLiteral("wide b"), QStringLiteral("c"),
                           QStringLiteral("cur")};
    EXPECT_EQ(collapse(five, 550), QStringLiteral("root a wide b c cur*")) << "exactly the sum fits";
    // 549: budget 549 − 100 − 100 − 51 = 298: c (100) fits, b (150) fits, a (100) does not.
    EXPECT_EQ(collapse(five, 549), QStringLiteral("root [a] wide b c cur*"));
    // 400: budget 149: c fits, b does not, so a goes too even though it alone would fit.
    EXPECT_EQ(collapse(five, 400), QStringLiteral("root [a wide b] c cur*"));
    EXPECT_EQ(collapse(five, 100), QStringLiteral("root [a wide b c] cur*"));
}

TEST(BreadcrumbCollapse, TheEstimateCapsNamesAt150AndAddsPaddingAndSeparator)
{
    AppFontScale::shared().setLevel(1);
    const double shortName = BreadcrumbViewModel::crumbWidth(QStringLiteral("ab"));
    EXPECT_GT(shortName, 43);
    EXPECT_LT(shortName, 43 + 40);
    EXPECT_EQ(shortName, std::ceil(shortName)) << "whole points";
    EXPECT_EQ(BreadcrumbViewModel::crumbWidth(QString(200, QLatin1Char('W'))), 150 + 43);
}

class BreadcrumbPaneTest : public FilesPaneTest {};

TEST_F(BreadcrumbPaneTest, CrumbsNavigateTakeMovesAndListSubfolders)
{
    auto pane = makePane(false, std::nullopt, true, false);
    pane->navigate(kProject);
    ASSERT_TRUE(waitUntil([&] { return pane->currentDirectoryId() == kProject && pane->path().size() == 2
                                       && !pane->isLoading(); }));
    BreadcrumbViewModel bar(*pane);
    bar.setAvailableWidth(1000);
    ASSERT_EQ(bar.elements().size(), 3);
    const QVariantMap root = bar.elements()[0].toMap();
    EXPECT_EQ(root.value(QStringLiteral("name")).toString(), QStringLiteral("根目录"));
    const QVariantMap docs = bar.elements()[1].toMap();
    EXPECT_EQ(docs.value(QStringLiteral("parentId")).toString(), QStringLiteral("0"));
    EXPECT_EQ(bar.elements()[2].toMap().value(QStringLiteral("isCurrent")).toBool(), true);

    // A move dropped on the documents crumb, from this process only; 101 ids are held back.
    QStringList many;
    for (int i = 0; i < 101; ++i)
        many << QString::number(i);
    const QString payload = CrumbDrag::encode(many, {kProject});
    const QStringList formats{QString::fromLatin1(CrumbDrag::moveType)};
    EXPECT_FALSE(bar.dropOnCrumb(kDocs, QStringLiteral("文档"), formats, payload, false));
    EXPECT_FALSE(bar.dropOnCrumb(kDocs, QStringLiteral("文档"), {QStringLiteral("text/plain")}, payload, true));
    EXPECT_TRUE(bar.dropOnCrumb(kDocs, QStringLiteral("文档"), formats, payload, true));
    ASSERT_TRUE(waitUntil([&] { return pane->operations()->pendingPathMove().has_value(); }));
    EXPECT_EQ(pane->operations()->pendingPathMove()->targetName, QStringLiteral("文档"));
    EXPECT_TRUE(bar.moveBadgeText(QStringLiteral("文档")).isEmpty()) << "nothing of this pane is dragged";
    pane->setDraggingIds({QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(bar.moveBadgeText(QStringLiteral("文档")), QStringLiteral("移动2个文件到 文档"));

    // The separator after the documents crumb lists its sub-folders, the current one marked.
    std::unique_ptr<SubfolderListModel> list(bar.makeSubfolderList(kDocs, kProject));
    EXPECT_EQ(list->stateName(), QStringLiteral("loading"));
    ASSERT_TRUE(waitUntil([&] { return list->stateName() != QStringLiteral("loading"); }));
    ASSERT_EQ(list->stateName(), QStringLiteral("list"));
    ASSERT_EQ(list->folders().size(), 1);
    EXPECT_TRUE(list->folders()[0].toMap().value(QStringLiteral("isCurrent")).toBool());
    bool closed = false;
    QObject::connect(list.get(), &SubfolderListModel::selected, [&] { closed = pane->currentDirectoryId() == kProject; });
    list->choose(kDocs);
    EXPECT_TRUE(closed) << "the popover closes before the pane navigates";

    // A folder without sub-folders, and a failed listing with its retry.
    std::unique_ptr<SubfolderListModel> empty(bar.makeSubfolderList(kProject, QString()));
    ASSERT_TRUE(waitUntil([&] { return empty->stateName() != QStringLiteral("loading"); }));
    EXPECT_EQ(empty->stateName(), QStringLiteral("empty"));
    StandInService::shared().scriptJson(QStringLiteral("/files"), "{}", 1, 500);
    std::unique_ptr<SubfolderListModel> failing(bar.makeSubfolderList(kDocs, QString()));
    ASSERT_TRUE(waitUntil([&] { return failing->stateName() != QStringLiteral("loading"); }));
    EXPECT_EQ(failing->stateName(), QStringLiteral("failed"));
    failing->retry();
    EXPECT_EQ(failing->stateName(), QStringLiteral("loading"));
    ASSERT_TRUE(waitUntil([&] { return failing->stateName() != QStringLiteral("loading"); }));
    EXPECT_EQ(failing->stateName(), QStringLiteral("list"));
}

TEST_F(BreadcrumbPaneTest, TheBarWithItsEllipsisAndASubfolderPopover)
{
    auto pane = makePane(false, std::nullopt, true, false);
    pane->navigate(kProject);
    ASSERT_TRUE(waitUntil([&] { return pane->currentDirectoryId() == kProject && pane->path().size() == 2
                                       && !pane->isLoading(); }));
    BreadcrumbViewModel bar(*pane);
    ScreenHarness h;
    QQuickItem *root = h.loadQml(R"(
        import QtQuick
        import Quorvel
        Rectangle {
            required property BreadcrumbViewModel bar
            implicitWidth: 300; implicitHeight: 260
            color: Colors.windowBackground
            BreadcrumbView { objectName: "bar"; x: 8; width: 230; model: bar }
        })",
                                 {{QStringLiteral("bar"), QVariant::fromValue(&bar)}});
    ASSERT_NE(root, nullptr);
    h.settle();
    EXPECT_TRUE(h.require(QStringLiteral("crumbEllipsis"))->isVisible());
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("crumbEllipsis"))), QStringLiteral("显示被折叠的层级"));
    h.writeVariants(QStringLiteral("BreadcrumbView-collapsed"));

    // The chevron after the root opens the root's folders, none highlighted.
    h.click(h.require(QStringLiteral("crumbSeparator-0")));
    ASSERT_TRUE(waitUntil([&] {
        h.settle();
        QQuickItem *rows = h.item(QStringLiteral("subfolderRows"));
        return rows && rows->isVisible();
    }));
    // A new language renames the root, which builds the crumbs anew and closes the popover:
    // it is opened again for each picture.
    const auto popoverShown = [&] {
        h.settle();
        QQuickItem *rows = h.item(QStringLiteral("subfolderRows"));
        return rows && rows->isVisible();
    };
    h.writeVariants(QStringLiteral("BreadcrumbView-popover"), [&] {
        if (!popoverShown())
            h.click(h.require(QStringLiteral("crumbSeparator-0")));
        ASSERT_TRUE(waitUntil(popoverShown));
    });
    // Choosing a row closes the popover and opens the folder (the PNGs' scheme changes may
    // have closed it: it opens anew, loading again).
    const QString photosRow = QStringLiteral("subfolderRow-") + kPhotos;
    if (!h.item(photosRow) || !h.item(photosRow)->isVisible())
        h.click(h.require(QStringLiteral("crumbSeparator-0")));
    ASSERT_TRUE(waitUntil([&] {
        h.settle();
        return h.item(photosRow) && h.item(photosRow)->isVisible();
    }));
    h.click(h.require(photosRow));
    ASSERT_TRUE(waitUntil([&] { return pane->currentDirectoryId() == kPhotos; }));
}

} // namespace
} // namespace quorvel::test
