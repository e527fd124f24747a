#pragma once

// Either library's picker of entries to relate, over the stand-in's library: a picker the test
// makes (leaving one entry out), the listings it asked for, and its results by title.
#include "tests/app/harness/ScreenHarness.h"
#include "tests/app/listen/ListenFixture.h"

#include <memory>
#include <vector>

namespace quorvel::test {

// `Picker` lists the entries of the library at `listingPath`.
template<typename Picker>
class MediaRelatePickerTest : public ListenTest {
protected:
    MediaRelatePickerTest(const char *listingPath) : m_listingPath(QString::fromUtf8(listingPath)) {}

    void TearDown() override
    {
        m_harness.reset();
        m_picker.reset();
        ListenTest::TearDown();
    }
    Picker &picker(qint64 excluded)
    {
        m_picker = std::make_unique<Picker>(env().screenServices(), excluded);
        return *m_picker;
    }
    std::vector<QUrlQuery> listings() const { return queriesTo(m_listingPath); }
    QStringList titles() const
    {
        QStringList titles;
        for (const auto &item : m_picker->results())
            titles << item.title;
        return titles;
    }
    qint64 idOf(const QString &title) const
    {
        for (const auto &item : m_picker->results()) {
            if (item.title == title)
                return item.id;
        }
        ADD_FAILURE() << "no " << title.toStdString();
        return 0;
    }
    QQuickItem *named(const QString &text) const
    {
        return ScreenHarness::findItem(m_harness->window(), [&](QQuickItem *item) {
            return item->isVisible() && ScreenHarness::accessibleName(item) == text;
        });
    }

    QString m_listingPath;
    std::unique_ptr<Picker> m_picker;
    std::unique_ptr<ScreenHarness> m_harness;
};

} // namespace quorvel::test
