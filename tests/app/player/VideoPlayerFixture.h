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
    // A fixture of the stand-in's media, played as uploaded until its length is known.
    VideoPlayerModel &playing(const QString &media, const QString &pickCode)
    {
        const QByteArray clip = service().httpUrl(QStringLiteral("/__media/") + media).toString().toUtf8();
        describe(R"({"pick_code":")" + pickCode.toUtf8() + R"(","play":{"state":true,"file_name":")" + media.toUtf8()
                 + R"(","play_long":0,"download_url":")" + clip + R"("}})");
        VideoPlayerModel &m = model();
        m.openVideo(pickCode, media, 0, false);
        EXPECT_TRUE(waitUntil([&] { return m.duration() > 0; }, std::chrono::seconds(10))) << m.engineStateText().toStdString();
        return m;
    }

    std::unique_ptr<ScreenHarness> m_harness;
    std::vector<std::unique_ptr<VideoPlayerModel>> m_models;
};

} // namespace quorvel::test
