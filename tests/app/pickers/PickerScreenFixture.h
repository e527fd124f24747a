#pragma once

// The file list screen offscreen over a pane of the stand-in showing "文档", for the sheets it
// hosts (the pickers and the move-conflict sheet).
#include "tests/app/files/FilesPaneFixture.h"
#include "tests/app/harness/ScreenHarness.h"
#include "tests/support/WaitUntil.h"

#include "Quorvel/features/files/screen/FilesView.h"

#include <QQuickItem>

#include <gtest/gtest.h>

namespace quorvel::test {

class PickerScreenTest : public FilesPaneTest {
protected:
    void SetUp() override
    {
        FilesPaneTest::SetUp();
        m_pane = paneShowing(kDocs);
        m_harness = std::make_unique<ScreenHarness>();
        ASSERT_TRUE(m_harness->load(QUrl(QStringLiteral("qrc:/Quorvel/features/files/screen/FilesView.qml")),
                                    {{QStringLiteral("model"), QVariant::fromValue(m_pane.get())}},
                                    ScreenOptions{.size = {1000, 700}}));
        m_harness->settle();
    }
    void TearDown() override
    {
        m_harness.reset();
        m_pane.reset();
        FilesPaneTest::TearDown();
    }
    FilesView &screen() const { return *m_harness->root()->property("screen").value<FilesView *>(); }
    // The model of the picker body of that name (null while it is not shown).
    QObject *pickerOf(const QString &body) const
    {
        QObject *found = m_harness->object(body);
        return found ? found->property("picker").value<QObject *>() : nullptr;
    }
    // Waits until the model's listing has ended and the view has caught up.
    void waitUntilListed(const QString &body)
    {
        ASSERT_TRUE(waitUntil([&] { return pickerOf(body) && !pickerOf(body)->property("loading").toBool(); }));
        m_harness->settle();
    }
    // Every visible item of that name, in tree order.
    QList<QQuickItem *> shown(const QString &name) const
    {
        QList<QQuickItem *> found;
        ScreenHarness::findItem(m_harness->window(), [&](QQuickItem *item) {
            if (item->objectName() == name && item->isVisible())
                found << item;
            return false;
        });
        return found;
    }
    // The visible row or cell (of those names) that screen readers call `name`.
    QQuickItem *entryNamed(const QStringList &kinds, const QString &name) const
    {
        for (const QString &kind : kinds) {
            for (QQuickItem *item : shown(kind)) {
                if (ScreenHarness::accessibleName(item) == name)
                    return item;
            }
        }
        ADD_FAILURE() << "no entry " << name.toStdString();
        return nullptr;
    }
    QString textOf(const QString &name) const
    {
        QQuickItem *item = m_harness->require(name);
        return item ? item->property("text").toString() : QString();
    }

    std::unique_ptr<FilesViewModel> m_pane;
    std::unique_ptr<ScreenHarness> m_harness;
};

} // namespace quorvel::test
