/*
 * Gives the screen's tests a list model built on the environment's services, loads the QML view
 * with that model in an offscreen window, and finds items there by object name or by accessible
 * text. A test can script the service's answers first and then calls show(), which creates the
 * harness that the item helpers read, so they need show() to have run. The view gets the model as
 * a raw pointer, which makes the order of teardown matter.
 */
#pragma once

// The shared-folders screen offscreen over a list model of the stand-in's shared folders.
#include "tests/app/familyshare/FamilyShareFixture.h"
#include "tests/app/harness/ScreenHarness.h"

#include "Quorvel/features/familyshare/FamilyShareScreen.h"
#include "Quorvel/features/familyshare/FamilyShareViewModel.h"
#include "Quorvel/foundation/ui/SheetHost.h"

namespace quorvel::test {

class FamilyShareScreenTest : public FamilyShareTest {
protected:
    void SetUp() override
    {
        FamilyShareTest::SetUp();
        m_model = std::make_unique<FamilyShareViewModel>(env().familyShareServices());
    }
    void TearDown() override
    {
        // The view goes before the model it points to, and the environment last, since the model
        // was built from its services.
        m_harness.reset();
        m_model.reset();
        FamilyShareTest::TearDown();
    }
    FamilyShareViewModel &model() { return *m_model; }
    // The screen at 960 × 620 after its first load.
    QQuickItem *show(ScreenOptions options = {.size = {960, 620}}, bool waitForLoad = true)
    {
        m_harness = std::make_unique<ScreenHarness>();
        QQuickItem *root = m_harness->load(QUrl(QStringLiteral("qrc:/Quorvel/features/familyshare/FamilyShareView.qml")),
                                           {{QStringLiteral("model"), QVariant::fromValue(m_model.get())}}, options);
        // A false isLoading() could also mean that the load has not started yet, so a list request
        // must have been sent as well.
        if (waitForLoad)
            settleUntil([&] { return count(QStringLiteral("/usershare/list")) >= 1 && !model().isLoading(); });
        m_harness->settle();
        return root;
    }
    ScreenHarness &h() { return *m_harness; }
    FamilyShareScreen &screen() { return *qobject_cast<FamilyShareScreen *>(h().object(QStringLiteral("familyShareScreen"))); }
    SheetHost &host() { return *SheetHost::of(h().window()); }
    QString sheetName() { return host().currentSheet() ? host().currentSheet()->objectName() : QString(); }
    bool shown(const QString &name)
    {
        QQuickItem *item = h().item(name);
        return item && item->isVisible();
    }
    // The text must equal the whole accessible name; a visible item that merely contains it does
    // not match, and no match gives null.
    QQuickItem *named(const QString &text)
    {
        return ScreenHarness::findItem(h().window(), [&](QQuickItem *item) {
            return item->isVisible() && ScreenHarness::accessibleName(item) == text;
        });
    }
    // Hidden children are found too: null means there is no such child, while isVisible() tells
    // whether it is shown.
    QQuickItem *childOf(QQuickItem *item, const char *name) { return item->findChild<QQuickItem *>(QLatin1String(name)); }
    // `count` shared folders: every third the user's own.
    void scriptList(int count)
    {
        // An explicit array, so that a count of 0 sends [] and not null. With 3, the ids run from
        // 900001 to 900003 and the third share is "mine".
        nlohmann::json list = nlohmann::json::array();
        for (int n = 1; n <= count; ++n)
            list.push_back({{"share_id", std::to_string(900000 + n)},
                            {"share_fid", std::to_string(910000 + n)},
                            {"file_name", "共享 " + std::to_string(n)},
                            {"share_user_name", n % 3 == 0 ? "我" : "Lin Yue"},
                            {"file_count", n},
                            {"total_size", n * 1048576},
                            {"share_type", n % 3 == 0 ? "mine" : "others"}});
        const nlohmann::json body{{"state", true}, {"data", {{"count", count}, {"list", list}}}};
        script(QStringLiteral("/usershare/list"), QByteArray::fromStdString(body.dump()));
    }
    void becomeVIP()
    {
        setProfile(1);
        run(env().screenServices().account.refreshUserInfo());
    }
    std::unique_ptr<FamilyShareViewModel> m_model;
    std::unique_ptr<ScreenHarness> m_harness;
};

} // namespace quorvel::test
