#pragma once

// A speed limit as a user sets it on the way of a transfer, for the engines' fault tables: the
// limit from the start, its changes and a pause, in seconds of the engine's clock from the
// start; the time it allows for the bytes and the bytes it allows over a stretch; and the check
// that the bytes moved kept to it over every stretch between two looks.

#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace quorvel::test {

struct SpeedLimitPlan {
    enum class Kind { limit, pause, resume };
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
            else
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
