// Creating a collection of the video library over the stand-in: the name and description kept
// to their length in characters as a reader counts them, what is sent (the trimmed name,
// descriptions of blanks left out, others as typed, the cover's pick code), a mark that fails
// retried alone for the saved entry, and the sheet from the home with the cover picker over it,
// opening the new collection's page.
#include "tests/app/harness/ScreenHarness.h"
#include "tests/app/listen/ListenFixture.h"

#include "Quorvel/watch/WatchCreateCollectionViewModel.h"
#include "Quorvel/watch/WatchDetailViewModel.h"
#include "Quorvel/watch/WatchShelfScreen.h"
#include "Quorvel/watch/WatchShelfViewModel.h"

namespace quorvel::test {
namespace {

class WatchCreateCollectionTest : public ListenTest {
protected:
    void TearDown() override
    {
        m_harness.reset();
        m_shelf.reset();
        m_model.reset();
        ListenTest::TearDown();
    }
    WatchCreateCollectionViewModel &creator()
    {
        m_model = std::make_unique<WatchCreateCollectionViewModel>(env().screenServices());
        return *m_model;
    }
    std::vector<QMap<QString, QString>> posts(const char *path) const
    {
        std::vector<QMap<QString, QString>> forms;
        for (const auto &request : requestsTo(QString::fromUtf8(path))) {
            if (request.method == "POST")
                forms.push_back(request.formItems());
        }
        return forms;
    }
    // The entry posts of the library (creations and changes) and its collection marks.
    std::vector<QMap<QString, QString>> saves() const { return posts("/multimedia/watch"); }
    std::vector<QMap<QString, QString>> marks() const { return posts("/multimedia/collection_watch"); }
    QQuickItem *named(const QString &text) const
    {
        return ScreenHarness::findItem(m_harness->window(), [&](QQuickItem *item) {
            return item->isVisible() && ScreenHarness::accessibleName(item) == text;
        });
    }
    QString textOf(const char *name) const
    {
        return m_harness->require(QString::fromUtf8(name))->property("text").toString();
    }
    static czk::FileItem image(bool withThumb)
    {
        czk::FileItem file;
        file.name = QStringLiteral("poster.jpg");
        file.pickCode = QStringLiteral("pc-poster");
        if (withThumb)
            file.thumbURL = QUrl(QStringLiteral("https://thumb.zarnimg.example/pc-poster_100"));
        return file;
    }

