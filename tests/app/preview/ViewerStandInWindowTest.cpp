// The preview window follows the user's appearance choice like the main window: dark when the
// choice is dark, whatever scheme Qt would give a new window.
#include "Quorvel/chrome/AppFontScale.h"
#include "Quorvel/chrome/AppearancePreference.h"
#include "Quorvel/ui/Palette.h"
#include "Quorvel/ui/QuickUi.h"
#include "Quorvel/ui/UiLanguage.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace quorvel;

TEST(ViewerStandInWindowTest, FollowsTheAppearanceChoice)
{
    AppearancePreference &preference = AppearancePreference::shared();
    const QString before = preference.appearance();
    QQmlEngine engine;
    QuickUi::setUpEngine(engine);
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Quorvel/preview/ViewerStandInWindow.qml")));
    // Declared after the engine, so the window is destroyed before it. If creation fails the
    // object is null, the cast gives null too, and the assertion below prints the component's
    // error.
    std::unique_ptr<QObject> object(component.createWithInitialProperties(
        {{QStringLiteral("fileName"), QStringLiteral("季度报告.pdf")}, {QStringLiteral("detail"), QStringLiteral("预览")}}));
    auto *window = qobject_cast<QQuickWindow *>(object.get());
    ASSERT_NE(window, nullptr) << component.errorString().toStdString();
    window->resize(480, 320);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QString folder = QStringLiteral(QUORVEL_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    for (const char *choice : {"dark", "light"}) {
        preference.setAppearance(QString::fromLatin1(choice));
        // Wrapping the choice in a QByteArray compares the text; comparing the bare pointers would
        // not.
        const ColorScheme scheme = QByteArray(choice) == "dark" ? ColorScheme::dark : ColorScheme::light;
        for (const char *language : {"zh-Hans", "zh-Hant", "en"}) {
            UiLanguage::shared().setLanguage(QString::fromLatin1(language));
            for (int level : {1, 4}) {
                AppFontScale::shared().setLevel(level);
                QCoreApplication::processEvents();
                const QImage image = window->grabWindow();
                // The pixel lies near the corner, where only the background is expected. name()
                // gives #rrggbb, so alpha takes no part in the comparison.
                EXPECT_EQ(image.pixelColor(4, 4).name(), Palette::windowBackground.resolve(scheme).name())
                    << choice << " " << language << " " << level;
                // Two choices, three languages and two text sizes make twelve images, such as
                // ViewerStandInWindow-dark-4-en.png.
                image.save(folder + QStringLiteral("/ViewerStandInWindow-%1-%2-%3.png").arg(QString::fromLatin1(choice)).arg(level).arg(QString::fromLatin1(language)));
            }
        }
    }
    // These settings are shared by the process. The ASSERTs that could return early all stand
    // before the first change, and a failed EXPECT carries on, so this restoring is reached.
    AppFontScale::shared().setLevel(1);
    UiLanguage::shared().setLanguage(QStringLiteral("zh-Hans"));
    preference.setAppearance(before);
}
