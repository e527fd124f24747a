#include "CoreZarnKit/playback/FFAudioRing.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

using czk::FFAudioRing;

namespace {

std::vector<float> ramp(qint64 frames, qint64 channels, float start = 1)
{
    std::vector<float> v(size_t(frames * channels));
    for (qint64 f = 0; f < frames; ++f) {
        for (qint64 c = 0; c < channels; ++c)
            v[size_t(f * channels + c)] = start + float(f) + float(c) * 0.25f;
    }
    return v;
}

std::vector<float> constantFrames(qint64 frames, qint64 channels, float value)
{
    return std::vector<float>(size_t(frames * channels), value);
}

} // namespace

TEST(FFAudioRing, FadesInAfterStartAndFlushAndOutOnTheBlockThatEmptiesIt)
{
    auto ring = FFAudioRing::create(1000, 2);
    ASSERT_TRUE(ring);
    auto ones = constantFrames(300, 2, 1.0f);
    EXPECT_EQ(ring->write(ones.data(), 300), 300);

    // 512 asked of 300: all 300 come, the first 192 fade in, the last 192 fade out, the rest
    // is silence.
    std::vector<float> left(512, 7.0f), right(512, 7.0f);
    EXPECT_EQ(ring->readStereo(left.data(), right.data(), 512), 300);
    for (int k = 0; k < 512; ++k) {
        float expected = 0;
        if (k < 300) {
            expected = 1.0f;
            if (k < 192)
                expected *= float(k + 1) / 192.0f;
            if (k >= 300 - 192)
                expected *= float(192 - 1 - (k - (300 - 192))) / 192.0f;
        }
        ASSERT_FLOAT_EQ(left[size_t(k)], expected) << k;
        ASSERT_FLOAT_EQ(right[size_t(k)], expected) << k;
    }
    EXPECT_EQ(ring->consumed(), 300);

    // An empty ring: zeros, nothing else changes.
    std::fill(left.begin(), left.end(), 3.0f);
    EXPECT_EQ(ring->readStereo(left.data(), right.data(), 64), 0);
    EXPECT_EQ(left[0], 0.0f);
    EXPECT_EQ(left[63], 0.0f);
    EXPECT_EQ(ring->consumed(), 300);

    // The underrun armed a fade-in: 100 frames fade over 100.
    ring->write(ones.data(), 250);
    EXPECT_EQ(ring->readStereo(left.data(), right.data(), 100), 100);
    for (int k = 0; k < 100; ++k)
        ASSERT_FLOAT_EQ(left[size_t(k)], float(k + 1) / 100.0f);
    // Steady reads in the middle: untouched.
    EXPECT_EQ(ring->readStereo(left.data(), right.data(), 100), 100);
    EXPECT_FLOAT_EQ(left[0], 1.0f);
    EXPECT_FLOAT_EQ(left[99], 1.0f);
    // Exactly what is left: fades out over 50, no zero fill.
    left.assign(512, 9.0f);
    EXPECT_EQ(ring->readStereo(left.data(), right.data(), 50), 50);
    EXPECT_FLOAT_EQ(left[0], 49.0f / 50.0f);
    EXPECT_FLOAT_EQ(left[49], 0.0f);
    EXPECT_FLOAT_EQ(left[50], 9.0f);

    // Flush keeps the consumed count and arms the fade-in again.
    ring->write(ones.data(), 300);
    ring->readStereo(left.data(), right.data(), 10);
    const qint64 consumed = ring->consumed();
    ring->flush();
    EXPECT_EQ(ring->consumed(), consumed);
    EXPECT_EQ(ring->availableFrames(), 0);
    ring->write(ones.data(), 300);
    ring->readStereo(left.data(), right.data(), 200);
    EXPECT_FLOAT_EQ(left[0], 1.0f / 192.0f);
}

