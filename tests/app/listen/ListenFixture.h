#pragma once

// The media libraries' screens over the composition root of AppEnvironmentFixture, signed in to
// the stand-in's demo account (its audio library: four songs, the playlist "Evening", two role
// categories; its video library: two videos and a collection), texts in the source language.
#include "tests/app/AppEnvironmentFixture.h"

#include "CoreZarnKit/api/Endpoint.h"
#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"

#include <QTest>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

namespace quorvel::test {

class ListenTest : public AppEnvironmentTest {
protected:
    // Waits as the shared helper does, but 20 s at most by default: a loaded machine answers late.
    static bool waitUntil(const std::function<bool()> &condition,
                          std::chrono::milliseconds limit = std::chrono::seconds(20))
    {
        return quorvel::test::waitUntil(condition, limit);
    }

    void SetUp() override
    {
        AppEnvironmentTest::SetUp();
        czk::AppLanguageBundle::setLanguage(czk::AppLanguageBundle::defaultLanguage);
        makeEnvironment();
        logIn();
        settle();
    }

    // Fills the demo library (handlers/multimedia.py, /__test/multimedia/fill).
    static void fill(const nlohmann::json &settings)
    {
        service().testControl("POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/multimedia/fill"),
                              QByteArray::fromStdString(settings.dump()));
    }
    // New files (or folders) of the drive under `parent` in one call of the stand-in's helper,
    // named by the pattern ({n} from 1); their ids in order.
    QStringList addToDrive(const QString &parent, int count, const QString &pattern, bool folders = false)
    {
        QMap<QString, QString> form{{"pid", parent}, {"count", QString::number(count)}, {"pattern", pattern}};
        if (!folders)
            form.insert("kind", "file");
        czk::FileService files(env().apiClient());
        const auto response =
            run(env().apiClient().send(czk::Endpoint::post(files.webAPIURL("__test/add_folders"), {}, form)));
        QStringList ids;
        const auto answer = nlohmann::json::parse(response.body.toStdString(), nullptr, false);
        if (!answer.is_object() || !answer.contains("ids")) {
            ADD_FAILURE() << "add_folders answered " << response.body.toStdString();
            return ids;
        }
        for (const auto &id : answer.at("ids"))
            ids << QString::fromStdString(id.get<std::string>());
        return ids;
    }
    // A drive file of that name (its extension from the name), for what a picker keeps.
    static czk::FileItem pickerFile(const QString &name, std::optional<qint64> playDuration = std::nullopt)
    {
        czk::FileItem item;
        item.id = name;
        item.name = name;
        item.ext = name.section(u'.', -1);
        item.playDuration = playDuration;
        return item;
    }
    // The query items of every request to the path so far.
    std::vector<QUrlQuery> queriesTo(const QString &path) const
    {
        std::vector<QUrlQuery> queries;
        for (const auto &request : requestsTo(path))
            queries.emplace_back(request.query);
        return queries;
    }
};

} // namespace quorvel::test
