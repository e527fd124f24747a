#pragma once

// A speed limit as a user sets it on the way of a transfer, for the engines' fault tables: the
// limit from the start, its changes, a pause and another transfer started beside the first, in
// seconds of the engine's clock from the start; the time it allows for the bytes and the bytes it allows over a stretch; and the check
// that the bytes moved kept to it over every stretch between two looks.

#include "CoreZarnKit/transfer/TransferRateBucket.h"

#include <QtGlobal>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace quorvel::test {

struct SpeedLimitPlan {
    // `start`: another transfer is added (the limit is shared; the rate stays).
    enum class Kind { limit, pause, resume, start };
    struct Step {
        double at = 0;
        Kind kind = Kind::limit;
        qint64 limit = 0; // for Kind::limit
    };
    // The bytes moved by a moment of the transfer.
    struct Sample {
        double at = 0;
        qint64 bytes = 0;
    };

    qint64 startLimit = 0;
    std::vector<Step> steps; // in the order of their times

    // The rate the plan allows at `t` (none while paused).
    double rateAt(double t) const
    {
        double limit = double(startLimit);
        bool paused = false;
        for (const Step &step : steps) {
            if (step.at > t)
                break;
            if (step.kind == Kind::limit)
                limit = double(step.limit);
            else if (step.kind != Kind::start)
                paused = step.kind == Kind::pause;
        }
        return paused ? 0 : limit;
    }

    // The moments at which the rate may change, between `from` and `to`, both included.
    std::vector<double> breaks(double from, double to) const
    {
        std::vector<double> points{from};
        for (const Step &step : steps) {
            if (step.at > from && step.at < to)
                points.push_back(step.at);
        }
        points.push_back(to);
        return points;
    }

    double allowedBytes(double from, double to) const
    {
        const std::vector<double> points = breaks(from, to);
        double bytes = 0;
        for (size_t i = 0; i + 1 < points.size(); ++i)
            bytes += rateAt(points[i]) * (points[i + 1] - points[i]);
        return bytes;
    }

    // When the plan has let `bytes` through.
    double allowedSeconds(qint64 bytes) const
    {
        double t = 0;
        double left = double(bytes);
        for (const Step &step : steps) {
            const double stretch = rateAt(t) * (step.at - t);
            if (rateAt(t) > 0 && left <= stretch)
                return t + left / rateAt(t);
            left -= stretch;
            t = step.at;
        }
        return t + left / rateAt(t);
    }

    // What a stretch between two looks may run ahead of the plan by: at each of its ends, one
    // piece the limit let go (at most `piece`) and the debt below the shortest hold that it
    // carries (a pause pays off the debt it finds, which the plan does not count).
    qint64 slack(qint64 piece) const
    {
        qint64 highest = startLimit;
        for (const Step &step : steps)
            highest = std::max(highest, step.kind == Kind::limit ? step.limit : 0);
        return 2 * (piece + qint64(czk::TransferRateBucket::kMinimumHold * double(highest)));
    }

    // Checks a transfer's samples, the last one at its end: over every stretch the bytes kept to
    // the plan (slack(piece)), and the transfer took the time the plan allows for the bytes it
    // moved (0.95 to 1.05 of it: the engine's clock moves only to end the holds and the pause).
    // The figures for the test's output.
    std::string expectKept(const std::vector<Sample> &samples, qint64 piece) const
    {
        EXPECT_EQ(overrun(samples, slack(piece)), "");
        const double took = samples.back().at;
        const qint64 moved = samples.back().bytes;
        const double allowed = allowedSeconds(moved);
        EXPECT_GE(took / allowed, 0.95) << took << " s for " << moved << " B";
        EXPECT_LE(took / allowed, 1.05) << took << " s for " << moved << " B";
        qint64 inFirstSeconds = 0;
        for (const Sample &sample : samples)
            inFirstSeconds = sample.at <= 2 ? sample.bytes : inFirstSeconds;
        char text[200];
        std::snprintf(text, sizeof text, "%.3f s on the engine's clock for %lld B (%.3f of the plan's %.3f s), "
                      "in the first 2 s %lld B (the plan's %.0f B)",
                      took, static_cast<long long>(moved), took / allowed, allowed, static_cast<long long>(inFirstSeconds),
                      allowedBytes(0, 2));
        return text;
    }

    // The first stretch between two samples whose bytes went beyond what the plan allows over
    // it by more than `slack`; empty when there is none.
    std::string overrun(const std::vector<Sample> &samples, qint64 slack) const
    {
        for (size_t i = 0; i < samples.size(); ++i) {
            for (size_t j = i + 1; j < samples.size(); ++j) {
                const double moved = double(samples[j].bytes - samples[i].bytes);
                const double allowed = allowedBytes(samples[i].at, samples[j].at);
                if (moved > allowed + double(slack)) {
                    char text[200];
                    std::snprintf(text, sizeof text, "%.0f B moved from %.3f s to %.3f s where the limit allows %.0f B",
                                  moved, samples[i].at, samples[j].at, allowed);
                    return text;
                }
            }
        }
        return {};
    }
};

} // namespace quorvel::test
