#pragma once

// The person and type pickers offscreen over the stand-in's library: one picker view over a
// model the test makes, its state object, and the few ways the tests read and drive it.
#include "tests/app/harness/Pending.h"
#include "tests/app/harness/ScreenHarness.h"
#include "tests/app/listen/ListenFixture.h"

#include "Quorvel/features/medialibrary/MediaTypeTagPickerState.h"
#include "Quorvel/foundation/ui/Alert.h"
#include "Quorvel/foundation/ui/SheetHost.h"

#include <memory>

namespace quorvel::test {

template<typename Model, typename State>
class MediaPickerScreenTest : public ListenTest {
protected:
    void TearDown() override
    {
        m_harness.reset();
        m_model.reset();
        m_belowWait.reset();
        ListenTest::TearDown();
    }
    // Shows the view (its root named `rootName`) over the model; the caller waits for the load.
    QQuickItem *load(std::unique_ptr<Model> model, const char *view, const char *rootName)
    {
        m_model = std::move(model);
        m_rootName = QString::fromUtf8(rootName);
        m_harness = std::make_unique<ScreenHarness>();
        return m_harness->load(QUrl(QString::fromUtf8(view)), {{QStringLiteral("model"), QVariant::fromValue(m_model.get())}});
    }
    State &state() const { return *m_harness->require(m_rootName)->property("state_").template value<State *>(); }
    bool shown(const QString &objectName) const
    {
        QQuickItem *item = m_harness->item(objectName);
        return item && item->isVisible();
    }
    QString text(const QString &objectName) const { return m_harness->require(objectName)->property("text").toString(); }
    QString name(const QString &objectName) const { return m_harness->accessibleName(m_harness->require(objectName)); }
    void click(const QString &objectName)
    {
        m_harness->click(m_harness->require(objectName));
        m_harness->settle();
    }
    // The confirmation shows over the picker once the window's sheets have taken it.
    void awaitAlert()
    {
        EXPECT_TRUE(waitUntil([&] { return m_harness->item(QStringLiteral("alertTitle")) != nullptr; }));
        m_harness->settle();
    }

    // A window of its own with one sheet shown, standing in for the edit sheet that asks for the
    // picker: its host; `m_below` is that sheet's view.
    SheetHost *hostWithSheet(ScreenHarness &h)
    {
        h.loadQml(R"(
            import QtQuick
            import Quorvel
            Rectangle { implicitWidth: 900; implicitHeight: 760; color: Colors.windowBackground })");
        SheetHost *host = SheetHost::of(h.window());
        m_belowWait = std::make_unique<Pending<std::optional<int>>>(
            presentAlert(*host, Alert{UiText::key("编辑"), UiText(), {{UiText::key("好")}}}));
        h.settle();
        m_below = host->currentSheet();
        EXPECT_NE(m_below, nullptr);
        return host;
    }

    std::unique_ptr<Model> m_model;
    std::unique_ptr<ScreenHarness> m_harness;
    QString m_rootName;
    std::unique_ptr<Pending<std::optional<int>>> m_belowWait;
    QQuickItem *m_below = nullptr;
};

// The type tag picker of a library (`Model`, its view at `view` with its root named `rootName`).
template<typename Model>
class MediaTypePickerScreenTest : public MediaPickerScreenTest<Model, MediaTypeTagPickerState> {
protected:
    MediaTypePickerScreenTest(const char *view, const char *rootName) : m_view(view), m_root(rootName) {}

    // Shows the picker starting from these chosen ids, once the tree has loaded.
    QQuickItem *show(QList<qint64> selected = {})
    {
        QQuickItem *root = this->load(std::make_unique<Model>(this->env().screenServices(), std::move(selected)),
                                      m_view, m_root);
        EXPECT_TRUE(this->waitUntil([&] { return !this->m_model->isLoading() && !this->requestsTo("/multimedia/type").empty(); }));
        this->m_harness->settle();
        return root;
    }
    // The grid's captions, and the names of the chosen strip's chips.
    QStringList captions() const
    {
        QStringList found;
        for (const QVariant &cell : this->state().gridCells())
            found << cell.toMap().value("caption").toString();
        return found;
    }
    QStringList stripNames() const
    {
        QStringList found;
        for (const QVariant &chip : this->state().chosenChips())
            found << chip.toMap().value("name").toString();
        return found;
    }
    size_t typeRequests() const { return this->requestsTo("/multimedia/type").size(); }
    // Deleting the type (which has categories) is refused over the picker, its screen written
    // as `png`; the refusal sends nothing and keeps both types.
    void expectRefusedDelete(qint64 id, const QString &typeName, const QString &png)
    {
        this->state().requestDeleteRoot(id, typeName);
        this->awaitAlert();
        ASSERT_TRUE(this->state().deleteTarget().has_value());
        EXPECT_TRUE(this->state().deleteTarget()->blocked);
        EXPECT_EQ(this->text("alertTitle"), "无法删除");
        EXPECT_EQ(this->text("alertMessage"), "请先删除该类型下的分类");
        EXPECT_EQ(this->name("alertButton0"), "知道了");
        EXPECT_FALSE(this->shown("alertButton1"));
        this->m_harness->writeVariants(png, {}, {QStringLiteral("zh-Hans")});
        const size_t sent = typeRequests();
        this->click("alertButton0");
        EXPECT_TRUE(this->waitUntil([&] { return !this->state().deleteTarget().has_value(); }));
        EXPECT_EQ(typeRequests(), sent) << "no request";
        EXPECT_EQ(this->m_model->roots().size(), 2);
    }

private:
    const char *m_view;
    const char *m_root;
};

} // namespace quorvel::test
