#pragma once

// The recycle bin's model and page over the composition root of AppEnvironmentFixture, signed
// in to the stand-in's demo account, texts in the source language.
#include "tests/app/AppEnvironmentFixture.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/filelist/FileListPreferences.h"
#include "Quorvel/features/recycle/RecycleBinPageModel.h"
#include "Quorvel/features/recycle/RecycleBinViewModel.h"
#include "Quorvel/foundation/components/SecurityVerifyViewModel.h"
#include "Quorvel/foundation/ui/ScreenServices.h"

#include <nlohmann/json.hpp>

#include <type_traits>

namespace quorvel::test {

// Signed in to the stand-in's demo account, texts in the source language; a model of type
// Model made on first use, gone before the environment.
template<typename Model>
class SignedInModelTest : public AppEnvironmentTest {
protected:
    void SetUp() override
    {
        AppEnvironmentTest::SetUp();
        // Texts are checked in the source language, whatever an earlier test chose.
        czk::AppLanguageBundle::setLanguage(czk::AppLanguageBundle::defaultLanguage);
        makeEnvironment();
        logIn();
        settle();
    }
    void TearDown() override
    {
        m_model.reset();
        AppEnvironmentTest::TearDown();
    }
    Model &model()
    {
        if (!m_model) {
            // A model that takes its services in a struct is given the one the environment makes.
            if constexpr (std::is_constructible_v<Model, ScreenServices>)
                m_model = std::make_unique<Model>(env().screenServices());
            else
                m_model = std::make_unique<Model>(env());
        }
        return *m_model;
    }

    std::unique_ptr<Model> m_model;
};

class RecycleBinModelTest : public SignedInModelTest<RecycleBinViewModel> {
protected:

    static void fill(const nlohmann::json &settings)
    {
        service().testControl("POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/rb/fill"),
                              QByteArray::fromStdString(settings.dump()));
    }
    void setPaging(bool paged, std::optional<qint64> size = std::nullopt)
    {
        m_defaults->set(FileListPreferences::kPagingModeKey, paged ? QStringLiteral("paged") : QStringLiteral("scroll"));
        if (size)
            m_defaults->set(FileListPreferences::kPageSizeKey, *size);
    }
    void load() { run(model().reload()); }
    // The (offset, limit) of every list request so far.
    std::vector<std::pair<int, int>> listRequests() const
    {
        std::vector<std::pair<int, int>> asked;
        for (const auto &request : requestsTo(QStringLiteral("/rb"))) {
            const auto query = request.queryItems();
            asked.emplace_back(query.value("offset").toInt(), query.value("limit").toInt());
        }
        return asked;
    }
    QStringList shownNames() const
    {
        QStringList names;
        for (const auto &item : m_model->displayItems())
            names << item.fileName;
        return names;
    }
    bool idle() { return !model().isLoading() && !model().isLoadingMore(); }
};

inline nlohmann::json entry(const char *name, bool folder = false, qint64 size = 1, std::optional<qint64> time = 1700000000)
{
    nlohmann::json e{{"name", name}, {"folder", folder}, {"size", size}};
    e["time"] = time ? nlohmann::json(*time) : nlohmann::json(nullptr);
    return e;
}

// The page's own flow: what shows, select-all, and the guarded deletes with the key sheet.
class RecycleBinPageTest : public RecycleBinModelTest {
protected:
    RecycleBinPageModel &page()
    {
        if (!m_page)
            m_page = std::make_unique<RecycleBinPageModel>(model(), m_clock);
        return *m_page;
    }
    void TearDown() override
    {
        m_page.reset();
        RecycleBinModelTest::TearDown();
    }
    static void type(SecurityVerifyViewModel &verifier, const QString &code)
    {
        for (QChar digit : code)
            verifier.keyPressed(Qt::Key_0 + digit.digitValue(), QString(digit));
    }
    std::unique_ptr<RecycleBinPageModel> m_page;
};

} // namespace quorvel::test
