// The share dialog's small inputs without a window: the code slots' keys and clicks, the
// traffic-limit entry's reading of numbers and units, and the share list's traffic sizes.
#include "Quorvel/foundation/components/CodeSlotsModel.h"
#include "Quorvel/features/sharelink/FlowLimitModel.h"
#include "Quorvel/foundation/components/ShareLinkCopy.h"

#include <limits>

#include <gtest/gtest.h>

using quorvel::CodeSlotsModel;
using quorvel::FlowLimitModel;
using quorvel::KeyPressInput;

namespace {

KeyPressInput typed(const QString &text)
{
    // Return, backspace and tab come through here too, as the characters "\r", "\b" and "\t"; only
    // the arrows and Esc have kinds of their own.
    return {KeyPressInput::Kind::character, text};
}

QStringList boxes(const char *a, const char *b, const char *c, const char *d)
{
    // An empty literal gives an empty QString that is not null; QString's == treats the two alike,
    // so empty boxes compare equal either way.
    return {QString::fromUtf8(a), QString::fromUtf8(b), QString::fromUtf8(c), QString::fromUtf8(d)};
}

} // namespace

TEST(CodeSlots, TheInitialCodeIsSanitised)
{
    // Only ASCII letters and digits count, and the first four are kept: "a b-c!d9" loses its
    // separators, then the 9 as the fifth. The full-width "１" and the "é" are refused although
    // Unicode calls them digit and letter.
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("AbC1"), QStringLiteral("abc1")},
        {QStringLiteral("a b-c!d9"), QStringLiteral("abcd")},
        {QStringLiteral("中１é"), QString()},
        {QStringLiteral("xy"), QStringLiteral("xy")},
    };
    for (const auto &[initial, code] : cases) {
        CodeSlotsModel input;
        input.loadInitial(initial);
        EXPECT_EQ(input.code(), code) << initial.toStdString();
        // The caret starts at the first box even when the code is full, so typing begins by
        // replacing the first character.
        EXPECT_EQ(input.caret(), 0);
        EXPECT_EQ(input.complete(), code.size() == 4);
    }
}

TEST(CodeSlots, KeysFillMoveAndEmptyTheBoxes)
{
    CodeSlotsModel input;
    int submits = 0;
    QObject::connect(&input, &CodeSlotsModel::submitted, [&] { ++submits; });
    EXPECT_TRUE(input.handleKeyPress(typed(QStringLiteral("A"))));
    EXPECT_EQ(input.boxes(), boxes("a", "", "", "")) << "Shift+A is stored lower case";
    // A refused character still returns true: the sheet has dealt with the key and nobody else
    // should act on it. The caret stays at 1.
    for (const char *ignored : {"é", "中", "１", " ", "-"}) {
        EXPECT_TRUE(input.handleKeyPress(typed(QString::fromUtf8(ignored)))) << "taken without effect: " << ignored;
        EXPECT_EQ(input.caret(), 1);
    }
    // b, c and d fill boxes 1 to 3. The caret cannot go past 3, so e lands on the d.
    for (const char *key : {"b", "c", "d", "e"})
        input.handleKeyPress(typed(QString::fromLatin1(key)));
    EXPECT_EQ(input.boxes(), boxes("a", "b", "c", "e")) << "the last box is typed over";
    EXPECT_EQ(input.caret(), 3);
    EXPECT_TRUE(input.complete());

    input.handleKeyPress(typed(QStringLiteral("\r")));
    EXPECT_EQ(submits, 1) << "Return submits";
    input.handleKeyPress(typed(QStringLiteral("\b")));
    EXPECT_EQ(input.boxes(), boxes("a", "b", "c", "")) << "a filled caret box is emptied in place";
    EXPECT_EQ(input.caret(), 3);
    // From box 3, just emptied, to box 2, whose c is then deleted without moving the caret.
    input.handleKeyPress({KeyPressInput::Kind::left, {}});
    input.handleKeyPress(typed(QStringLiteral("\b")));
    EXPECT_EQ(input.boxes(), boxes("a", "b", "", ""));
    input.handleKeyPress(typed(QStringLiteral("\b")));
    EXPECT_EQ(input.boxes(), boxes("a", "", "", "")) << "an empty caret box steps left and empties that one";
    EXPECT_EQ(input.caret(), 1);
    input.handleKeyPress({KeyPressInput::Kind::left, {}});
    // The first backspace empties the a under the caret at 0; the second finds an empty box with
    // nothing to its left.
    input.handleKeyPress(typed(QStringLiteral("\b")));
    input.handleKeyPress(typed(QStringLiteral("\b")));
    EXPECT_EQ(input.boxes(), boxes("", "", "", ""));
    EXPECT_EQ(input.caret(), 0) << "an empty first box changes nothing";
    // Four steps from 0 go 1, 2, 3 and 3: the last box stops the caret, which does not wrap round.
    input.handleKeyPress({KeyPressInput::Kind::right, {}});
    input.handleKeyPress({KeyPressInput::Kind::right, {}});
    input.handleKeyPress({KeyPressInput::Kind::right, {}});
    input.handleKeyPress({KeyPressInput::Kind::right, {}});
    EXPECT_EQ(input.caret(), 3);

    // False hands the key back to the caller, unlike the refused characters above.
    EXPECT_FALSE(input.handleKeyPress({KeyPressInput::Kind::escape, {}})) << "Esc is the sheet's";
    EXPECT_FALSE(input.handleKeyPress(typed(QStringLiteral("\t")))) << "Tab moves the focus on";
}