    std::unique_ptr<WatchCreateCollectionViewModel> m_model;
    std::unique_ptr<WatchShelfViewModel> m_shelf;
    std::unique_ptr<ScreenHarness> m_harness;
};

TEST_F(WatchCreateCollectionTest, TheFieldsKeepTheirFirstCharactersAsAReaderCountsThem)
{
    // A thumb with a skin-tone modifier: one character of four code units.
    const QString thumb = QStringLiteral("\U0001F44D\U0001F3FD");
    struct Case {
        const char *what;
        QString typed;
        bool description;
        QString kept;
        const char *counter;
    };
    const std::vector<Case> cases = {
        {"25 into the name", QStringLiteral("影").repeated(25), false, QStringLiteral("影").repeated(20), "20/20"},
        {"250 into the description", QStringLiteral("a").repeated(250), true, QStringLiteral("a").repeated(200),
         "200/200"},
        {"emoji with a modifier", thumb.repeated(21), false, thumb.repeated(20), "20/20"},
        {"one emoji", thumb, false, thumb, "1/20"},
        {"blanks count", QStringLiteral(" 片 "), false, QStringLiteral(" 片 "), "3/20"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WatchCreateCollectionViewModel &m = creator();
        if (c.description) {
            m.setDescription(c.typed);
            EXPECT_EQ(m.description(), c.kept);
            EXPECT_EQ(m.descriptionCounter(), QString::fromUtf8(c.counter));
        } else {
            m.setTitle(c.typed);
            EXPECT_EQ(m.title(), c.kept);
            EXPECT_EQ(m.titleCounter(), QString::fromUtf8(c.counter));
        }
    }
}

TEST_F(WatchCreateCollectionTest, ABlankNameCreatesNothing)
{
    WatchCreateCollectionViewModel &m = creator();
    EXPECT_FALSE(m.canSave());
    // Ideographic spaces and a tab.
    m.setTitle(QStringLiteral("\u3000\t\u3000"));
    EXPECT_FALSE(m.canSave());
    EXPECT_EQ(run(m.create()), std::nullopt);
    EXPECT_EQ(m.errorText(), QStringLiteral("请输入合集名称"));
    EXPECT_FALSE(m.isSaving());
    EXPECT_TRUE(saves().empty());
    m.setTitle(QStringLiteral("\u3000片单"));
    EXPECT_TRUE(m.canSave());
}

TEST_F(WatchCreateCollectionTest, TheTrimmedNameTheDescriptionAndTheCoverAreSentAndTheEntryMarked)
{
    struct Case {
        const char *title;
        const char *description;
        std::optional<bool> coverWithThumb;
        const char *sentTitle;
        std::optional<QString> sentDescription;
    };
    const std::vector<Case> cases = {
        {"\u3000 周末电影 \t", " \u3000\t", true, "周末电影", std::nullopt},
        {"动画", "\n\n", false, "动画", QStringLiteral("\n\n")},
        {"纪录片", " 慢慢看\n", std::nullopt, "纪录片", QStringLiteral(" 慢慢看\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        const size_t savesBefore = saves().size();
        const size_t marksBefore = marks().size();
        WatchCreateCollectionViewModel &m = creator();
        m.setTitle(QString::fromUtf8(c.title));
        m.setDescription(QString::fromUtf8(c.description));
        if (c.coverWithThumb) {
            m.setCover(image(*c.coverWithThumb));
            // Without a thumbnail the tile keeps its placeholder and offers no remove button.
            EXPECT_EQ(m.hasCoverThumb(), *c.coverWithThumb);
        }

        const std::optional<qint64> id = run(m.create());
        ASSERT_TRUE(id.has_value()) << m.errorText().toStdString();
        EXPECT_GT(*id, 0);
        ASSERT_EQ(saves().size(), savesBefore + 1);
        const auto form = saves().back();
        EXPECT_EQ(form.value("title"), QString::fromUtf8(c.sentTitle));
        EXPECT_EQ(form.value("parent_id"), "0");
        EXPECT_EQ(form.value("channel_id"), "5");
        EXPECT_FALSE(form.contains("multimedia_id"));
        EXPECT_EQ(form.contains("cover"), c.coverWithThumb.has_value());
        if (c.coverWithThumb)
            EXPECT_EQ(form.value("cover"), "pc-poster");
        EXPECT_EQ(form.contains("description"), c.sentDescription.has_value());
        if (c.sentDescription)
            EXPECT_EQ(form.value("description"), *c.sentDescription);
        ASSERT_EQ(marks().size(), marksBefore + 1);
        EXPECT_EQ(marks().back().value("multimedia_id"), QString::number(*id));
        EXPECT_EQ(marks().back().value("collection"), "1");
        EXPECT_FALSE(m.isSaving());
    }

    // A cover chosen and then removed is not sent.
    WatchCreateCollectionViewModel &m = creator();
    m.setTitle(QStringLiteral("无封面"));
    m.setCover(image(true));
    m.clearCover();
    EXPECT_FALSE(m.hasCoverThumb());
    ASSERT_TRUE(run(m.create()).has_value());
    EXPECT_FALSE(saves().back().contains("cover"));
}

TEST_F(WatchCreateCollectionTest, AFailedMarkIsRetriedAloneForTheSavedEntry)
{
    WatchCreateCollectionViewModel &m = creator();
    m.setTitle(QStringLiteral("周末电影"));
    script(QStringLiteral("/multimedia/watch"), R"({"state": false, "errno": 20001, "error": "保存失败"})");
    EXPECT_EQ(run(m.create()), std::nullopt);
    EXPECT_EQ(m.errorText(), QStringLiteral("保存失败"));
    EXPECT_TRUE(marks().empty()) << "nothing was saved: nothing is marked";
    EXPECT_EQ(m.title(), QStringLiteral("周末电影")) << "the form keeps its contents";

    script(QStringLiteral("/multimedia/collection_watch"), R"({"state": false, "errno": 20001, "error": "标记失败"})");
    EXPECT_EQ(run(m.create()), std::nullopt);
    EXPECT_EQ(m.errorText(), QStringLiteral("标记失败"));
    EXPECT_FALSE(m.isSaving());
    EXPECT_TRUE(m.canSave());
    const size_t saved = saves().size();

    const std::optional<qint64> id = run(m.create());
    ASSERT_TRUE(id.has_value()) << m.errorText().toStdString();
    EXPECT_EQ(saves().size(), saved) << "the saved entry is not sent again";
    ASSERT_EQ(marks().size(), 2u);
    EXPECT_EQ(marks()[0].value("multimedia_id"), marks()[1].value("multimedia_id"));
    EXPECT_EQ(marks()[1].value("multimedia_id"), QString::number(*id));
}

TEST_F(WatchCreateCollectionTest, TheHomesSheetPicksACoverOverItselfAndOpensTheNewCollection)
{
    autoAdvanceTime();
    const QString pictures = addToDrive(QStringLiteral("0"), 1, QStringLiteral("Pictures"), true)[0];
    // Pictures of the photo fixtures, whose thumbnails the stand-in serves.
    service().testControl("POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/photos/add"),
                          QByteArray::fromStdString(nlohmann::json{{"pid", pictures.toLongLong()},
                                                                   {"fixture", "small.jpg"},
                                                                   {"name", "海报 {n}.jpg"},
                                                                   {"count", 2}}
                                                        .dump()));
    m_shelf = std::make_unique<WatchShelfViewModel>(env().screenServices());
    m_harness = std::make_unique<ScreenHarness>();
    m_harness->load(QUrl(QStringLiteral("qrc:/Quorvel/watch/WatchShelfView.qml")),
                    {{QStringLiteral("model"), QVariant::fromValue(m_shelf.get())}}, {.size = {1060, 760}});
    ASSERT_TRUE(waitUntil([&] { return !m_shelf->isLoading(); }));
    m_harness->settle();
    auto &screen = *m_harness->require("watchHome")->parentItem()->property("screen").value<WatchShelfScreen *>();

    m_harness->click(named(QStringLiteral("添加菜单")));
    m_harness->click(m_harness->require("watchAddMenuCreate"));
    ASSERT_TRUE(waitUntil([&] { return m_harness->item(QStringLiteral("watchCreateCollection")) != nullptr; }));
    m_harness->settle();
    QQuickItem *sheet = m_harness->require("watchCreateCollection");
    EXPECT_EQ(sheet->size(), QSizeF(500, 620));
    EXPECT_NE(named(QStringLiteral("新建合集")), nullptr);
    EXPECT_FALSE(m_harness->require("watchCreateConfirm")->isEnabled());
    EXPECT_FALSE(m_harness->require("watchCreateClearCover")->isVisible());
    EXPECT_EQ(textOf("watchCreateTitleCounter"), QStringLiteral("0/20"));
    EXPECT_EQ(textOf("watchCreateDescriptionCounter"), QStringLiteral("0/200"));
    m_harness->writeVariants(QStringLiteral("watch-create-collection"), {}, {QStringLiteral("zh-Hans")});

    // The picker opens over the sheet at once; the first image chosen becomes the cover.
    m_harness->click(m_harness->require("watchCreateCover"));
    ASSERT_TRUE(waitUntil([&] { return named(QStringLiteral("Pictures")) != nullptr; }));
    EXPECT_NE(m_harness->item(QStringLiteral("watchFilePicker")), nullptr);
    EXPECT_NE(m_harness->item(QStringLiteral("watchCreateCollection")), nullptr) << "the sheet stays under the picker";
    m_harness->click(named(QStringLiteral("Pictures")));
    ASSERT_TRUE(waitUntil([&] { return named(QStringLiteral("海报 2.jpg")) != nullptr; }));
    m_harness->click(named(QStringLiteral("海报 2.jpg")));
    m_harness->click(m_harness->require("listenPickerConfirm"));
    ASSERT_TRUE(waitUntil([&] { return m_harness->item(QStringLiteral("watchFilePicker")) == nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return m_harness->require("watchCreateCoverImage")->property("hasImage").toBool(); }));
    EXPECT_TRUE(m_harness->require("watchCreateClearCover")->isVisible());

    m_harness->click(m_harness->require("watchCreateTitle"));
    m_harness->type(QStringLiteral("周末电影"));
    EXPECT_EQ(textOf("watchCreateTitleCounter"), QStringLiteral("4/20"));
    EXPECT_TRUE(m_harness->require("watchCreateConfirm")->isEnabled());
    m_harness->settle();
    m_harness->writeVariants(QStringLiteral("watch-create-collection-cover"), {}, {QStringLiteral("zh-Hans")});

    m_harness->key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return screen.screen() == QStringLiteral("detail"); }));
    EXPECT_TRUE(waitUntil([&] { return m_harness->item(QStringLiteral("watchCreateCollection")) == nullptr; }));
    EXPECT_FALSE(screen.showCreate());
    ASSERT_EQ(saves().size(), 1u);
    EXPECT_EQ(saves().front().value("title"), QStringLiteral("周末电影"));
    EXPECT_FALSE(saves().front().value("cover").isEmpty());
    ASSERT_EQ(marks().size(), 1u);
    ASSERT_NE(screen.detailModel(), nullptr);
    EXPECT_EQ(QString::number(screen.detailModel()->multimediaId()), marks().front().value("multimedia_id"));

    // Cancelling sends nothing; turning the create off elsewhere closes the sheet.
    screen.closeDetail();
    ASSERT_TRUE(waitUntil([&] { return screen.screen() == QStringLiteral("home"); }));
    screen.setShowCreate(true);
    ASSERT_TRUE(waitUntil([&] { return m_harness->item(QStringLiteral("watchCreateCancel")) != nullptr; }));
    m_harness->click(m_harness->require("watchCreateCancel"));
    EXPECT_TRUE(waitUntil([&] { return !screen.showCreate() && !m_harness->item(QStringLiteral("watchCreateCollection")); }));
    screen.setShowCreate(true);
    ASSERT_TRUE(waitUntil([&] { return m_harness->item(QStringLiteral("watchCreateCollection")) != nullptr; }));
    screen.setShowCreate(false);
    EXPECT_TRUE(waitUntil([&] { return !m_harness->item(QStringLiteral("watchCreateCollection")); }));
    EXPECT_EQ(saves().size(), 1u);
}

} // namespace
} // namespace quorvel::test
