/*
 * Checks which language a LocalizationManager starts with and the order in which a switch is
 * carried out. A manager built on the temporary defaults reads appLanguage from them, and the
 * language bundles take their language from the manager. The switch test logs events from a
 * forwarding handler, the manager's signal and the notification centre into one list, so their
 * order can be compared. Both bundles are process-wide, so the fixture puts them back around each
 * test.
 */
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/shell/app/LocalizationManager.h"
#include "Quorvel/foundation/ui/LanguageForwardingBundle.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/notify/NotificationCenter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class LocalizationManagerTest : public ::testing::Test {
protected:
    // A handler left in the bundle by an earlier test would still be called here.
    void SetUp() override { quorvel::LanguageForwardingBundle::reset(); }
    void TearDown() override
    {
        // This also drops the handler the switch test adds, whose captured references die with the
        // test body.
        quorvel::LanguageForwardingBundle::reset();
        czk::AppLanguageBundle::setLanguage(czk::AppLanguageBundle::defaultLanguage);
    }

    QTemporaryDir m_folder;
    platform::UserDefaults m_defaults{m_folder.filePath(QStringLiteral("defaults.json"))};
};

TEST_F(LocalizationManagerTest, StartsFromTheStoredChoiceAndWritesNothing)
{
    {
        quorvel::LocalizationManager manager(m_defaults);
        EXPECT_EQ(manager.language(), QStringLiteral("zh-Hans"));
        EXPECT_TRUE(m_defaults.storedKeys().isEmpty()) << "a first start writes nothing";
        EXPECT_EQ(quorvel::LanguageForwardingBundle::language(), QStringLiteral("zh-Hans"));
    }
    // A stored code the app does not offer falls back to zh-Hans but is left in the defaults as it
    // was.
    m_defaults.set(QStringLiteral("appLanguage"), QStringLiteral("fr"));
    {
        quorvel::LocalizationManager manager(m_defaults);
        EXPECT_EQ(manager.language(), QStringLiteral("zh-Hans"));
        EXPECT_EQ(m_defaults.string(QStringLiteral("appLanguage")), QStringLiteral("fr"));
    }
    m_defaults.set(QStringLiteral("appLanguage"), QStringLiteral("en"));
    quorvel::LocalizationManager manager(m_defaults);
    EXPECT_EQ(manager.language(), QStringLiteral("en"));
    EXPECT_EQ(czk::AppLanguageBundle::currentLanguage(), QStringLiteral("en"));
    EXPECT_EQ(czk::AppLanguageBundle::localized(QStringLiteral("上传完成")), QStringLiteral("Upload complete"));
}

TEST_F(LocalizationManagerTest, ASwitchRepointsTheLookupsThenPublishesThenAnnouncesOnce)
{
    quorvel::LocalizationManager manager(m_defaults);
    QStringList events;
    quorvel::LanguageForwardingBundle::addHandler([&](const QString &code) {
        // Each entry notes the kit's language at that moment, which shows what had already
        // switched: the forward still sees zh-Hans, the published signal sees zh-Hant.
        events << QStringLiteral("forward ") + code + QStringLiteral(" kit=") + czk::AppLanguageBundle::currentLanguage();
    });
    QObject::connect(&manager, &quorvel::LocalizationManager::languageChanged, [&] {
        events << QStringLiteral("published ") + manager.language() + QStringLiteral(" kit=")
                      + czk::AppLanguageBundle::currentLanguage();
    });
    auto observation = platform::NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("Quorvel.appLanguageDidChange"), [&](const platform::Notification &n) {
            events << QStringLiteral("posted ") + n.userInfo.value(QStringLiteral("language")).toString();
        });

    // Neither call may write a key either, which the check on the stored keys covers.
    manager.setLanguage(QStringLiteral("zh-Hans"));
    manager.setLanguage(QStringLiteral("de"));
    EXPECT_TRUE(events.isEmpty()) << "the current language and an unknown code change nothing";
    EXPECT_TRUE(m_defaults.storedKeys().isEmpty());

    manager.setLanguage(QStringLiteral("zh-Hant"));
    EXPECT_EQ(events, (QStringList{"forward zh-Hant kit=zh-Hans", "published zh-Hant kit=zh-Hant", "posted zh-Hant"}));
    EXPECT_EQ(m_defaults.string(QStringLiteral("appLanguage")), QStringLiteral("zh-Hant"));
    // The choice is stored twice: as a string under appLanguage and as a one-element list under
    // AppleLanguages.
    EXPECT_EQ(m_defaults.array(QStringLiteral("AppleLanguages")), (QVariantList{QStringLiteral("zh-Hant")}));
    manager.setLanguage(QStringLiteral("zh-Hant"));
    EXPECT_EQ(events.size(), 3) << "choosing the current language again posts nothing";
}

} // namespace
