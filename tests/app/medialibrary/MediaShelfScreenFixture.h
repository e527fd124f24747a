#pragma once

// A media library's home offscreen over the stand-in's library, for either library: its view
// over a shelf model the test makes, its screen, and the few ways the tests find and drive its
// parts (by the library's prefix of their names, or by their accessible names).
#include "tests/app/harness/ScreenHarness.h"
#include "tests/app/listen/ListenFixture.h"

#include "Quorvel/features/listen/ListenShelfScreen.h"
#include "Quorvel/features/listen/ListenShelfViewModel.h"
#include "Quorvel/features/watch/WatchShelfScreen.h"
#include "Quorvel/features/watch/WatchShelfViewModel.h"

#include <memory>

namespace quorvel::test {

// What sets the two homes apart for their tests.
struct ListenShelfKind {
    using Model = ListenShelfViewModel;
    using Screen = ListenShelfScreen;
    static constexpr const char *prefix = "listen";
    static constexpr const char *view = "qrc:/Quorvel/features/listen/ListenShelfView.qml";
    static constexpr qint64 channel = 1;
    static constexpr const char *recentPath = "/multimedia/recent_listen";
    // The extension of the files its picker offers.
    static constexpr const char *fileExtension = ".mp3";
};
struct WatchShelfKind {
    using Model = WatchShelfViewModel;
    using Screen = WatchShelfScreen;
    static constexpr const char *prefix = "watch";
    static constexpr const char *view = "qrc:/Quorvel/features/watch/WatchShelfView.qml";
    static constexpr qint64 channel = 5;
    static constexpr const char *recentPath = "/multimedia/recent_watch";
    static constexpr const char *fileExtension = ".mp4";
};

template<typename Kind>
class MediaShelfScreenTest : public ListenTest {
protected:
    using Model = typename Kind::Model;
    using Screen = typename Kind::Screen;

    void SetUp() override
    {
        ListenTest::SetUp();
        autoAdvanceTime();
    }
    void TearDown() override
    {
        m_harness.reset();
        m_model.reset();
        ListenTest::TearDown();
    }
    // The library's demo entries filled as the settings say, in its own channel.
    static void fillLibrary(nlohmann::json settings)
    {
        settings["channel"] = Kind::channel;
        fill(settings);
    }
    QQuickItem *show(QSize size = {1060, 680})
    {
        m_model = std::make_unique<Model>(env().screenServices());
        m_harness = std::make_unique<ScreenHarness>();
        QQuickItem *root = m_harness->load(QUrl(QString::fromUtf8(Kind::view)),
                                           {{QStringLiteral("model"), QVariant::fromValue(m_model.get())}},
                                           {.size = size});
        EXPECT_TRUE(waitUntil([&] { return !m_model->isLoading(); }));
        m_harness->settle();
        return root;
    }
    // The library's part of that name: "Home" is "listenHome" or "watchHome".
    static QString part(const char *name) { return QString::fromUtf8(Kind::prefix) + QString::fromUtf8(name); }
    // The library's screen variants of that name: "-home" is "listen-home" or "watch-home".
    static QString pngName(const char *name) { return QString::fromUtf8(Kind::prefix) + QString::fromUtf8(name); }
    Screen &screen() const
    {
        return *m_harness->require(part("Home"))->parentItem()->property("screen").template value<Screen *>();
    }
    QQuickItem *named(const QString &text) const
    {
        return ScreenHarness::findItem(m_harness->window(), [&](QQuickItem *item) {
            return item->isVisible() && ScreenHarness::accessibleName(item) == text;
        });
    }
    bool shown(const QString &name) const
    {
        QQuickItem *item = m_harness->item(name);
        return item && item->isVisible();
    }
    bool shown(const char *name) const { return shown(QString::fromUtf8(name)); }
    // A popup of that name is open.
    bool opened(const QString &name) const
    {
        QObject *popup = m_harness->object(name);
        return popup && popup->property("opened").toBool();
    }
    bool opened(const char *name) const { return opened(QString::fromUtf8(name)); }
    void variants(const QString &name) { m_harness->writeVariants(name, {}, {QStringLiteral("zh-Hans")}); }

