#pragma once

// Either library's edit form over the stand-in's library: the entry the tests edit, the details
// the service reads back, and the saves posted.
#include "tests/app/listen/ListenFixture.h"

#include "CoreZarnKit/medialibrary/MediaLibraryService.h"
#include "Quorvel/features/listen/ListenEditViewModel.h"
#include "Quorvel/features/watch/WatchEditViewModel.h"

#include <QList>
#include <QUrl>

#include <utility>
#include <vector>

namespace quorvel::test {

struct ListenEditKind {
    using Model = ListenEditViewModel;
    using Library = czk::ListenLibrary;
    // The demo entry "晴天".
    static constexpr qint64 entry = 101;
    static constexpr const char *entryPath = "/multimedia/listen";
};
struct WatchEditKind {
    using Model = WatchEditViewModel;
    using Library = czk::WatchLibrary;
    // The demo entry of the travel video.
    static constexpr qint64 entry = 201;
    static constexpr const char *entryPath = "/multimedia/watch";
};

// The form pairs of a body in order, names and values decoded.
inline QList<std::pair<QString, QString>> formPairs(const QByteArray &body)
{
    QList<std::pair<QString, QString>> pairs;
    for (const QByteArray &piece : body.split('&')) {
        const qsizetype equals = piece.indexOf('=');
        pairs.append({QUrl::fromPercentEncoding(piece.left(equals).replace('+', ' ')),
                      QUrl::fromPercentEncoding(piece.mid(equals + 1).replace('+', ' '))});
    }
    return pairs;
}

template<typename Kind>
class MediaEditTest : public ListenTest {
protected:
    czk::ListenDetail detail(qint64 id)
    {
        czk::MediaLibraryService<typename Kind::Library> service(env().apiClient());
        return run(service.fetchDetail(id));
    }
    std::vector<LoggedRequest> saves() const
    {
        std::vector<LoggedRequest> posts;
        for (const auto &request : requestsTo(QString::fromUtf8(Kind::entryPath))) {
            if (request.method == "POST")
                posts.push_back(request);
        }
        return posts;
    }
};

} // namespace quorvel::test
