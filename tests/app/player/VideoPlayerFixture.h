// The video player's screen tests: an environment signed in on the stand-in, and models whose
// engines play the stand-in's fixture media into WAV files on held time.
#pragma once

#include "tests/app/AppEnvironmentFixture.h"
#include "tests/app/harness/ScreenHarness.h"

#include "CoreZarnKit/playback/FFmpegPlayerEngine.h"
#include "CoreZarnKit/playback/WavFileAudioOutput.h"
#include "Quorvel/features/player/video/VideoPlayerModel.h"

#include <memory>
#include <vector>

namespace quorvel::test {

class VideoPlayerScreenTest : public AppEnvironmentTest {
protected:
    void SetUp() override
    {
        AppEnvironmentTest::SetUp();
        storeSession();
        makeEnvironment();
    }
    void TearDown() override
    {
        m_harness.reset();
        endViews();
        for (auto &m : m_models)
            m->stop();
        m_models.clear();
        settle();
        AppEnvironmentTest::TearDown();
    }
    // What a test class holds over its models goes before them.
    virtual void endViews() {}

    void describe(const QByteArray &json)
    {
        service().testControl("POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/video/describe"), json);
    }
    VideoPlayerModel &model()
    {
        czk::FFmpegPlayerEngine::Environment engine;
        engine.clock = std::make_shared<platform::ManualClock>();
        engine.audioOutput = [this](qint64 rate, int channels, czk::AudioOutput::Render render) {
            return std::make_unique<czk::WavFileAudioOutput>(m_folder.filePath(QStringLiteral("player.wav")), rate, channels,
                                                             std::move(render), czk::WavFileAudioOutput::Pace::manual);
        };
        m_models.push_back(std::make_unique<VideoPlayerModel>(env().playerServices(), PlayMode::listSequential, nullptr,
                                                              czk::FFmpegPlayerEngine::factory(engine)));
        return *m_models.back();
    }
    // A fixture of the stand-in's media, played as uploaded until its length is known: by its
    // pick code alone, or as the opener's request `open` (its pick code the fixture's, its name
    // the fixture's when it has none).
    VideoPlayerModel &playing(const QString &media, const QString &pickCode, std::optional<VideoOpen> open = std::nullopt)
    {
        VideoPlayerModel &m = model();
        play(m, media, pickCode, std::move(open));
        return m;
    }
    // The same on a model of the test's (another open on the same player).
    void play(VideoPlayerModel &m, const QString &media, const QString &pickCode, std::optional<VideoOpen> open)
    {
        const QByteArray clip = service().httpUrl(QStringLiteral("/__media/") + media).toString().toUtf8();
        describe(R"({"pick_code":")" + pickCode.toUtf8() + R"(","play":{"state":true,"file_name":")" + media.toUtf8()
                 + R"(","play_long":0,"download_url":")" + clip + R"("}})");
        if (open) {
            open->item.pickCode = pickCode;
            if (open->item.name.isEmpty())
                open->item.name = media;
            m.open(std::move(*open));
        } else {
            m.openVideo(pickCode, media, 0, false);
        }
        EXPECT_TRUE(waitUntil([&] { return m.duration() > 0; }, std::chrono::seconds(10))) << m.engineStateText().toStdString();
    }

    std::unique_ptr<ScreenHarness> m_harness;
    std::vector<std::unique_ptr<VideoPlayerModel>> m_models;
};

} // namespace quorvel::test
