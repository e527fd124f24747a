// Rename rules: the kinds, the configuration values, the form fields of a preview request and
// the stored text of a saved combination, written and read back.
#include "CoreZarnKit/rename/RenameRule.h"

#include <gtest/gtest.h>

using czk::RenameRule;
using czk::RenameRuleType;
using czk::RuleConfig;
using czk::RuleConfigValue;

namespace {

RenameRule rule(RenameRuleType type, RuleConfig config = {})
{
    return RenameRule(QUuid::createUuid(), type, std::move(config));
}

} // namespace

TEST(RenameRuleKinds, RawValuesTitlesAndTokens)
{
    ASSERT_EQ(czk::allRenameRuleTypes().size(), 14u);
    EXPECT_EQ(czk::allRenameRuleTypes().front(), RenameRuleType::findAndReplace);
    EXPECT_EQ(czk::allRenameRuleTypes().back(), RenameRuleType::addTime);
    for (RenameRuleType type : czk::allRenameRuleTypes())
        EXPECT_EQ(czk::renameRuleTypeFromRaw(czk::toRaw(type)), type);
    EXPECT_EQ(czk::renameRuleTypeFromRaw("FindAndReplace"), std::nullopt) << "case-sensitive";
    EXPECT_EQ(czk::renameRuleTypeFromRaw("audio"), std::nullopt) << "only the reader maps the wire name";
    EXPECT_EQ(czk::renameRuleTitle(RenameRuleType::addTime), "添加日期&时间");
    EXPECT_EQ(czk::renameRuleTokenOptions(RenameRuleType::music).size(), 6);
    EXPECT_TRUE(czk::renameRuleTokenOptions(RenameRuleType::addStr).isEmpty());
    EXPECT_EQ(czk::renameRuleTokenLabel(RenameRuleType::music, "歌名"), "音频文件名");
    EXPECT_EQ(czk::renameRuleTokenLabel(RenameRuleType::image, "歌名"), "歌名");
}

TEST(RuleConfigValue, Readings)
{
    struct Case {
        RuleConfigValue value;
        std::optional<qint64> intValue;
        bool boolValue;
        QString stringValue;
    };
    const Case cases[] = {
        {RuleConfigValue("12a"), std::nullopt, false, "12a"},
        {RuleConfigValue("+7"), 7, false, "+7"},
        {RuleConfigValue("-0"), 0, false, "-0"},
        {RuleConfigValue(""), std::nullopt, false, ""},
        {RuleConfigValue("+"), std::nullopt, false, "+"},
        {RuleConfigValue("99999999999999999999"), std::nullopt, false, "99999999999999999999"},
        {RuleConfigValue("-9223372036854775808"), std::numeric_limits<qint64>::min(), false, "-9223372036854775808"},
        {RuleConfigValue("1"), 1, true, "1"},
        {RuleConfigValue("True"), std::nullopt, false, "True"},
        {RuleConfigValue("true"), std::nullopt, true, "true"},
        {RuleConfigValue(qint64(-5)), -5, true, "-5"},
        {RuleConfigValue(qint64(0)), 0, false, "0"},
        {RuleConfigValue(true), 1, true, "true"},
        {RuleConfigValue(false), 0, false, "false"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.value.intValue(), c.intValue) << c.stringValue.toStdString();
        EXPECT_EQ(c.value.boolValue(), c.boolValue) << c.stringValue.toStdString();
        EXPECT_EQ(c.value.stringValue(), c.stringValue);
    }
    EXPECT_NE(RuleConfigValue(qint64(1)), RuleConfigValue(true));
    EXPECT_NE(RuleConfigValue("1"), RuleConfigValue(qint64(1)));
}

TEST(RenameRuleKeys, CaseConversions)
{
    const std::pair<QString, QString> snake[] = {
        {"startPosition", "start_position"}, {"find_str", "find_str"}, {"Pos", "_pos"}, {"ÉtatX", "_état_x"}};
    for (const auto &[in, out] : snake)
        EXPECT_EQ(czk::snakeCasedKey(in), out) << in.toStdString();
    const std::pair<QString, QString> camel[] = {{"find_str", "findStr"}, {"start_position", "startPosition"},
                                                 {"a__b", "aB"}, {"_a_b", "aB"}, {"ignore", "ignore"}, {"_x", "_x"}};
    for (const auto &[in, out] : camel)
        EXPECT_EQ(czk::camelCasedKey(in), out) << in.toStdString();
}

