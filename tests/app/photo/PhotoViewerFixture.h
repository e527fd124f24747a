#pragma once

// Photo viewers over the environment of FilesPaneFixture, signed in to the stand-in's demo
// account: photos added to its drive from tests/fixtures/photos, served by its image hosts.
#include "tests/app/files/FilesPaneFixture.h"
#include "tests/support/WaitUntil.h"

#include "Quorvel/features/photo/PhotoViewerModel.h"

#include <QFileInfo>
#include <QJsonArray>

namespace quorvel::test {

inline const QString kThumbHost = QStringLiteral("thumb.zarnimg.example");
inline const QString kCDNHost = QStringLiteral("cdn.zarncdn.example");

// Fixture of the photo viewer's model and view tests.
class PhotoViewerTest : public FilesPaneTest {
protected:
    // New files of the fixture in the folder, as the viewer gets them from a list.
    QList<czk::FileItem> addPhotos(const QString &fixture, const QString &name, int count = 1, const QString &folder = kPhotos)
    {
        const QJsonObject answer = control(QStringLiteral("/__test/photos/add"),
                                           {{QStringLiteral("pid"), folder.toLongLong()},
                                            {QStringLiteral("fixture"), fixture},
                                            {QStringLiteral("name"), name},
                                            {QStringLiteral("count"), count}});
        const QJsonArray ids = answer.value(QStringLiteral("ids")).toArray();
        const QJsonArray codes = answer.value(QStringLiteral("pick_codes")).toArray();
        QList<czk::FileItem> items;
        for (int i = 0; i < ids.size(); ++i) {
            czk::FileItem item;
            item.id = ids[i].toString();
            item.name = QString(name).replace(QStringLiteral("{n}"), QString::number(i + 1));
            item.ext = QFileInfo(item.name).suffix();
            item.pickCode = codes[i].toString();
            item.size = answer.value(QStringLiteral("size")).toInteger();
            item.thumbURL = QUrl(QStringLiteral("https://thumb.zarnimg.example/%1_100").arg(*item.pickCode));
            items.append(item);
        }
        return items;
    }

    // The viewer's services from the environment.
    PhotoViewerServices photoServices() { return {env().screenServices(), env().downloadService()}; }

    std::unique_ptr<PhotoViewerModel> viewer(QList<czk::FileItem> items, qsizetype index = 0, FilesViewModel *pane = nullptr,
                                             std::optional<QString> shareId = std::nullopt)
    {
        return std::make_unique<PhotoViewerModel>(photoServices(), pane ? pane->photoPane() : nullptr, std::move(items), index,
                                                  std::move(shareId));
    }

    // The original's decode (a 12-megapixel JPEG) runs on the worker pool, which a busy machine
    // shares with everything: at a load of 95 it outlasted the usual 5 s.
    static bool settledLoad(const PhotoViewerModel &m)
    {
        return waitUntil([&] { return !m.isLoading() && !m.isLoadingOriginal(); }, std::chrono::seconds(60));
    }

    // Requests since the last mark to a host, whose path starts with the prefix.
    std::vector<LoggedRequest> requestsOn(const QString &host, const QString &pathPrefix = QStringLiteral("/")) const
    {
        std::vector<LoggedRequest> found;
        for (auto &request : service().requests()) {
            if (request.id > m_requestMark && request.host == host && request.path.startsWith(pathPrefix))
                found.push_back(request);
        }
        return found;
    }

    // Named, the gate holds the answer until the test opens it (then the delay).
    static void scriptStatus(const QString &host, const QString &path, int status,
                             std::chrono::milliseconds delay = std::chrono::milliseconds(0), const QString &gate = {})
    {
        ScriptedAnswer answer;
        answer.host = host;
        answer.path = path;
        answer.status = status;
        answer.body = "no";
        answer.delay = delay;
        answer.gate = gate;
        service().script(answer);
    }

    static DecodedImage picture(int width)
    {
        QImage image(width, 10, QImage::Format_RGB32);
        image.fill(Qt::red);
        return DecodedImage{image, 1, {}};
    }

    static QList<czk::FileItem> plainItems(int count)
    {
        QList<czk::FileItem> items;
        for (int i = 0; i < count; ++i) {
            czk::FileItem item;
            item.id = QStringLiteral("p%1").arg(i);
            item.name = item.id + QStringLiteral(".jpg");
            item.ext = QStringLiteral("jpg");
            item.pickCode = QStringLiteral("pc%1").arg(i);
            items.append(item);
        }
        return items;
    }
};

} // namespace quorvel::test
