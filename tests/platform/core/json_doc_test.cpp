/*
 * Runs parse_json on literal and generated documents and checks the tree it fills or the error it
 * reports. Good input mostly goes through parse_ok, which hands back a JsonValue for the tests to
 * walk with find, items and members; bad input is parsed directly so that line, column and message
 * can be compared. Later tests push nesting depth, value count and key count, then copy and extend
 * trees in code. The tests share no state.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/json_doc.h"

using namespace engine;

namespace {

// A failed parse is recorded with EXPECT, so the value still comes back and the caller goes on.
// Callers dereference find() unchecked, so a missing key ends the test program instead of failing
// one line.
JsonValue parse_ok(std::string_view text) {
    JsonValue v;
    JsonError e;
    EXPECT_TRUE(parse_json(text, v, e)) << text << " -> " << e.line << ":" << e.column << " " << e.message;
    return v;
}

}  // namespace

TEST(JsonDoc, GoodDocumentsParse) {
    struct Case { const char* text; JsonValue::Type type; };
    const Case cases[] = {
        {"{}", JsonValue::Type::object},
        {"[]", JsonValue::Type::array},
        {" \t\r\n[ ]\n", JsonValue::Type::array},
        {"0", JsonValue::Type::number},
        {"-0.5e+3", JsonValue::Type::number},
        {"\"\"", JsonValue::Type::string},
        {"true", JsonValue::Type::boolean},
        {"null", JsonValue::Type::null},
        {"\xEF\xBB\xBF{\"a\":1}", JsonValue::Type::object},
        {"[1,[2,[3]],{\"k\":[]}]", JsonValue::Type::array},
        {"{\"a\":1,\"A\":2}", JsonValue::Type::object},  // keys are case-sensitive, not duplicates
    };
    for (const Case& c : cases) EXPECT_EQ(parse_ok(c.text).type, c.type) << c.text;
}

TEST(JsonDoc, ScalarValues) {
    // 2.5E-1 is exactly 0.25 in binary, so plain equality holds. 1e-400 is below the smallest
    // double and reads as 0 without an error, unlike 1e999, which BadDocumentsReportWhere expects
    // to be refused.
    JsonValue v = parse_ok(R"({"i": -12, "f": 2.5E-1, "big": 1e300, "tiny": 1e-400, "t": true, "f2": false, "n": null})");
    EXPECT_EQ(v.find("i")->number, -12);
    EXPECT_EQ(v.find("f")->number, 0.25);
    EXPECT_EQ(v.find("big")->number, 1e300);
    EXPECT_EQ(v.find("tiny")->number, 0);
    EXPECT_TRUE(v.find("t")->boolean);
    EXPECT_TRUE(v.find("f2")->is_bool());
    EXPECT_FALSE(v.find("f2")->boolean);
    EXPECT_TRUE(v.find("n")->is_null());
    EXPECT_EQ(v.find("missing"), nullptr);
    EXPECT_EQ(v.find("i")->find("i"), nullptr);  // not an object
}

TEST(JsonDoc, StringEscapesDecodeToUtf8) {
    struct Case { const char* text; std::string decoded; };
    // Raw literals keep their backslashes, so the parser sees the escapes. The pair D83D DE00
    // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, four bytes in UTF-8. The last case passes
    // the length 10 because a string made from the bare literal would stop at the inner NUL.
    const Case cases[] = {
        {R"("a\"b\\c\/d")", "a\"b\\c/d"},
        {R"("\b\f\n\r\t")", "\b\f\n\r\t"},
        {R"("\u0041\u00e9\u20AC")", "A\xC3\xA9\xE2\x82\xAC"},
        {R"("\uD83D\uDE00")", "\xF0\x9F\x98\x80"},  // surrogate pair -> one code point
        {"\"\xC3\xA9\xF0\x9F\x98\x80\"", "\xC3\xA9\xF0\x9F\x98\x80"},  // raw UTF-8 passes through
        {R"("nul\u0000inside")", std::string("nul\0inside", 10)},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_ok(c.text).string, c.decoded) << c.text;
}

TEST(JsonDoc, BadDocumentsReportWhere) {
    struct Case { const char* text; int line; int column; const char* why; };
    // Lines and columns count from 1. In {"a":1,} the closing brace is character 8, and that is
    // where the trailing comma is reported. A bad escape points at its backslash, a number too
    // large at its first digit. In the case about counting characters, x is character 8 but byte
    // 10.
    const Case cases[] = {
        {"", 1, 1, "empty"},
        {"   \n  ", 2, 3, "only whitespace"},
        {"{\"a\":1,}", 1, 8, "trailing comma in object"},
        {"[1,2,]", 1, 6, "trailing comma in array"},
        {"[1 2]", 1, 4, "missing comma"},
        {"{\"a\" 1}", 1, 6, "missing colon"},
        {"{a:1}", 1, 2, "unquoted key"},
        {"{\"a\":1,\n \"a\":2}", 2, 2, "duplicate key, at the second key"},
        {"// c\n{}", 1, 1, "comment"},
        {"[1]\n x", 2, 2, "text after the document"},
        {"[01]", 1, 3, "leading zero"},
        {"[-]", 1, 3, "minus without digits"},
        {"[1.]", 1, 4, "dot without digits"},
        {"[1e]", 1, 4, "exponent without digits"},
        {"[.5]", 1, 2, "number starting with a dot"},
        {"[+1]", 1, 2, "plus sign"},
        {"[1e999]", 1, 2, "number too large"},
        {"[tru]", 1, 2, "broken literal"},
        {"[True]", 1, 2, "capitalised literal"},
        {"[NaN]", 1, 2, "NaN"},
        {"\n  \"abc", 2, 3, "unterminated string, at its start"},
        {"[\"a\nb\"]", 1, 4, "raw newline in a string"},
        {"[\"a\tb\"]", 1, 4, "raw tab in a string"},
        {R"(["\x"])", 1, 3, "unknown escape"},
        {R"(["\u12G4"])", 1, 3, "bad hex"},
        {R"(["\uD83D"])", 1, 3, "lone high surrogate"},
        {R"(["\uD83Dx"])", 1, 3, "high surrogate followed by text"},
        {R"(["\uDE00"])", 1, 3, "lone low surrogate"},
        {R"(["\uD83D\u0041"])", 1, 3, "high surrogate with a non-surrogate"},
        {"[\"\xC3\"]", 1, 3, "truncated UTF-8"},
        {"[\"\xC0\xAF\"]", 1, 3, "overlong UTF-8"},
        {"[\"\xED\xA0\x80\"]", 1, 3, "UTF-8 encoded surrogate"},
        {"{\"\xC3\xA9\xC3\xA9\": x}", 1, 8, "columns count characters, not bytes"},
        {"{\"a\":[1,\n{\"b\":\n", 3, 1, "truncated document"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so no position or message carries over. After a failure v must be
        // null: no half-built tree may reach a caller.
        JsonValue v;
        JsonError e;
        EXPECT_FALSE(parse_json(c.text, v, e)) << c.why;
        EXPECT_EQ(e.line, c.line) << c.why << ": " << e.message;
        EXPECT_EQ(e.column, c.column) << c.why << ": " << e.message;
        EXPECT_FALSE(e.message.empty()) << c.why;
        EXPECT_TRUE(v.is_null()) << c.why;
    }
}

TEST(JsonDoc, NestedValuesKnowTheirLines) {
    const char* text =
        "{\n"
        "  \"name\": \"yard\",\n"
        "  \"objects\": [\n"
        "    {\"id\": 1,\n"
        "     \"pos\": [0, 2.5, -1]},\n"
        "    null\n"
        "  ]\n"
        "}\n";
    JsonValue doc = parse_ok(text);
    EXPECT_EQ(doc.line, 1);
    EXPECT_EQ(doc.column, 1);
    ASSERT_EQ(doc.members.size(), 2u);
    EXPECT_EQ(doc.members[0].first, "name");  // file order kept
    EXPECT_EQ(doc.members[1].first, "objects");
    const JsonValue* name = doc.find("name");
    EXPECT_EQ(name->line, 2);
    EXPECT_EQ(name->column, 11);
    const JsonValue& objects = *doc.find("objects");
    ASSERT_EQ(objects.items.size(), 2u);
    EXPECT_EQ(objects.line, 3);
    const JsonValue& first = objects.items[0];
    EXPECT_EQ(first.line, 4);
    EXPECT_EQ(first.column, 5);
    EXPECT_EQ(first.find("id")->line, 4);
    const JsonValue& pos = *first.find("pos");
    EXPECT_EQ(pos.line, 5);
    ASSERT_EQ(pos.items.size(), 3u);
    EXPECT_EQ(pos.items[2].column, 22);
    EXPECT_EQ(pos.items[2].number, -1);
    EXPECT_EQ(objects.items[1].line, 6);
    EXPECT_STREQ(objects.items[1].type_name(), "null");
    EXPECT_STREQ(pos.type_name(), "array");
}

TEST(JsonDoc, DepthIsLimitedNotAStackOverflow) {
    // nested(3) gives [[[]]]. The limit is 200 open lists, and the 201st bracket is refused at its
    // own column. The two long runs of openers must come back as errors before nesting can exhaust
    // the stack.
    auto nested = [](int depth) { return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']'); };
    parse_ok(nested(200));
    JsonValue v;
    JsonError e;
    EXPECT_FALSE(parse_json(nested(201), v, e));
    EXPECT_EQ(e.column, 201);
    EXPECT_FALSE(parse_json(std::string(100000, '['), v, e));
    EXPECT_FALSE(parse_json(std::string(100000, '{'), v, e));
}

TEST(JsonDoc, ValuesPastTheLimitAreRefusedWhereTheyStart) {
    // list(4) gives [0,0,0]: the text starts with two values, the list and one zero, and the loop
    // adds a zero for each further one, so the argument must be at least 2.
    auto list = [](size_t values) {  // the list itself and values - 1 zeros
        std::string text = "[0";
        for (size_t i = 2; i < values; ++i) text += ",0";
        return text + "]";
    };
    JsonValue v;
    JsonError e;
    ASSERT_TRUE(parse_json(list(kMaxJsonValues), v, e)) << e.message;
    EXPECT_EQ(v.items.size(), kMaxJsonValues - 1);
    const std::string over = list(kMaxJsonValues + 1);
    EXPECT_FALSE(parse_json(over, v, e));
    EXPECT_EQ(e.line, 1);
    EXPECT_EQ(e.column, static_cast<int>(over.size()) - 1);  // the last zero
    EXPECT_EQ(e.message, "more than 1000000 values, the limit of one file");
    // Counted over the whole document, not per list: two halves are one too many with the object.
    const std::string half = list(kMaxJsonValues / 2);
    EXPECT_FALSE(parse_json(R"({"a": )" + half + R"(, "b": )" + half + "}", v, e));
    EXPECT_EQ(e.message, "more than 1000000 values, the limit of one file");
}

TEST(JsonDoc, DuplicateKeysInLargeObjectsAreFoundInLinearWork) {
    // object(2, true) gives k0, k1 and k0 again, each on its own line, so the repeated key stands
    // on line keys + 1.
    auto object = [](int keys, bool repeat_first) {
        std::string text = "{";
        for (int i = 0; i < keys; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",\n";
        return text + (repeat_first ? "\"k0\":0}" : "\"last\":0}");
    };
    for (int keys : {10, 2000, 20000}) {
        JsonValue v;
        JsonError e;
        // For 20000 keys the bound is 40200 checks, against about 200 million for comparing all
        // pairs. The constant leaves room for a plain scan of small objects: 11 keys compared
        // pairwise take 55 checks.
        JsonStats stats;
        ASSERT_TRUE(parse_json(object(keys, false), v, e, &stats)) << e.message;
        EXPECT_EQ(v.members.size(), static_cast<size_t>(keys + 1));
        // A scan of every earlier key would make this keys^2 / 2.
        EXPECT_LE(stats.key_checks, 2L * keys + 200) << keys << " keys";
        EXPECT_FALSE(parse_json(object(keys, true), v, e));
        EXPECT_EQ(e.line, keys + 1) << keys << " keys";
        EXPECT_EQ(e.message, "duplicate key \"k0\"");
    }
}

TEST(JsonDoc, CopiesStandAloneAndListsMadeInCodeGrow) {
    JsonValue copy;
    {
        const JsonValue doc = parse_ok(R"({"pos": [1, 2, 3], "name": "a name too long for a short string"})");
        copy = doc;
    }  // the original is gone: the copy holds its own values
    ASSERT_EQ(copy.members.size(), 2u);
    EXPECT_EQ(copy.find("pos")->items[2].number, 3);
    EXPECT_EQ(copy.find("name")->string, "a name too long for a short string");

    JsonValue keys;
    keys.type = JsonValue::Type::object;
    // These fill the list so that the 33rd member must grow it while its argument still refers to
    // the first. The new element has to be built before the old storage goes, or "again" would
    // copy freed memory.
    for (int i = 0; i < 32; ++i) keys.members.emplace_back("k" + std::to_string(i), copy);
    // Past a full block, with an argument from the block itself.
    keys.members.emplace_back("again", keys.members.front().second);
    ASSERT_EQ(keys.members.size(), 33u);
    EXPECT_EQ(keys.members[31].first, "k31");
    EXPECT_EQ(keys.find("k0")->find("pos")->items.size(), 3u);
    EXPECT_EQ(keys.find("again")->find("pos")->items[0].number, 1);
}