TEST(RenameRuleForm, EmptyListSendsAnIncompleteCaseRule)
{
    const auto fields = RenameRule::formFields({});
    const QMap<QString, QString> expected{{"func_list[0][name]", "capsLook"}, {"func_list[0][config]", ""}};
    EXPECT_EQ(fields, expected);
}

TEST(RenameRuleForm, DefaultsMergedUnderCamelCaseKeys)
{
    const auto fields = RenameRule::formFields({rule(RenameRuleType::findAndReplace, {{"find_str", "IMG"}})});
    const QMap<QString, QString> expected{
        {"func_list[0][name]", "findAndReplace"},        {"func_list[0][config][findFunc]", "0"},
        {"func_list[0][config][findStr]", "IMG"},        {"func_list[0][config][replaceStr]", ""},
        {"func_list[0][config][ignore]", "true"},        {"func_list[0][config][findFirst]", "false"},
    };
    EXPECT_EQ(fields, expected);

    const auto incomplete = RenameRule::formFields(
        {rule(RenameRuleType::addStr, {{"str", "x"}}), rule(RenameRuleType::findAndReplace, {{"find_str", ""}})});
    EXPECT_EQ(incomplete.value("func_list[0][config][str]"), "x");
    EXPECT_EQ(incomplete.value("func_list[0][config][pos]"), "1");
    EXPECT_EQ(incomplete.value("func_list[1][name]"), "findAndReplace");
    EXPECT_TRUE(incomplete.contains("func_list[1][config]"));
    EXPECT_EQ(incomplete.size(), 5) << "an incomplete rule sends only its name and an empty config";
}

TEST(RenameRuleForm, AudioRuleAndTokens)
{
    const auto fields = RenameRule::formFields({rule(RenameRuleType::music, {{"rename_str", "原文件名,,年"}})});
    const QMap<QString, QString> expected{{"func_list[0][name]", "audio"},
                                          {"func_list[0][config][rename_str]", "原文件名年"}};
    EXPECT_EQ(fields, expected);
    EXPECT_EQ(RenameRule::formFields({rule(RenameRuleType::csv, {{"file_pick_code", "pc1"}})})
                  .value("func_list[0][config][file_pick_code]"),
              "pc1")
        << "the CSV rule keeps snake_case in the form";
}

TEST(RenameRuleForm, DeleteRulePositionsAndFirstFlag)
{
    const auto withStart = RenameRule::formFields(
        {rule(RenameRuleType::delStr, {{"del_str", "x"}, {"start_position", 3}, {"del_first", "1"}})});
    EXPECT_EQ(withStart.value("func_list[0][config][startPosition]"), "3");
    EXPECT_EQ(withStart.value("func_list[0][config][endPosition]"), "1");
    EXPECT_EQ(withStart.value("func_list[0][config][delFirst]"), "1");
    EXPECT_EQ(withStart.value("func_list[0][config][delFunc]"), "");
    EXPECT_EQ(withStart.value("func_list[0][config][startDirection]"), "leftToRight");
    EXPECT_EQ(withStart.value("func_list[0][config][endDirection]"), "leftToRight");

    const auto plain = RenameRule::formFields({rule(RenameRuleType::delStr, {{"del_str", "x"}, {"del_first", 5}})});
    EXPECT_EQ(plain.value("func_list[0][config][delFirst]"), "1");
    EXPECT_FALSE(plain.contains("func_list[0][config][startPosition]"));
    EXPECT_FALSE(plain.contains("func_list[0][config][endPosition]"));
    EXPECT_EQ(RenameRule::formFields({rule(RenameRuleType::delStr, {{"del_str", "x"}})})
                  .value("func_list[0][config][delFirst]"),
              "0");
}

