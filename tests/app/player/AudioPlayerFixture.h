// The audio player's tests: an environment signed in on the stand-in, tracks whose addresses
// serve the fixture files, and models whose engines play into WAV files on virtual time.
#pragma once

#include "tests/app/AppEnvironmentFixture.h"

#include "CoreZarnKit/playback/FFmpegPlayerEngine.h"
#include "CoreZarnKit/playback/WavFileAudioOutput.h"
#include "tests/app/player/FFmpegEngineOf.h"
#include "CoreZarnKit/video/PlayHistoryService.h"
#include "Quorvel/features/player/audio/AudioPlayerModel.h"

#include <QFileInfo>
#include <QImage>

#include <cstdlib>
#include <memory>
#include <vector>

namespace quorvel::test {

class AudioPlayerTest : public AppEnvironmentTest {
protected:
    void SetUp() override
    {
        AppEnvironmentTest::SetUp();
        storeSession();
        makeEnvironment();
    }
    void TearDown() override
    {
        m_models.clear();
        settle();
        AppEnvironmentTest::TearDown();
    }

    // A drive track: the pick code's download address serves the fixture; its metadata is the
    // given answer's data (the stand-in's own when none).
    czk::FileItem track(const QString &pickCode, const QString &media, const QByteArray &info = {})
    {
        const QString url = service().httpUrl(QStringLiteral("/__media/") + media).toString();
        QByteArray body = R"({"pick_code":")" + pickCode.toUtf8() + R"(","download":{"state":true,"file_url":")" + url.toUtf8() + "\"}";
        if (!info.isEmpty())
            body += R"(,"info":{"state":true,"data":)" + info + "}";
        describe(body + "}");
        czk::FileItem item;
        item.id = pickCode + QStringLiteral("-id");
        item.name = QStringLiteral("Track ") + pickCode + u'.' + QFileInfo(media).suffix();
        item.ext = QFileInfo(media).suffix();
        item.size = 2048;
        item.pickCode = pickCode;
        return item;
    }
    void describe(const QByteArray &json)
    {
        service().testControl("POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/music/describe"), json);
    }

    // The engine's clock, and sound into WAV files pulled only when a test says.
    czk::PlayerEngineFactory engines()
    {
        czk::FFmpegPlayerEngine::Environment engine;
        engine.clock = m_engineClock;
        engine.audioOutput = [this](qint64 rate, int channels, czk::AudioOutput::Render render) {
            return std::make_unique<czk::WavFileAudioOutput>(m_folder.filePath(QStringLiteral("out%1.wav").arg(++m_outputs)), rate,
                                                             channels, std::move(render), czk::WavFileAudioOutput::Pace::manual);
        };
        return czk::FFmpegPlayerEngine::factory(engine);
    }

    AudioPlayerModel &model(QList<czk::FileItem> items, qsizetype index = 0, std::optional<QString> shareId = std::nullopt)
    {
        m_models.push_back(
            std::make_unique<AudioPlayerModel>(env().screenServices(), std::move(items), index, engines(), std::move(shareId)));
        return *m_models.back();
    }

    // Waits until the model's engine has opened its current address.
    static bool engineOpened(AudioPlayerModel &m)
    {
        const bool opened = waitUntil([&] { return m.currentEngine() && m.duration() > 0; });
        if (!opened)
            ADD_FAILURE() << m.engineState().description().toStdString() << " " << m.errorMessage().value_or("").toStdString()
                          << " engine " << (m.currentEngine() != nullptr);
        return opened;
    }

    void remember(const QString &pickCode, qint64 seconds)
    {
        czk::PlayHistoryService history(env().apiClient());
        run(history.update(pickCode, seconds, czk::PlayHistoryService::kAudioCategory));
    }

    // The positions the player reported (POST files/history), in order.
    std::vector<qint64> reported() const
    {
        std::vector<qint64> times;
        for (const LoggedRequest &r : requestsTo(QStringLiteral("/files/history"))) {
            if (r.method == "POST")
                times.push_back(r.formItems().value(QStringLiteral("time")).toLongLong());
        }
        return times;
    }

    std::shared_ptr<platform::ManualClock> m_engineClock = std::make_shared<platform::ManualClock>();
    int m_outputs = 0;
    std::vector<std::unique_ptr<AudioPlayerModel>> m_models;
};

// The share of the pixels of two pictures of one size that differ by more than `levels` in a
// channel. A picture drawn by the raster engine and the same drawn by a GPU differ by up to a
// tenth of the range (24 levels) on the filtered rim of a turned picture; more tells another
// picture, or one in another place.
inline double shareDiffering(const QImage &a, const QImage &b, int levels)
{
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    if (x.size() != y.size() || x.isNull())
        return 1;
    qint64 differing = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const QRgb *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column) {
            if (std::abs(qRed(p[column]) - qRed(q[column])) > levels || std::abs(qGreen(p[column]) - qGreen(q[column])) > levels
                || std::abs(qBlue(p[column]) - qBlue(q[column])) > levels)
                ++differing;
        }
    }
    return double(differing) / (double(x.width()) * x.height());
}

} // namespace quorvel::test