    // The library's entry posts (creations and changes) and its collection marks.
    std::vector<QMap<QString, QString>> posts(const QString &path) const
    {
        std::vector<QMap<QString, QString>> forms;
        for (const auto &request : requestsTo(path)) {
            if (request.method == "POST")
                forms.push_back(request.formItems());
        }
        return forms;
    }
    std::vector<QMap<QString, QString>> saves() const
    {
        return posts(QStringLiteral("/multimedia/") + QString::fromUtf8(Kind::prefix));
    }
    std::vector<QMap<QString, QString>> marks() const
    {
        return posts(QStringLiteral("/multimedia/collection_") + QString::fromUtf8(Kind::prefix));
    }
    // A drive folder "Pictures" of two pictures of the photo fixtures (named by the pattern, {n}
    // from 1), whose thumbnails the stand-in serves.
    void addPictures(const char *pattern)
    {
        const QString pictures = addToDrive(QStringLiteral("0"), 1, QStringLiteral("Pictures"), true)[0];
        service().testControl("POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/photos/add"),
                              QByteArray::fromStdString(nlohmann::json{{"pid", pictures.toLongLong()},
                                                                       {"fixture", "small.jpg"},
                                                                       {"name", pattern},
                                                                       {"count", 2}}
                                                            .dump()));
    }
    // The home's create sheet through the add menu, over pictures of that pattern to pick from.
    void openCreateSheet(const char *picturePattern, const char *sheetName)
    {
        addPictures(picturePattern);
        show({1060, 760});
        m_harness->click(named(QStringLiteral("添加菜单")));
        m_harness->click(m_harness->require(part("AddMenuCreate")));
        ASSERT_TRUE(waitUntil([&] { return m_harness->item(QString::fromUtf8(sheetName)) != nullptr; }));
        m_harness->settle();
    }
    // The cover picker over the create sheet: the folder "Pictures", then the picture of that
    // name. `atPicker` looks at the window once the picker shows.
    void pickCover(const char *picture, const std::function<void()> &atPicker)
    {
        m_harness->click(m_harness->require(part("CreateCover")));
        ASSERT_TRUE(waitUntil([&] { return named(QStringLiteral("Pictures")) != nullptr; }));
        atPicker();
        m_harness->click(named(QStringLiteral("Pictures")));
        ASSERT_TRUE(waitUntil([&] { return named(QString::fromUtf8(picture)) != nullptr; }));
        m_harness->click(named(QString::fromUtf8(picture)));
        m_harness->click(m_harness->require("listenPickerConfirm"));
    }

    // Through "添加文件", the picker's folder and one of its files to the choice sheet.
    void pickOneFile(const QString &folder, const QString &file)
    {
        m_harness->click(named(QStringLiteral("添加文件")));
        EXPECT_TRUE(waitUntil([&] { return m_harness->item(QStringLiteral("listenPickerCell_") + folder); }));
        m_harness->click(m_harness->require(QStringLiteral("listenPickerCell_") + folder));
        EXPECT_TRUE(waitUntil([&] { return m_harness->item(QStringLiteral("listenPickerCell_") + file); }));
        m_harness->click(m_harness->require(QStringLiteral("listenPickerCell_") + file));
        m_harness->click(m_harness->require("listenPickerConfirm"));
    }

    std::unique_ptr<Model> m_model;
    std::unique_ptr<ScreenHarness> m_harness;
};

// Names a typed case after its library.
struct MediaShelfKindName {
    template<typename Kind>
    static std::string GetName(int)
    {
        return std::is_same_v<Kind, ListenShelfKind> ? "Listen" : "Watch";
    }
};

} // namespace quorvel::test