TEST(RenameRuleJSON, StoredTextIsCompactSortedAndEscaped)
{
    EXPECT_EQ(RenameRule::jsonString({}), "[]");
    EXPECT_EQ(RenameRule::jsonString({rule(RenameRuleType::addStr, {{"str", "a/b"}, {"pos", 1}})}),
              R"([{"config":{"pos":1,"str":"a\/b"},"name":"addStr"}])");
    EXPECT_EQ(RenameRule::jsonString({rule(RenameRuleType::music, {{"rename_str", "原文件名,年"}}),
                                      rule(RenameRuleType::findAndReplace, {{"find_first", true}})}),
              R"([{"config":{"rename_str":"原文件名,年"},"name":"music"},{"config":{"findFirst":true},"name":"findAndReplace"}])");
}

TEST(RenameRuleJSON, ReaderSkipsWhatItCannotUse)
{
    for (const char *text : {"{}", "[1]", "", "[]", "not json", "[{\"name\":\"addStr\"}, 3]"})
        EXPECT_TRUE(RenameRule::rulesFromJSONString(text).isEmpty()) << text;

    const auto rules = RenameRule::rulesFromJSONString(R"([
        {"name": "audio", "config": {"rename_str": "年"}},
        {"name": "FindAndReplace", "config": {}},
        {"name": "future", "config": {}},
        {"config": {}},
        {"name": "findAndReplace", "config": {"findStr": "a", "ignore": "1", "find_first": 0, "pos": 2.7,
            "file_name": null, "list": [1], "flag": true, "big": 18446744073709551615, "neg": -3.9}},
        {"name": "capsLook", "config": 5}
    ])");
    ASSERT_EQ(rules.size(), 3);
    EXPECT_EQ(rules[0].type, RenameRuleType::music);
    EXPECT_EQ(rules[1].type, RenameRuleType::findAndReplace);
    const RuleConfig expected{{"find_str", "a"}, {"ignore", true},   {"find_first", false},
                              {"pos", 2},        {"flag", 1},        {"neg", -3}};
    EXPECT_EQ(rules[1].config, expected) << "null, arrays and numbers beyond 64 bits are left out";
    EXPECT_EQ(rules[2].type, RenameRuleType::capsLook);
    EXPECT_TRUE(rules[2].config.isEmpty());
}

TEST(RenameRuleJSON, StoredTextReadsBackAsWritten)
{
    // Names whose camelCase form reads back as another key: the first save must not change
    // what the next read gives, so the second save writes the same text.
    for (const char *text : {R"([{"name":"delStr","config":{"delFirst_":"0"}}])",
                             R"([{"name":"delStr","config":{"del__first":true,"delFirst":false}}])",
                             R"([{"name":"addStr","config":{"str_1":"x"}}])"}) {
        const auto rules = RenameRule::rulesFromJSONString(text);
        const QString stored = RenameRule::jsonString(rules);
        const auto again = RenameRule::rulesFromJSONString(stored);
        EXPECT_EQ(again, rules) << text << " stored as " << stored.toStdString();
        EXPECT_EQ(RenameRule::jsonString(again), stored) << text;
    }
}

TEST(RenameRuleJSON, RoundTripGivesEqualRulesWithNewIds)
{
    const QList<RenameRule> written{
        rule(RenameRuleType::findAndReplace, {{"find_str", "a/b"}, {"ignore", false}, {"find_first", true}}),
        rule(RenameRuleType::delStr, {{"start_position", 3}, {"del_first", true}, {"start_direction", "rightToLeft"}}),
        rule(RenameRuleType::addTime, {{"rename_str", "原文件名,年"}, {"type", 2}}),
        rule(RenameRuleType::csv, {{"file_pick_code", "pc_1"}}),
        rule(RenameRuleType::capsLook),
    };
    const auto read = RenameRule::rulesFromJSONString(RenameRule::jsonString(written));
    ASSERT_EQ(read, written);
    for (qsizetype i = 0; i < read.size(); ++i)
        EXPECT_NE(read[i].id, written[i].id);
    EXPECT_EQ(rule(RenameRuleType::addStr), rule(RenameRuleType::addStr)) << "ids take no part in equality";
}
