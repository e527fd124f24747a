// Creating a playlist over the stand-in: the name and description kept to their length in
// characters, what is sent (trimmed name, descriptions of blanks left out, the cover's pick
// code), a mark that fails retried alone for the saved entry, an answer without an id, and the
// sheet from the Listen home with the cover picker over it, opening the new playlist's page.
#include "tests/app/harness/ScreenHarness.h"
#include "tests/app/listen/ListenFixture.h"

#include "Quorvel/listen/ListenCreatePlaylistViewModel.h"
#include "Quorvel/listen/ListenDetailViewModel.h"
#include "Quorvel/listen/ListenShelfScreen.h"
#include "Quorvel/listen/ListenShelfViewModel.h"

namespace quorvel::test {
namespace {

class ListenCreatePlaylistTest : public ListenTest {
protected:
    void TearDown() override
    {
        m_harness.reset();
        m_shelf.reset();
        m_model.reset();
        ListenTest::TearDown();
    }
    ListenCreatePlaylistViewModel &creator()
    {
        m_model = std::make_unique<ListenCreatePlaylistViewModel>(env().screenServices());
        return *m_model;
    }
    // The entry posts of the library (creations and changes).
    std::vector<QMap<QString, QString>> saves() const
    {
        std::vector<QMap<QString, QString>> forms;
        for (const auto &request : requestsTo(QStringLiteral("/multimedia/listen"))) {
            if (request.method == "POST")
                forms.push_back(request.formItems());
        }
        return forms;
    }
    std::vector<QMap<QString, QString>> marks() const
    {
        std::vector<QMap<QString, QString>> forms;
        for (const auto &request : requestsTo(QStringLiteral("/multimedia/collection_listen"))) {
            if (request.method == "POST")
                forms.push_back(request.formItems());
        }
        return forms;
    }
    QQuickItem *named(const QString &text) const
    {
        return ScreenHarness::findItem(m_harness->window(), [&](QQuickItem *item) {
            return item->isVisible() && ScreenHarness::accessibleName(item) == text;
        });
    }

