#pragma once

// An entry's page of one media library offscreen over the stand-in's library, for the screen
// tests of both libraries: the page shown by its view's address over a model of its own, its
// parts found by name or by what screen readers are told, and its sweep.
#include "tests/app/harness/ScreenHarness.h"
#include "tests/app/listen/ListenFixture.h"

#include <memory>

namespace quorvel::test {

template<typename Model, typename Page>
class MediaDetailScreenFixture : public ListenTest {
protected:
    // The library's name ("listen", "watch"): its view's address and the prefix of its parts.
    explicit MediaDetailScreenFixture(QString library) : m_library(std::move(library)) {}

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
    QQuickItem *show(qint64 id, bool isCollection = false, bool waitForLoad = true, QSize size = {1060, 760})
    {
        m_harness.reset();
        m_model = std::make_unique<Model>(env().screenServices(), id, QStringLiteral("起初的标题"), QUrl(), isCollection);
        m_harness = std::make_unique<ScreenHarness>();
        const QString view = m_library.left(1).toUpper() + m_library.mid(1) + QStringLiteral("DetailView.qml");
        QQuickItem *root = m_harness->load(QUrl(QStringLiteral("qrc:/Quorvel/features/%1/%2").arg(m_library, view)),
                                           {{QStringLiteral("model"), QVariant::fromValue(m_model.get())}},
                                           {.size = size});
        if (waitForLoad)
            EXPECT_TRUE(waitUntil([&] { return loaded(); }));
        m_harness->settle();
        return root;
    }
    // What `show` waits for: the detail or the failure.
    virtual bool loaded() const { return m_model->hasDetail() || m_model->hasError(); }
    Page &page() const
    {
        return *m_harness->require(m_library + QStringLiteral("DetailView"))->property("page").template value<Page *>();
    }
    // The shown item that screen readers call `text`.
    QQuickItem *named(const QString &text) const
    {
        return ScreenHarness::findItem(m_harness->window(), [&](QQuickItem *item) {
            return item->isVisible() && ScreenHarness::accessibleName(item) == text;
        });
    }
    bool shown(const char *name) const
    {
        QQuickItem *item = m_harness->item(QString::fromUtf8(name));
        return item && item->isVisible();
    }
    QString alertTitle() const
    {
        QQuickItem *title = m_harness->item(QStringLiteral("alertTitle"));
        return title ? title->property("text").toString() : QString();
    }
    // The language's restoring rebinds the lists: settled before their rows are looked up again.
    void variants(const QString &name)
    {
        // The people rows and the description animate to each language's and text size's
        // heights: a variant is read once the page stands still.
        m_harness->writeVariants(name, [this] { m_harness->settleLayout(); }, {QStringLiteral("zh-Hans")});
        m_harness->settle();
    }

    QString m_library;
    std::unique_ptr<Model> m_model;
    std::unique_ptr<ScreenHarness> m_harness;
};

} // namespace quorvel::test
