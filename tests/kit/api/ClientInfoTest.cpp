#include "CoreZarnKit/api/ClientInfo.h"
#include "CoreZarnKit/api/DeviceIdentity.h"
#include "platform/defaults/UserDefaults.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using czk::ClientInfo;
using czk::DeviceIdentity;
using czk::ServiceHosts;

namespace {

bool isDeviceID(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("\\A[0-9a-f]{32}\\z"));
    return pattern.match(text).hasMatch();
}

// Restores the application version a test changes.
class ApplicationVersionGuard {
public:
    ApplicationVersionGuard() : m_saved(QCoreApplication::applicationVersion()) {}
    ~ApplicationVersionGuard() { QCoreApplication::setApplicationVersion(m_saved); }

private:
    QString m_saved;
};

class DeviceIdentityTest : public ::testing::Test {
protected:
    std::unique_ptr<platform::UserDefaults> openDefaults()
    {
        return std::make_unique<platform::UserDefaults>(m_dir.filePath(QStringLiteral("defaults.json")));
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST(ClientInfo, AddressesJoinHostApiClientTypeVersionAndPathAsGiven)
{
    ServiceHosts hosts;
    hosts.passport = QStringLiteral("passport.test");
    hosts.message = QStringLiteral("msg.test");
    hosts.life = QStringLiteral("life.test");
    ClientInfo info;
    EXPECT_EQ(info.passportURL(QStringLiteral("user/base_info"), hosts),
              "https://passport.test/app/1.0/os_mac/1.0/user/base_info");

    info.clientVersion = QStringLiteral("2.0.3");
    EXPECT_EQ(info.messageURL(QStringLiteral("friend/list"), hosts), "https://msg.test/api/1.0/os_mac/2.0.3/friend/list");
    EXPECT_EQ(info.lifeURL(QStringLiteral("behavior/list"), hosts),
              "https://life.test/api/1.0/os_mac/2.0.3/behavior/list");
    // Nothing is mended or encoded.
    EXPECT_EQ(info.passportURL(QStringLiteral("/a b?c=中"), hosts), "https://passport.test/app/1.0/os_mac/2.0.3//a b?c=中");

    // Without hosts the program's table is used.
    EXPECT_EQ(info.lifeURL(QStringLiteral("x")), info.lifeURL(QStringLiteral("x"), ServiceHosts::current()));
}

TEST(ClientInfo, SystemVersionDropsAZeroPatchAndReadsProductVersions)
{
    const struct {
        const char *product;
        const char *expected;
    } cases[] = {
        {"14.0.0", "14.0"}, {"13.6.1", "13.6.1"}, {"15.0.1", "15.0.1"}, {"12", "12.0"},
        {"22.04", "22.4"},  {"11.2.0.7", "11.2"}, {"unknown", "0.0"},   {"", "0.0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ClientInfo::systemVersion(QString::fromLatin1(c.product)), c.expected) << c.product;
    EXPECT_EQ(ClientInfo::systemVersion(), ClientInfo::systemVersion(QSysInfo::productVersion()));
}

TEST(ClientInfo, UserAgentAndClientVersionFollowTheApplication)
{
    ApplicationVersionGuard guard;
    ClientInfo info;
    info.clientVersion = QStringLiteral("2.0.3");
    EXPECT_EQ(info.userAgent(), "Mozilla/5.0; Mac OS X/" + ClientInfo::systemVersion() + "; Quorvel/2.0.3");

    QCoreApplication::setApplicationVersion(QString());
    EXPECT_EQ(ClientInfo::applicationClientVersion(), "1.0");
    QCoreApplication::setApplicationVersion(QStringLiteral("3.1.4"));
    EXPECT_EQ(ClientInfo::applicationClientVersion(), "3.1.4");
}

TEST_F(DeviceIdentityTest, CurrentIdentityCarriesTheStoredDeviceID)
{
    ApplicationVersionGuard guard;
    QCoreApplication::setApplicationVersion(QString());
    auto defaults = openDefaults();
    defaults->set(DeviceIdentity::defaultsKey, QStringLiteral("0123456789abcdef0123456789abcdef"));

    const ClientInfo info = ClientInfo::current(*defaults);
    EXPECT_EQ(info.clientType, "os_mac");
    EXPECT_EQ(info.clientVersion, "1.0");
    EXPECT_EQ(info.deviceId, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(info.deviceName, DeviceIdentity::deviceName());
    EXPECT_TRUE(info.userAgent().endsWith("; Quorvel/1.0"));
}

TEST_F(DeviceIdentityTest, WellFormedIDIsKeptWithoutWriting)
{
    auto defaults = openDefaults();
    const QString id = QStringLiteral("00ff00ff00ff00ff00ff00ff00ff00ff");
    defaults->set(DeviceIdentity::defaultsKey, id);
    int writes = 0;
    QObject::connect(defaults.get(), &platform::UserDefaults::valueChanged, [&] { ++writes; });

    EXPECT_EQ(DeviceIdentity::deviceID(*defaults), id);
    EXPECT_EQ(DeviceIdentity::deviceID(*defaults), id);
    EXPECT_EQ(writes, 0);
}

TEST_F(DeviceIdentityTest, MalformedIDIsReplacedAndStored)
{
    const QString malformed[] = {
        QStringLiteral("00FF00FF00FF00FF00FF00FF00FF00FF"),
        QStringLiteral("00ff00ff-00ff-00ff-00ff-00ff00ff00ff"),
        QStringLiteral("00ff00ff00ff00ff00ff00ff00ff00f"),
        QStringLiteral("00ff00ff00ff00ff00ff00ff00ff00ff0"),
        QStringLiteral("00ff00ff00ff00ff00ff00ff00ff00ff\n"),
        QStringLiteral("00ff00ff00ff00ff00ff00ff00ff00fg"),
        QString(),
    };
    for (const QString &stored : malformed) {
        auto defaults = openDefaults();
        defaults->set(DeviceIdentity::defaultsKey, stored);
        const QString id = DeviceIdentity::deviceID(*defaults);
        EXPECT_TRUE(isDeviceID(id)) << id.toStdString();
        EXPECT_EQ(defaults->string(DeviceIdentity::defaultsKey), id) << stored.toStdString();
    }
}

TEST_F(DeviceIdentityTest, NewIDSurvivesAReload)
{
    QString first;
    {
        auto defaults = openDefaults();
        ASSERT_FALSE(defaults->hasStoredValue(DeviceIdentity::defaultsKey));
        first = DeviceIdentity::deviceID(*defaults);
        EXPECT_TRUE(isDeviceID(first)) << first.toStdString();
        EXPECT_EQ(DeviceIdentity::deviceID(*defaults), first);
    }
    auto reopened = openDefaults();
    EXPECT_EQ(DeviceIdentity::deviceID(*reopened), first);

    auto other = std::make_unique<platform::UserDefaults>(m_dir.filePath(QStringLiteral("other.json")));
    EXPECT_NE(DeviceIdentity::deviceID(*other), first);
}

TEST(DeviceIdentity, NameIsCutToSixtyFourUserPerceivedCharacters)
{
    EXPECT_EQ(DeviceIdentity::nameFromHostName(QString()), "Mac");
    EXPECT_EQ(DeviceIdentity::nameFromHostName(QStringLiteral("studio-pc")), "studio-pc");

    const QString ascii = QString(70, QLatin1Char('h'));
    EXPECT_EQ(DeviceIdentity::nameFromHostName(ascii), ascii.left(64));

    // Each of these is one character on screen made of several UTF-16 units.
    const QString clusters[] = {
        QStringLiteral("👨‍👩‍👧"),      // family: three emoji joined by zero-width joiners
        QStringLiteral("🇨🇳"),          // a flag: two regional indicators
        QStringLiteral("e\u0301"), // e with a combining acute accent
        QStringLiteral("😀"),           // one code point outside the basic plane
    };
    for (const QString &cluster : clusters) {
        const QString name = cluster.repeated(70);
        EXPECT_EQ(DeviceIdentity::nameFromHostName(name), cluster.repeated(64)) << cluster.toStdString();
        EXPECT_EQ(DeviceIdentity::nameFromHostName(cluster.repeated(64)), cluster.repeated(64));
    }
    // Mixed: 63 letters and then a family emoji keep the whole emoji.
    const QString mixed = QString(63, QLatin1Char('a')) + clusters[0] + QStringLiteral("tail");
    EXPECT_EQ(DeviceIdentity::nameFromHostName(mixed), QString(63, QLatin1Char('a')) + clusters[0]);
}
