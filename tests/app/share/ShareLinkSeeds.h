#pragma once

#include "tests/support/StandInService.h"

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

namespace quorvel::test {

// Seeds links of the demo account on the stand-in: {"states": true} one in every state and its
// variants, {"count": n} n ordinary ones, {"links": [fields]} links with those fields. Returns
// their share codes in the order made.
inline QStringList seedShareLinks(const StandInService &service, const nlohmann::json &body)
{
    const QByteArray answer = service.testControl("POST", QStringLiteral("webapi.zarn.example"),
                                                  QStringLiteral("/__test/share/seed_links"),
                                                  QByteArray::fromStdString(body.dump()));
    QStringList codes;
    for (const auto &code : nlohmann::json::parse(answer.toStdString()))
        codes << QString::fromStdString(code.get<std::string>());
    return codes;
}

} // namespace quorvel::test