    std::unique_ptr<ListenCreatePlaylistViewModel> m_model;
    std::unique_ptr<ListenShelfViewModel> m_shelf;
    std::unique_ptr<ScreenHarness> m_harness;
};

TEST_F(ListenCreatePlaylistTest, TheFieldsKeepTheirFirstCharactersAndBlanksCreateNothing)
{
    ListenCreatePlaylistViewModel &m = creator();
    EXPECT_EQ(m.titleCounter(), QStringLiteral("0/20"));
    // "é" as e and a combining accent: one character of two code units.
    const QString accented = QStringLiteral("e\u0301");
    m.setTitle(accented.repeated(21));
    EXPECT_EQ(m.title(), accented.repeated(20));
    EXPECT_EQ(m.titleCounter(), QStringLiteral("20/20"));
    m.setDescription(QStringLiteral("听").repeated(201));
    EXPECT_EQ(m.description(), QStringLiteral("听").repeated(200));
    EXPECT_EQ(m.descriptionCounter(), QStringLiteral("200/200"));

    m.setTitle(QStringLiteral(" \t "));
    EXPECT_FALSE(m.canCreate());
    EXPECT_EQ(run(m.create()), std::nullopt);
    EXPECT_EQ(m.errorText(), QStringLiteral("请输入听单名称"));
    EXPECT_TRUE(saves().empty());
}

TEST_F(ListenCreatePlaylistTest, TheTrimmedNameTheDescriptionAndTheCoverAreSentAndTheEntryMarked)
{
    struct Case {
        const char *title;
        const char *description;
        bool withThumb;
        const char *sentTitle;
        std::optional<QString> sentDescription;
    };
    const std::vector<Case> cases = {
        {"  晨跑  ", " \t ", true, "晨跑", std::nullopt},
        {"夜读", "\n\n", false, "夜读", QStringLiteral("\n\n")},
        {"通勤", " 路上听 ", false, "通勤", QStringLiteral(" 路上听 ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        const size_t savesBefore = saves().size();
        const size_t marksBefore = marks().size();
        ListenCreatePlaylistViewModel &m = creator();
        m.setTitle(QString::fromUtf8(c.title));
        m.setDescription(QString::fromUtf8(c.description));
        czk::FileItem image;
        image.name = QStringLiteral("cover.jpg");
        image.pickCode = QStringLiteral("pc-cover");
        if (c.withThumb)
            image.thumbURL = QUrl(QStringLiteral("https://thumb.zarnimg.example/pc-cover_100"));
        m.applyCover(image);
        EXPECT_EQ(m.coverThumbUrl().isEmpty(), !c.withThumb) << "no thumbnail: the tile keeps its placeholder";
        EXPECT_TRUE(m.canCreate());

        const std::optional<qint64> id = run(m.create());
        ASSERT_TRUE(id.has_value()) << m.errorText().toStdString();
        EXPECT_GT(*id, 0);
        ASSERT_EQ(saves().size(), savesBefore + 1);
        const auto form = saves().back();
        EXPECT_EQ(form.value("title"), QString::fromUtf8(c.sentTitle));
        EXPECT_EQ(form.value("parent_id"), "0");
        EXPECT_FALSE(form.contains("multimedia_id"));
        EXPECT_EQ(form.value("cover"), "pc-cover");
        EXPECT_EQ(form.contains("description"), c.sentDescription.has_value());
        if (c.sentDescription)
            EXPECT_EQ(form.value("description"), *c.sentDescription);
        ASSERT_EQ(marks().size(), marksBefore + 1);
        EXPECT_EQ(marks().back().value("multimedia_id"), QString::number(*id));
        EXPECT_EQ(marks().back().value("collection"), "1");
        EXPECT_FALSE(m.isSaving());
        EXPECT_TRUE(m.errorText().isEmpty());
    }
}

TEST_F(ListenCreatePlaylistTest, FailuresStayUnderTheFormAndAFailedMarkIsRetriedAloneForTheSavedEntry)
{
    ListenCreatePlaylistViewModel &m = creator();
    m.setTitle(QStringLiteral("晨跑"));
    script(QStringLiteral("/multimedia/listen"), R"({"state": false, "errno": 20001, "error": "保存失败"})");
    EXPECT_EQ(run(m.create()), std::nullopt);
    EXPECT_EQ(m.errorText(), QStringLiteral("保存失败"));
    EXPECT_TRUE(marks().empty()) << "nothing was saved: nothing is marked";

    script(QStringLiteral("/multimedia/collection_listen"), R"({"state": false, "errno": 20001, "error": "标记失败"})");
    EXPECT_EQ(run(m.create()), std::nullopt);
    EXPECT_EQ(m.errorText(), QStringLiteral("标记失败"));
    EXPECT_FALSE(m.isSaving());
    EXPECT_TRUE(m.canCreate());
    const size_t saved = saves().size();

    const std::optional<qint64> id = run(m.create());
    ASSERT_TRUE(id.has_value()) << m.errorText().toStdString();
    EXPECT_EQ(saves().size(), saved) << "the saved entry is not sent again";
    ASSERT_EQ(marks().size(), 2u);
    EXPECT_EQ(marks()[0].value("multimedia_id"), marks()[1].value("multimedia_id"));
    EXPECT_EQ(marks()[1].value("multimedia_id"), QString::number(*id));
    EXPECT_TRUE(m.errorText().isEmpty());
}

TEST_F(ListenCreatePlaylistTest, AnAnswerWithoutAnIdStillCompletes)
{
    ListenCreatePlaylistViewModel &m = creator();
    m.setTitle(QStringLiteral("晨跑"));
    script(QStringLiteral("/multimedia/listen"), R"({"state": true})");
    script(QStringLiteral("/multimedia/collection_listen"), R"({"state": true})");
    EXPECT_EQ(run(m.create()), std::optional<qint64>(0));
    ASSERT_EQ(marks().size(), 1u);
    EXPECT_EQ(marks().front().value("multimedia_id"), "0");
}

TEST_F(ListenCreatePlaylistTest, TheHomesSheetPicksACoverOverItselfAndOpensTheNewPlaylist)
{
    autoAdvanceTime();
    const QString pictures = addToDrive(QStringLiteral("0"), 1, QStringLiteral("Pictures"), true)[0];
    // Pictures of the photo fixtures, whose thumbnails the stand-in serves.
    service().testControl("POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/photos/add"),
                          QByteArray::fromStdString(nlohmann::json{{"pid", pictures.toLongLong()},
                                                                   {"fixture", "small.jpg"},
                                                                   {"name", "封面 {n}.jpg"},
                                                                   {"count", 2}}
                                                        .dump()));
    m_shelf = std::make_unique<ListenShelfViewModel>(env().screenServices());
    m_harness = std::make_unique<ScreenHarness>();
    m_harness->load(QUrl(QStringLiteral("qrc:/Quorvel/listen/ListenShelfView.qml")),
                    {{QStringLiteral("model"), QVariant::fromValue(m_shelf.get())}}, {.size = {1060, 760}});
    ASSERT_TRUE(waitUntil([&] { return !m_shelf->isLoading(); }));
    m_harness->settle();
    auto &screen = *m_harness->require("listenHome")->parentItem()->property("screen").value<ListenShelfScreen *>();

    m_harness->click(named(QStringLiteral("添加菜单")));
    m_harness->click(m_harness->require("listenAddMenuCreate"));
    ASSERT_TRUE(waitUntil([&] { return m_harness->item(QStringLiteral("listenCreatePlaylist")) != nullptr; }));
    m_harness->settle();
    EXPECT_FALSE(m_harness->require("listenCreateConfirm")->isEnabled());
    EXPECT_FALSE(m_harness->require("listenCreateClearCover")->isVisible());
    m_harness->writeVariants(QStringLiteral("listen-create-playlist"), {}, {QStringLiteral("zh-Hans")});

    // The picker opens over the sheet at once; the first image chosen becomes the cover.
    m_harness->click(m_harness->require("listenCreateCover"));
    ASSERT_TRUE(waitUntil([&] { return named(QStringLiteral("Pictures")) != nullptr; }));
    EXPECT_NE(m_harness->item(QStringLiteral("listenCreatePlaylist")), nullptr) << "the sheet stays under the picker";
    m_harness->click(named(QStringLiteral("Pictures")));
    ASSERT_TRUE(waitUntil([&] { return named(QStringLiteral("封面 2.jpg")) != nullptr; }));
    m_harness->click(named(QStringLiteral("封面 2.jpg")));
    m_harness->click(m_harness->require("listenPickerConfirm"));
    ASSERT_TRUE(waitUntil([&] { return m_harness->item(QStringLiteral("listenFilePicker")) == nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return m_harness->require("listenCreateCoverImage")->property("hasImage").toBool(); }));
    EXPECT_TRUE(m_harness->require("listenCreateClearCover")->isVisible());

    m_harness->click(m_harness->require("listenCreateTitle"));
    m_harness->type(QStringLiteral("一二三四五六七八九十一二三四五六七八九十多"));
    EXPECT_EQ(m_harness->require("listenCreateTitle")->property("text").toString(),
              QStringLiteral("一二三四五六七八九十一二三四五六七八九十"));
    EXPECT_EQ(m_harness->require("listenCreateTitleCounter")->property("text").toString(), QStringLiteral("20/20"));
    m_harness->settle();
    m_harness->writeVariants(QStringLiteral("listen-create-playlist-cover"), {}, {QStringLiteral("zh-Hans")});

    m_harness->key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return screen.screen() == QStringLiteral("detail"); }));
    EXPECT_TRUE(waitUntil([&] { return m_harness->item(QStringLiteral("listenCreatePlaylist")) == nullptr; }));
    ASSERT_EQ(saves().size(), 1u);
    EXPECT_FALSE(saves().front().value("cover").isEmpty());
    EXPECT_FALSE(screen.showCreate());
    ListenDetailViewModel *detail = screen.detailModel();
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->isCollection());
    EXPECT_TRUE(waitUntil([&] { return detail->title() == QStringLiteral("一二三四五六七八九十一二三四五六七八九十"); }));

    // Cancelling sends nothing.
    m_harness->click(m_harness->require("listenDetailBack"));
    ASSERT_TRUE(waitUntil([&] { return screen.screen() == QStringLiteral("home"); }));
    screen.setShowCreate(true);
    ASSERT_TRUE(waitUntil([&] { return m_harness->item(QStringLiteral("listenCreateCancel")) != nullptr; }));
    m_harness->click(m_harness->require("listenCreateCancel"));
    EXPECT_TRUE(waitUntil([&] { return !screen.showCreate() && !m_harness->item(QStringLiteral("listenCreatePlaylist")); }));
    EXPECT_EQ(saves().size(), 1u);
}

} // namespace
} // namespace quorvel::test
