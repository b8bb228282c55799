/*
 * Checks JsonValue from both sides: parsing text into a tree, reading that tree leniently, and
 * writing it back as compact JSON. Parsing is strict, and the result tests false for text that is
 * not JSON. Reading never fails: a missing key, a wrong type or an index past the end gives a null
 * or empty value, and numbers are converted and clamped.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/net/JsonValue.h"

using namespace platform;

TEST(JsonValue, ReadsADocumentWithItsKeysInOrder) {
    auto doc = JsonValue::parse(R"({
        "version": 9,
        "appsPopupList": [
            {"appId": 12, "appIconURL": "http://h/a.png", "price": 1.5},
            {"appId": "13", "splash": null}
        ],
        "displayNewAppSplash": true,
        "title": "Caf\u00e9 \ud83d\ude00 \"q\"",
        "zeta": false
    })");
    ASSERT_TRUE(doc);
    ASSERT_TRUE(doc->isObject());
    std::vector<std::string> keys;
    for (auto& [key, value] : doc->members())
        keys.push_back(key);
    // Members keep the order of the document, in which "version" comes before "appsPopupList"; a
    // sorted map would swap them.
    EXPECT_EQ(keys, (std::vector<std::string>{"version", "appsPopupList", "displayNewAppSplash",
                                              "title", "zeta"}));

    EXPECT_EQ((*doc)["version"].intValue(), 9);
    EXPECT_TRUE((*doc)["version"].isInteger());
    const JsonValue& list = (*doc)["appsPopupList"];
    ASSERT_TRUE(list.isArray());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["appIconURL"].stringValue(), "http://h/a.png");
    EXPECT_DOUBLE_EQ(list[0]["price"].doubleValue(), 1.5);
    EXPECT_FALSE(list[0]["price"].isInteger());
    EXPECT_EQ(list[1]["appId"].intValue(), 13);  // a numeric string reads as its number
    EXPECT_TRUE(list[1].contains("splash"));
    EXPECT_TRUE(list[1]["splash"].isNull());
    EXPECT_TRUE((*doc)["displayNewAppSplash"].boolValue());
    EXPECT_FALSE((*doc)["zeta"].boolValue());
    EXPECT_TRUE((*doc)["zeta"].isBool());
    EXPECT_EQ((*doc)["title"].stringValue(), "Caf\xC3\xA9 \xF0\x9F\x98\x80 \"q\"");
}

TEST(JsonValue, RefusesTextThatIsNotJson) {
    const std::string deep(JsonValue::kMaxDepth + 1, '[');
    // Besides broken syntax this covers a leading zero, text after the value, a comment, a byte
    // that is not UTF-8 and half of a surrogate pair.
    for (std::string text : {"", "   ", "{", "[1,]", R"({"a":})", "tru", "01", "{} x", R"({"a" 1})",
                             "'single'", "[1] // comment", "\"\xFF\"", "\"\\ud800\"", "NaN"}) {
        EXPECT_FALSE(JsonValue::parse(text)) << text;
    }
    // The brackets are balanced, so nesting one level too deep is the only reason to refuse this.
    // Exactly kMaxDepth levels are still accepted below.
    EXPECT_FALSE(JsonValue::parse(deep + std::string(deep.size(), ']')));
    const std::string allowed(JsonValue::kMaxDepth, '[');
    EXPECT_TRUE(JsonValue::parse(allowed + std::string(allowed.size(), ']')));
}

TEST(JsonValue, ReadingTheWrongTypeGivesEmptyValues) {
    auto doc = JsonValue::parse(R"({"n": 5, "s": "text", "a": [1], "o": {"k": 1}})");
    ASSERT_TRUE(doc);
    const JsonValue& d = *doc;
    // A missing key gives a null value, and indexing null gives null again, so callers can chain
    // lookups without testing each step.
    EXPECT_TRUE(d["absent"]["deeper"][3].isNull());
    EXPECT_EQ(d["absent"]["deeper"].intValue(), 0);
    EXPECT_EQ(d["n"].stringValue(), "");
    EXPECT_TRUE(d["n"].elements().empty());
    EXPECT_TRUE(d["s"]["k"].isNull());
    EXPECT_TRUE(d["a"]["k"].isNull());
    EXPECT_TRUE(d["a"][1].isNull());
    EXPECT_TRUE(d["o"][0].isNull());
    EXPECT_TRUE(d["o"].elements().empty());
    EXPECT_TRUE(d["a"].members().empty());
    EXPECT_EQ(d["a"].intValue(), 0);
    EXPECT_FALSE(d["o"].boolValue());
    // size() counts elements or members, so a string has size 0 however long it is.
    EXPECT_EQ(d["s"].size(), 0u);
}

// An integer reading cuts off the fraction and clamps to the range of int, so 9999999999 gives
// INT_MAX. A string is read up to where its number ends: "  42abc" gives 42. The boolean reading
// of a string is separate from its number, which is why "YES" is true although its integer is 0.
TEST(JsonValue, NumericReadingsFollowThePlatformConversions) {
    struct Case {
        const char* json;
        int asInt;
        bool asBool;
    } cases[] = {
        {"42", 42, true},
        {"-7.9", -7, true},
        {"0", 0, false},
        {"0.0", 0, false},
        {"1e300", INT_MAX, true},
        {"-1e300", INT_MIN, true},
        {"9999999999", INT_MAX, true},
        {"true", 1, true},
        {"false", 0, false},
        {"null", 0, false},
        {R"("12")", 12, true},
        {R"("  42abc")", 42, true},
        {R"("-3")", -3, true},
        {R"("3.9")", 3, true},
        {R"("abc")", 0, false},
        {R"("")", 0, false},
        {R"("99999999999999999999999")", INT_MAX, true},
        {R"("YES")", 0, true},
        {R"("true")", 0, true},
        {R"("no")", 0, false},
        {R"("0")", 0, false},
        {R"("007")", 7, true},
        {"[1]", 0, false},
        {"{}", 0, false},
    };
    for (auto& c : cases) {
        auto value = JsonValue::parse(c.json);
        ASSERT_TRUE(value) << c.json;
        EXPECT_EQ(value->intValue(), c.asInt) << c.json;
        EXPECT_EQ(value->boolValue(), c.asBool) << c.json;
    }
    EXPECT_EQ(JsonValue::parse("9223372036854775807")->integerValue(), INT64_MAX);
    // The line above holds the largest 64-bit signed value and must be exact; this one is 2^64 - 1
    // and has to clamp to the same result instead of wrapping to -1.
    EXPECT_EQ(JsonValue::parse("18446744073709551615")->integerValue(), INT64_MAX);
    // The leading space and the trailing x are ignored, and the exponent counts: -2.5e1 is -25.
    EXPECT_DOUBLE_EQ(JsonValue::parse(R"(" -2.5e1x")")->doubleValue(), -25.0);
}

TEST(JsonValue, RepeatedKeyKeepsItsFirstPlaceAndLastValue) {
    auto doc = JsonValue::parse(R"({"a": 1, "b": 2, "a": 3})");
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->size(), 2u);
    // The later value 3 replaces 1 in place, so "a" stays ahead of "b" and the size is 2, not 3.
    EXPECT_EQ(doc->members()[0].first, "a");
    EXPECT_EQ((*doc)["a"].intValue(), 3);
}

TEST(JsonValue, WritesCompactJsonThatReadsBackEqual) {
    JsonValue built = JsonValue::object({
        {"b", JsonValue(1)},
        {"a",
         JsonValue::array({JsonValue(true), JsonValue(), JsonValue(2.5), JsonValue("\xC3\xA9")})},
    });
    EXPECT_EQ(built.toJson(), "{\"b\":1,\"a\":[true,null,2.5,\"\xC3\xA9\"]}");
    auto read = JsonValue::parse(built.toJson());
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, built);
    EXPECT_FALSE(*read == JsonValue::object({{"b", JsonValue(1)}}));
    EXPECT_EQ(JsonValue(2), JsonValue(2.0));  // numbers compare by value
}