TEST(CodeSlots, AClickSelectsTheBoxUnderIt)
{
    CodeSlotsModel input(4, 42, 8);
    // Boxes of 42 with gaps of 8 repeat every 50 pixels: 55 / 50 gives box 1, and 49 lies in the
    // gap after box 0 and still counts as box 0. Positions outside are held to the ends, so 500
    // gives 3 and -5 gives 0.
    const std::vector<std::pair<qreal, int>> cases{{55, 1}, {49, 0}, {0, 0}, {199, 3}, {500, 3}, {-5, 0}};
    for (const auto &[x, box] : cases) {
        input.clickAt(x);
        EXPECT_EQ(input.caret(), box) << "x " << x;
    }
}

TEST(FlowLimit, TheEntryReadsAsBytes)
{
    using Unit = FlowLimitModel::Unit;
    // Units step by 1024: 500 MB is 500 * 1024 * 1024 = 524,288,000. A typed 0 is refused, yet
    // 0.0001 KB, about 0.1 byte, is a positive entry that comes out as 0. 9000000 TB is about
    // 9.9e18 bytes, beyond a qint64, and 1e400 is beyond a double. Spaces around the number are
    // accepted, a newline is not.
    const std::vector<std::tuple<QString, Unit, std::optional<qint64>>> cases{
        {QStringLiteral("500"), Unit::mb, 524'288'000},
        {QStringLiteral(" 1.5 "), Unit::tb, 1'649'267'441'664},
        {QStringLiteral("1.5"), Unit::gb, 1'610'612'736},
        {QStringLiteral("0.0001"), Unit::kb, 0},
        {QStringLiteral("0"), Unit::gb, std::nullopt},
        {QStringLiteral("-3"), Unit::gb, std::nullopt},
        {QStringLiteral("abc"), Unit::gb, std::nullopt},
        {QStringLiteral(""), Unit::gb, std::nullopt},
        {QStringLiteral("inf"), Unit::gb, std::nullopt},
        {QStringLiteral("nan"), Unit::gb, std::nullopt},
        {QStringLiteral("9000000"), Unit::tb, std::nullopt},
        {QStringLiteral("1e400"), Unit::kb, std::nullopt},
        {QStringLiteral("2\n"), Unit::kb, std::nullopt},
    };
    for (const auto &[value, unit, bytes] : cases)
        EXPECT_EQ(FlowLimitModel::limitBytes(value, unit), bytes) << value.toStdString() << " " << FlowLimitModel::raw(unit).toStdString();
}

TEST(FlowLimit, TheCurrentLimitFillsTheEntry)
{
    FlowLimitModel entry;
    const std::vector<std::tuple<QString, QString, QString>> cases{
        {QStringLiteral("500MB"), QStringLiteral("500"), QStringLiteral("MB")},
        {QStringLiteral("2 GB"), QStringLiteral("2"), QStringLiteral("GB")},
        {QStringLiteral("1.5 tb"), QStringLiteral("1.5"), QStringLiteral("TB")},
        {QStringLiteral(""), QString(), QStringLiteral("GB")},
        {QStringLiteral("不限制"), QString(), QStringLiteral("GB")},
        {QStringLiteral("xxGB"), QString(), QStringLiteral("GB")},
    };
    // One entry is reused for all cases, so every open() has to replace the value and unit left by
    // the one before. Text that is no number with a unit leaves the value empty and falls back to
    // GB, even "xxGB".
    for (const auto &[limit, value, unit] : cases) {
        entry.open(QString(), limit);
        EXPECT_EQ(entry.value(), value) << limit.toStdString();
        EXPECT_EQ(entry.unit(), unit) << limit.toStdString();
    }
    entry.open(QString(), QStringLiteral("500MB"));
    EXPECT_EQ(entry.confirmedBytes(), 524'288'000);
    // Here 0 stands for "no limit", so an empty entry can be confirmed, while limitBytes() has no
    // value for the same empty text.
    entry.setValue(QString());
    EXPECT_EQ(entry.confirmedBytes(), 0) << "an empty entry confirms no limit";
    EXPECT_EQ(entry.note(), QStringLiteral("设置限制大小不能低于当前已用流量"));
    entry.open(QStringLiteral("1.2GB"), QString());
    EXPECT_EQ(entry.note(), QStringLiteral("设置限制大小不能低于当前已用流量（当前已用 1.2GB）"));
}

TEST(ShareLinkCopy, TrafficSizes)
{
    using quorvel::sharelinkcopy::formatTrafficSize;
    // The unit is chosen before rounding: 1048575 bytes are still under 1 MB and round up to "1024
    // KB". Whole results drop the decimals, so 1025 reads "1 KB" and 1536 "1.5 KB". PB is the
    // largest unit, hence 2^60 is "1024 PB" and the largest qint64 "8192 PB". An absent or
    // negative size is a dash, distinct from "0 B".
    const std::vector<std::pair<std::optional<qint64>, QString>> cases{
        {std::nullopt, QStringLiteral("\u2014")},
        {-1, QStringLiteral("\u2014")},
        {0, QStringLiteral("0 B")},
        {1023, QStringLiteral("1023 B")},
        {1024, QStringLiteral("1 KB")},
        {1025, QStringLiteral("1 KB")},
        {1536, QStringLiteral("1.5 KB")},
        {1048575, QStringLiteral("1024 KB")},
        {1048576, QStringLiteral("1 MB")},
        {qint64(1) << 60, QStringLiteral("1024 PB")},
        {std::numeric_limits<qint64>::max(), QStringLiteral("8192 PB")},
    };
    // -999 only marks the absent value in the failure message, to tell it from the -1 case.
    for (const auto &[bytes, text] : cases)
        EXPECT_EQ(formatTrafficSize(bytes), text) << (bytes ? *bytes : -999);
}
