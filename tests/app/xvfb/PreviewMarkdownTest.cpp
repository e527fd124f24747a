// The preview's content showing a Markdown file: the page in a real web view, under Xvfb.
#include "tests/app/harness/ScreenHarness.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

using quorvel::test::ScreenHarness;
using quorvel::test::ScreenOptions;

TEST(PreviewMarkdownTest, AMarkdownFileRendersAsAPage)
{
    ScreenHarness h;
    ScreenOptions options;
    options.size = QSize(640, 420);
    ASSERT_NE(h.load(QUrl(QStringLiteral("qrc:/Quorvel/features/preview/PreviewContent.qml")),
                     {{"view", "markdown"}, {"markdown", QStringLiteral("# 季度报告\n\n**要点**：收入增长。\n\n- 第一项\n- 第二项\n")}},
                     options),
              nullptr);
    QQuickItem *page = h.require(QStringLiteral("previewMarkdown"));
    // A render count above 0 says the Markdown has reached the page; the further 300 ms lets the
    // web view draw it before the picture is taken. Nothing here checks the resulting HTML, so the
    // case asserts only that the content loads and renders.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->property("renderCount").toInt() > 0; }, 15000));
    QTest::qWait(300);
    h.writeVariants(QStringLiteral("PreviewContent-markdown"), {}, {QStringLiteral("zh-Hans")});
}
