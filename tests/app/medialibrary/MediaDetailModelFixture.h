#pragma once

// The detail models of both media libraries over the stand-in's library, for their tests: a
// scripted file page of the relate_file listing and the listings and requests sent so far.
#include "tests/app/listen/ListenFixture.h"

#include <nlohmann/json.hpp>

#include <QUrlQuery>

#include <vector>

namespace quorvel::test {

class MediaDetailModelFixture : public ListenTest {
protected:
    // A file page of the relate_file listing: `files` files named "f<n><suffix>" out of `total`.
    static QByteArray filePage(int files, qint64 total, const std::string &suffix)
    {
        nlohmann::json list = nlohmann::json::array();
        for (int n = 0; n < files; ++n)
            list.push_back({{"file_id", std::to_string(90000 + n)}, {"file_name", "f" + std::to_string(n) + suffix},
                            {"pick_code", "pc"}, {"file_size", "10"}, {"play_long", 5}});
        return QByteArray::fromStdString(nlohmann::json{{"state", true}, {"data", {{"count", total}, {"list", list}}}}.dump());
    }
    size_t fileRequests() const { return requestsTo(QStringLiteral("/multimedia/relate_file")).size(); }
    // The queries of the file listings so far (the listing is a GET, the changes are posts).
    std::vector<QUrlQuery> fileListings() const
    {
        std::vector<QUrlQuery> queries;
        for (const auto &request : requestsTo(QStringLiteral("/multimedia/relate_file"))) {
            if (request.method == "GET")
                queries.emplace_back(request.query);
        }
        return queries;
    }
};

} // namespace quorvel::test
