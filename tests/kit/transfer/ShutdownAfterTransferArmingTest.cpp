// The shutdown-after-transfer state machine.
#include "CoreZarnKit/transfer/ShutdownAfterTransferArming.h"

#include <gtest/gtest.h>

using Arming = czk::ShutdownAfterTransferArming;
using Effect = czk::ShutdownAfterTransferArming::Effect;

namespace {

// A fixed moment passed into the calls, so the checks on elapsed time are exact and need no
// waiting.
const QDateTime kStart = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);

// Puts a record straight into a phase, without the calls that would normally lead there.
Arming in(Arming::Phase phase)
{
    Arming arming;
    arming.phase = std::move(phase);
    return arming;
}

} // namespace

TEST(ShutdownAfterTransferArming, SwitchChanges)
{
    Arming arming;
    EXPECT_EQ(arming.update(true, 2), Effect::none);
    EXPECT_EQ(arming.phase, Arming::Phase(Arming::Armed{}));
    arming = Arming{};
    // With no work at the switch the record waits for some, instead of arming and then settling at
    // once on an idle list.
    arming.update(true, 0);
    EXPECT_EQ(arming.phase, Arming::Phase(Arming::WaitingForWork{}));

    for (const Arming::Phase &phase : {Arming::Phase(Arming::Armed{}), Arming::Phase(Arming::Settling{kStart}),
                                       Arming::Phase(Arming::Confirming{}), Arming::Phase(Arming::WaitingForWork{})}) {
        Arming on = in(phase);
        EXPECT_EQ(on.update(true, 5), Effect::none);
        EXPECT_EQ(on.phase, phase) << "switching on again changes nothing";
        Arming off = in(phase);
        // Only Confirming has a countdown on show, so only there does switching off have to take
        // one down.
        EXPECT_EQ(off.update(false, 5), std::holds_alternative<Arming::Confirming>(phase) ? Effect::dismissCountdown : Effect::none);
        EXPECT_EQ(off.phase, Arming::Phase(Arming::Disabled{}));
    }
    Arming disabled;
    EXPECT_EQ(disabled.update(false, 1), Effect::none);
    EXPECT_EQ(disabled.observe(0, true, kStart), Effect::none);
    EXPECT_EQ(disabled.observe(4, false, kStart), Effect::none);
    EXPECT_EQ(disabled, Arming{});
}

TEST(ShutdownAfterTransferArming, QuietMustLastTheSettleInterval)
{
    Arming waiting = in(Arming::WaitingForWork{});
    waiting.observe(0, false, kStart);
    EXPECT_EQ(waiting.phase, Arming::Phase(Arming::WaitingForWork{}));
    // The same zero count as before, but with the second argument true it starts the settling
    // without any work having been seen.
    waiting.observe(0, true, kStart);
    EXPECT_EQ(waiting.phase, Arming::Phase(Arming::Settling{kStart}));
    waiting = in(Arming::WaitingForWork{});
    waiting.observe(1, false, kStart);
    EXPECT_EQ(waiting.phase, Arming::Phase(Arming::Armed{}));

    Arming arming = in(Arming::Armed{});
    EXPECT_EQ(arming.observe(0, false, kStart), Effect::none);
    EXPECT_TRUE(arming.isSettling());
    // The quiet is measured from the first quiet observation: 2900 ms later the phase still holds
    // kStart, and 3000 ms later the countdown is due.
    EXPECT_EQ(arming.observe(0, false, kStart.addMSecs(2900)), Effect::none);
    EXPECT_EQ(arming.phase, Arming::Phase(Arming::Settling{kStart}));
    EXPECT_EQ(arming.observe(0, false, kStart.addMSecs(3000)), Effect::presentCountdown);
    EXPECT_EQ(arming.phase, Arming::Phase(Arming::Confirming{}));
    // The countdown is asked for once; further quiet observations while confirming return no
    // effect.
    EXPECT_EQ(arming.observe(0, false, kStart.addSecs(9)), Effect::none);
    EXPECT_EQ(arming.observe(1, false, kStart.addSecs(10)), Effect::dismissCountdown);
    EXPECT_EQ(arming.phase, Arming::Phase(Arming::Armed{}));

    // Work interrupting the quiet restarts it from the next quiet observation.
    arming.observe(0, false, kStart.addSecs(11));
    // Interrupted while settling, no countdown is up yet, so there is nothing to dismiss, unlike
    // the same interruption during Confirming above.
    EXPECT_EQ(arming.observe(1, false, kStart.addSecs(12)), Effect::none);
    EXPECT_EQ(arming.phase, Arming::Phase(Arming::Armed{}));
    arming.observe(0, false, kStart.addSecs(13));
    EXPECT_EQ(arming.phase, Arming::Phase(Arming::Settling{kStart.addSecs(13)}));
    // Only exactly no work settles an armed record.
    Arming negative = in(Arming::Armed{});
    negative.observe(-1, false, kStart);
    EXPECT_EQ(negative.phase, Arming::Phase(Arming::Armed{}));

    // Equality takes in the time held by Settling, so the phase checks above also prove when the
    // quiet began.
    EXPECT_NE(in(Arming::Settling{kStart}), in(Arming::Settling{kStart.addSecs(1)}));
    EXPECT_EQ(in(Arming::Armed{}), in(Arming::Armed{}));
}

TEST(ShutdownAfterTransferArming, Reset)
{
    Arming arming = in(Arming::Confirming{});
    // Unlike update, which leaves a phase alone when switched on again, reset picks the phase anew
    // from the switch and the count, even out of Confirming.
    arming.reset(true, 3);
    EXPECT_EQ(arming.phase, Arming::Phase(Arming::Armed{}));
    arming.reset(true, 0);
    EXPECT_EQ(arming.phase, Arming::Phase(Arming::WaitingForWork{}));
    arming.reset(false, 3);
    EXPECT_EQ(arming.phase, Arming::Phase(Arming::Disabled{}));
}
