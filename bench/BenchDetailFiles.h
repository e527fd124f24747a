#pragma once

// The bare loop the detail benchmarks set beside a detail model's load: the entry's file pages
// of the relate_file listing asked one after another with the session's cookies, through a bare
// QNetworkAccessManager over the stand-in's HTTPS port.
#include "bench/BenchEnvironment.h"
#include "bench/BenchTasks.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

namespace bench {

// The milliseconds of each of `rounds` rounds of `pages` pages of 100 of the entry's files (the
// listing's query with `extra` added); none when a round received other than `files` files.
inline std::optional<std::vector<double>> bareFilePages(SignedInEnvironment &signedIn, qint64 entry, int pages,
                                                        qint64 files, int rounds,
                                                        const QList<std::pair<QString, QString>> &extra = {})
{
    QNetworkAccessManager network;
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    QString cookies;
    for (const auto &[name, value] : signedIn.service.signIn())
        cookies += name + QLatin1Char('=') + value + QStringLiteral("; ");
    std::vector<double> bare;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        qint64 received = 0;
        for (int page = 0; page < pages; ++page) {
            QUrl url(QStringLiteral("https://127.0.0.1:%1/multimedia/relate_file").arg(signedIn.service.httpsPort()));
            QUrlQuery query;
            query.addQueryItem("multimedia_id", QString::number(entry));
            query.addQueryItem("offset", QString::number(page * 100));
            query.addQueryItem("limit", "100");
            query.addQueryItem("o", "custom_sort");
            query.addQueryItem("asc", "0");
            for (const auto &[name, value] : extra)
                query.addQueryItem(name, value);
            url.setQuery(query);
            QNetworkRequest request(url);
            request.setSslConfiguration(tls);
            request.setRawHeader("Host", "webapi.zarn.example");
            request.setRawHeader("Cookie", cookies.toUtf8());
            QNetworkReply *reply = network.get(request);
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            if (!reply->isFinished())
                loop.exec();
            const auto body = nlohmann::json::parse(reply->readAll().toStdString(), nullptr, false);
            reply->deleteLater();
            if (body.is_object() && body.contains("data"))
                received += qint64(body.at("data").at("list").size());
        }
        if (received != files) {
            std::fprintf(stderr, "the bare loop received %lld files\n", qlonglong(received));
            return std::nullopt;
        }
        bare.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return bare;
}

// The figures of the model's rounds beside the bare loop's, under their heading.
inline void printDetailFigures(const std::vector<double> &model, const std::vector<double> &bare)
{
    std::printf("  detail model   best %8.1f  median %8.1f\n", *std::min_element(model.begin(), model.end()), median(model));
    std::printf("  bare requests  best %8.1f  median %8.1f\n", *std::min_element(bare.begin(), bare.end()), median(bare));
    std::printf("  ratio of medians %.2f (aim: at most 1.30)\n", median(model) / median(bare));
}

} // namespace bench
