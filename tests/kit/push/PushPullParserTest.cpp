// Reading the answers of pulls on the push channel.
#include "CoreZarnKit/push/PushPullParser.h"

#include <gtest/gtest.h>

using czk::PushPullData;
using czk::PushPullParser;
using czk::PushPurchaseQREvent;

TEST(PushPullParserTest, ReadsCursorRemainderTypesAndPurchaseEvents)
{
    const auto pull = PushPullParser::parse(QStringLiteral(R"({"state":true,"data":{"max_id":500,"is_left":1,"list":[
        {"t":138},{"t":"149"},{"t":149},{"x":1},
        {"t":599999,"data":{"t":138,"data":{"data_type":"dpm_qrcode_pay_success","c":12}}},
        {"t":599999,"data":{"data":{"data_type":"dpm_qrcode_pay_success"}}},
        {"t":599999,"data":"{\"t\":138}"},
        {"t":138,"data":"{\"data_type\":\"dpm_qrcode_success\"}"},
        {"t":138,"data":{"data_type":"other_event","c":"9"}},
        {"t":138,"data":{"data_type":"dpm_qrcode_x","c":"p-7"}},
        {"t":138,"data":{"data_type":"dpm_qrcode_y","c":1.5}}
    ]}})"));
    ASSERT_TRUE(pull);
    EXPECT_EQ(pull->maxId, QStringLiteral("500"));
    EXPECT_EQ(pull->isLeft, 1);
    EXPECT_EQ(pull->eventTypes, QList<qint64>({138, 149, 138, 599999, 599999, 138, 138, 138, 138}));
    EXPECT_EQ(pull->purchaseQREvents,
              QList<PushPurchaseQREvent>({{"dpm_qrcode_pay_success", "12"},
                                          {"dpm_qrcode_success", ""},
                                          {"dpm_qrcode_x", "p-7"},
                                          {"dpm_qrcode_y", ""}}));
    EXPECT_TRUE(pull->purchaseQREvents[0].isPaySuccess());
    EXPECT_FALSE(pull->purchaseQREvents[0].isScanSuccess());
    EXPECT_TRUE(pull->purchaseQREvents[1].isScanSuccess());
}

TEST(PushPullParserTest, WhatIsAndIsNotAPullAnswer)
{
    struct Case {
        const char *body;
        std::optional<PushPullData> expected;
    };
    const Case cases[] = {
        // "max_id" or "list" makes a pull answer, whatever their values
        {R"({"data":{"max_id":"77"}})", PushPullData{QStringLiteral("77"), 0, {}, {}}},
        {R"({"data":{"list":null}})", PushPullData{}},
        {R"({"data":{"max_id":1.5,"is_left":"3","list":[{"t":1},2]}})", PushPullData{}},
        {R"({"data":{"list":{"t":1},"is_left":2}})", PushPullData{std::nullopt, 2, {}, {}}},
        // anything else is not
        {R"({"data":{"is_left":1}})", std::nullopt},
        {R"({"data":[{"max_id":1}]})", std::nullopt},
        {R"({"state":0})", std::nullopt},
        {R"([{"data":{"max_id":1}}])", std::nullopt},
        {"not json", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PushPullParser::parse(QString::fromUtf8(c.body)), c.expected) << c.body;
}