TEST(FFAudioRing, DownmixesToStereoWithoutTheLowFrequencyChannel)
{
    struct Case {
        qint64 channels;
        std::vector<float> frame;
        float left, right;
    };
    const std::vector<Case> cases = {
        {1, {0.5f}, 0.5f, 0.5f},
        {2, {0.1f, 0.2f}, 0.1f, 0.2f},
        {3, {0.1f, 0.2f, 0.9f}, 0.1f, 0.2f},
        {5, {0.1f, 0.2f, 0.9f, 0.9f, 0.9f}, 0.1f, 0.2f},
        // 5.1 at full scale with a loud LFE: about 1.0 on both sides, the LFE has no effect.
        {6, {1, 1, 1, 5, 1, 1}, 0.41425020f * (1 + 0.707f + 0.707f), 0.41425020f * (1 + 0.707f + 0.707f)},
        {6, {1, 0, 0, 0, 0, 0}, 0.41425020f, 0},
        {6, {0, 0, 0, 0, 1, 0}, 0.41425020f * 0.707f, 0},
        // 6.1: s6 is not used.
        {7, {0, 0, 0, 0, 0, 0, 1}, 0, 0},
        // 7.1 at full scale.
        {8, {1, 1, 1, 5, 1, 1, 1, 1}, 0.32041013f * (1 + 3 * 0.707f), 0.32041013f * (1 + 3 * 0.707f)},
        {8, {0, 0, 0, 0, 0, 0, 0, 1}, 0, 0.32041013f * 0.707f},
    };
    for (const Case &c : cases) {
        auto ring = FFAudioRing::create(4000, c.channels);
        // 400 equal frames, read from the middle so that no fade touches them.
        std::vector<float> frames;
        for (int f = 0; f < 400; ++f)
            frames.insert(frames.end(), c.frame.begin(), c.frame.end());
        ring->write(frames.data(), 400);
        std::vector<float> left(400), right(400);
        ring->readStereo(left.data(), right.data(), 300);
        EXPECT_NEAR(left[250], c.left, 1e-6) << c.channels;
        EXPECT_NEAR(right[250], c.right, 1e-6) << c.channels;
    }
    EXPECT_NEAR(0.41425020f * (1 + 2 * 0.707f), 1.0f, 1e-6);
    EXPECT_NEAR(0.32041013f * (1 + 3 * 0.707f), 1.0f, 1e-6);
}

TEST(FFAudioRing, WrapsWithoutLosingFramesAndCopiesChannelsPlanar)
{
    auto ring = FFAudioRing::create(100, 3);
    const auto source = ramp(250, 3);
    std::vector<float> a(100), b(100), c(100), d(100, -1.0f);
    float *outputs[4] = {a.data(), b.data(), c.data(), d.data()};
    // Writes beyond the free room store only what fits.
    EXPECT_EQ(ring->write(source.data(), 130), 100);
    EXPECT_EQ(ring->read(outputs, 4, 70), 70);
    EXPECT_EQ(ring->write(source.data() + 100 * 3, 70), 70); // wraps
    // Frames 70...169 are stored across the end of the buffer; read them back in two blocks
    // that do not empty the ring (so no fade touches them).
    for (const qint64 first : {qint64(70), qint64(110)}) {
        ASSERT_EQ(ring->read(outputs, 4, 40), 40);
        for (qint64 k = 0; k < 40; ++k) {
            const float expected = source[size_t((first + k) * 3)];
            ASSERT_FLOAT_EQ(a[size_t(k)], expected) << first + k;
            ASSERT_FLOAT_EQ(b[size_t(k)], expected + 0.25f);
            ASSERT_FLOAT_EQ(c[size_t(k)], expected + 0.5f);
        }
    }
    EXPECT_EQ(d[0], -1.0f); // a fourth output: the ring has three channels
    EXPECT_EQ(ring->availableFrames(), 20);
    EXPECT_EQ(ring->consumed(), 150);
}

TEST(FFAudioRing, RefusesABufferBeyondOneGibibyte)
{
    // 16 s of 8 channels at 2^24 Hz would be 8 GiB: no ring, no allocation.
    EXPECT_FALSE(FFAudioRing::create(qint64(1) << 28, 8));
    EXPECT_FALSE(FFAudioRing::create(qint64(1) << 40, 1 << 20));
    EXPECT_TRUE(FFAudioRing::create(48000 * 16, 8));
    auto tiny = FFAudioRing::create(0, 0);
    ASSERT_TRUE(tiny);
    EXPECT_EQ(tiny->capacityFrames(), 1);
    EXPECT_EQ(tiny->channels(), 1);
}
