/*
 * Parses a JSON text into a tree of JsonValue in one recursive pass and looks up members in that
 * tree. parse_value picks a reader by the first character, and the object and array readers call
 * it again for their contents. A failure records its place and message in the caller's JsonError
 * and returns false through each level, so parsing stops at the first error. Nested containers
 * share two stacks of finished values: a container notes where its own part begins and takes that
 * part off when it closes.
 */
#include "platform/core/json_doc.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <system_error>
#include <unordered_set>

#include "platform/core/names.h"

namespace engine {
namespace {

// Deeper documents are refused so a hostile file cannot exhaust the stack.
constexpr int kMaxDepth = 200;  // containers, 1..
// Objects up to this many keys look for duplicates by scanning; larger ones
// keep a hash set, so a file of 200,000 keys stays linear.
constexpr size_t kScanKeys = 16;  // keys

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Gives 0 to 15, or -1 for anything that is not a hex digit; read_hex4 relies on the -1 to reject
// it.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Splits the code point into six-bit groups behind a lead byte that tells the length. U+20AC
// becomes E2 82 AC: 0x20AC >> 12 is 2, the middle six bits are 0x02 and the last six are 0x2C.
// Lone surrogates are not checked here; parse_unicode_escape refuses them beforehand.
void append_utf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Length of the well-formed UTF-8 sequence starting with `lead` whose second
// byte is `second`, or 0 when the lead byte or that pairing is invalid
// (overlong forms, surrogates and code points past U+10FFFF are refused).
int utf8_length(unsigned char lead, unsigned char second) {
    // Only the second byte has a range that depends on the lead, so this pair settles the length.
    // copy_utf8 checks the third and fourth bytes.
    auto cont = [&](unsigned char lo, unsigned char hi) { return second >= lo && second <= hi; };
    // Starts at C2 because C0 and C1 could only spell ASCII characters in two bytes.
    if (lead >= 0xC2 && lead <= 0xDF) return cont(0x80, 0xBF) ? 2 : 0;
    if (lead == 0xE0) return cont(0xA0, 0xBF) ? 3 : 0;
    if (lead == 0xED) return cont(0x80, 0x9F) ? 3 : 0;
    if (lead >= 0xE1 && lead <= 0xEF) return cont(0x80, 0xBF) ? 3 : 0;
    if (lead == 0xF0) return cont(0x90, 0xBF) ? 4 : 0;
    if (lead >= 0xF1 && lead <= 0xF3) return cont(0x80, 0xBF) ? 4 : 0;
    if (lead == 0xF4) return cont(0x80, 0x8F) ? 4 : 0;
    return 0;
}

std::string describe_char(char c) {
    auto u = static_cast<unsigned char>(c);
    char buf[16];
    // Printable ASCII is quoted; control bytes, DEL and non-ASCII bytes are shown in hex, so a
    // message never carries half a UTF-8 sequence.
    if (u >= 0x20 && u < 0x7F) {
        std::snprintf(buf, sizeof buf, "'%c'", c);
    } else {
        std::snprintf(buf, sizeof buf, "byte 0x%02X", u);
    }
    return buf;
}

class Parser {
public:
    Parser(std::string_view text, JsonError& error, JsonStats& stats) : text_(text), error_(error), stats_(stats) {
        // A byte order mark is skipped without touching column_, so the first visible character is
        // still column 1.
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
    }

    bool parse_document(JsonValue& out) {
        if (!parse_value(out, 0)) return false;
        // Whitespace may follow the value, but a second value may not: "1 2" fails at the 2.
        skip_whitespace();
        if (!at_end()) return fail("unexpected " + describe_char(peek()) + " after the end of the document");
        return true;
    }

private:
    std::string_view text_;
    JsonError& error_;
    JsonStats& stats_;
    size_t pos_ = 0;
    int line_ = 1;
    int column_ = 1;
    size_t values_ = 0;
    // Elements and members of the containers being read, innermost last: each
    // container takes its own in one exactly sized block when it closes,
    // instead of growing a vector of its own value by value.
    std::vector<JsonValue> open_items_;
    std::vector<JsonMember> open_members_;

    bool at_end() const { return pos_ >= text_.size(); }
    // The '\0' at the end matches no token, so callers can compare without a bounds check. A real
    // NUL byte looks the same, so at_end() is asked wherever the difference matters.
    char peek() const { return at_end() ? '\0' : text_[pos_]; }

    // Reads without a bounds check: callers must know that a byte is left.
    void advance() {
        auto c = static_cast<unsigned char>(text_[pos_++]);
        if (c == '\n') {
            ++line_;
            column_ = 1;
        } else if ((c & 0xC0) != 0x80) {  // continuation bytes share their lead's column
            ++column_;
        }
    }

    // The result is false in every case, so a caller can record the error and leave with a single
    // return.
    bool fail_at(int line, int column, std::string message) {
        error_.line = line;
        error_.column = column;
        error_.message = std::move(message);
        return false;
    }
    bool fail(std::string message) { return fail_at(line_, column_, std::move(message)); }

    bool fail_unexpected(const char* expected) {
        if (at_end()) return fail(std::string("unexpected end of input, expected ") + expected);
        return fail("unexpected " + describe_char(peek()) + ", expected " + expected);
    }

    void skip_whitespace() {
        while (!at_end()) {
            const char c = text_[pos_];
            if (c == '\n') {
                ++line_;
                column_ = 1;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++column_;
            } else {
                return;
            }
            ++pos_;
        }
    }

    // Moves the values pushed since `first` out of `open` into `out`.
    template <class T>
    static void close_container(std::vector<T>& open, size_t first, JsonList<T>& out) {
        out.reserve(open.size() - first);
        for (size_t i = first; i < open.size(); ++i) out.push_back(std::move(open[i]));
        // Drops only the moved-out tail, leaving the outer containers' values in place. For
        // [1,[2,3]] the stack holds 1, 2, 3 when the inner array closes with first = 1: the 2 and
        // 3 move out, the 1 stays, and the inner array is then pushed beside it.
        open.erase(open.begin() + static_cast<std::ptrdiff_t>(first), open.end());
    }

    bool parse_value(JsonValue& v, int depth) {
        skip_whitespace();
        // Taken after the whitespace, so the value's position is its first character.
        // convert_number reports range errors there as well.
        v.line = line_;
        v.column = column_;
        // Counts containers as well as plain values over the whole document, but not object keys.
        // The check comes before reading, so the value that goes over the limit is not parsed.
        if (++values_ > kMaxJsonValues)
            return fail("more than " + std::to_string(kMaxJsonValues) + " values, the limit of one file");
        switch (peek()) {
            case '{': return parse_object(v, depth);
            case '[': return parse_array(v, depth);
            case '"': v.type = JsonValue::Type::string; return parse_string(v.string);
            case 't': return parse_literal(v, "true", JsonValue::Type::boolean, true);
            case 'f': return parse_literal(v, "false", JsonValue::Type::boolean, false);
            case 'n': return parse_literal(v, "null", JsonValue::Type::null, false);
            default: break;
        }
        if (!at_end() && (peek() == '-' || is_digit(peek()))) return parse_number(v);
        return fail_unexpected("a value");
    }

    bool enter_container(int depth) {
        // The outermost container has depth 0, so 200 nested levels pass and the 201st is refused.
        // Each level costs a few stack frames, which is why the limit comes before the recursion.
        if (depth >= kMaxDepth) return fail("nesting deeper than " + std::to_string(kMaxDepth) + " levels");
        advance();
        skip_whitespace();
        return true;
    }

    bool parse_object(JsonValue& v, int depth) {
        v.type = JsonValue::Type::object;
        if (!enter_container(depth)) return false;
        // An empty object ends here, before anything is put on the shared stack. That is also why
        // a '}' at the top of the loop below can only follow a comma.
        if (peek() == '}') {
            advance();
            return true;
        }
        const size_t first = open_members_.size();
        std::unordered_set<std::string> keys;  // filled once the object outgrows a scan
        while (true) {
            skip_whitespace();
            if (peek() == '}') return fail("trailing comma before '}'");
            if (peek() != '"') return fail_unexpected("a string key");
            if (!parse_member(first, keys, depth)) return false;
            skip_whitespace();
            if (peek() == '}') {
                advance();
                close_container(open_members_, first, v.members);
                return true;
            }
            if (peek() != ',') return fail_unexpected("',' or '}'");
            advance();
        }
    }

    // `key` against the keys of the object whose members start at `first`.
    bool is_duplicate(size_t first, std::unordered_set<std::string>& keys, const std::string& key) {
        // Only members already stored are counted. The 16th key is compared with the 15 before it,
        // and the 17th finds 16 and switches to the set.
        if (open_members_.size() - first < kScanKeys) {
            for (size_t i = first; i < open_members_.size(); ++i) {
                ++stats_.key_checks;
                if (open_members_[i].first == key) return true;
            }
            return false;
        }
        // Runs once per object, on the first key past the limit: the earlier keys have been
        // compared by scan only and must be in the set too.
        if (keys.empty())
            for (size_t i = first; i < open_members_.size(); ++i) keys.insert(open_members_[i].first);
        ++stats_.key_checks;
        // The insert both tests and records the key; `second` is false when it was already there.
        return !keys.insert(key).second;
    }

    bool parse_member(size_t first, std::unordered_set<std::string>& keys, int depth) {
        // Kept from before the key is read, so that a duplicate is reported at its opening quote.
        int key_line = line_;
        int key_column = column_;
        std::string key;
        if (!parse_string(key)) return false;
        if (is_duplicate(first, keys, key)) return fail_at(key_line, key_column, "duplicate key \"" + key + "\"");
        skip_whitespace();
        if (peek() != ':') return fail_unexpected("':' after the key");
        advance();
        JsonValue value;
        if (!parse_value(value, depth + 1)) return false;
        // Pushed only when the value is complete. By then any object nested in it has taken its
        // own members off the stack, so this object's members lie side by side from `first` on.
        open_members_.emplace_back(std::move(key), std::move(value));
        return true;
    }

    bool parse_array(JsonValue& v, int depth) {
        v.type = JsonValue::Type::array;
        if (!enter_container(depth)) return false;
        if (peek() == ']') {
            advance();
            return true;
        }
        const size_t first = open_items_.size();
        while (true) {
            skip_whitespace();
            if (peek() == ']') return fail("trailing comma before ']'");
            // Read into a local rather than a slot of open_items_: a nested array pushes onto that
            // same vector, which may reallocate and leave a reference into it dangling.
            JsonValue item;
            if (!parse_value(item, depth + 1)) return false;
            open_items_.push_back(std::move(item));
            skip_whitespace();
            if (peek() == ']') {
                advance();
                close_container(open_items_, first, v.items);
                return true;
            }
            if (peek() != ',') return fail_unexpected("',' or ']'");
            advance();
        }
    }

    bool parse_literal(JsonValue& v, std::string_view word, JsonValue::Type type, bool value) {
        // Near the end of the text substr just returns less, so "tru" fails the comparison. What
        // follows the word is left to the caller: in "truex" the x is reported as unexpected.
        if (text_.substr(pos_, word.size()) != word) return fail("invalid literal, expected " + std::string(word));
        for (size_t i = 0; i < word.size(); ++i) advance();
        v.type = type;
        v.boolean = value;
        return true;
    }

    // Steps pos_ directly instead of calling advance(), as a digit is one byte, one column and not
    // a newline. Returns false when there was no digit at all.
    bool skip_digits() {
        const size_t start = pos_;
        while (pos_ < text_.size() && is_digit(text_[pos_])) ++pos_;
        column_ += static_cast<int>(pos_ - start);
        return pos_ != start;
    }

    bool parse_number(JsonValue& v) {
        // Includes the sign, so convert_number gets the number's full text.
        size_t start = pos_;
        if (peek() == '-') advance();
        // A leading zero has to stand alone: "0", "-0" and "0.5" pass, "01" does not.
        if (peek() == '0') {
            advance();
            if (is_digit(peek())) return fail("leading zeros are not allowed in numbers");
        } else if (!skip_digits()) {
            return fail_unexpected("a digit");
        }
        if (peek() == '.') {
            advance();
            if (!skip_digits()) return fail_unexpected("a digit after '.'");
        }
        bool negative_exponent = false;
        if (peek() == 'e' || peek() == 'E') {
            advance();
            if (peek() == '+' || peek() == '-') {
                // Kept for convert_number, which needs it to tell a number too small for a double
                // from one too large.
                negative_exponent = peek() == '-';
                advance();
            }
            if (!skip_digits()) return fail_unexpected("a digit in the exponent");
        }
        return convert_number(v, text_.substr(start, pos_ - start), negative_exponent);
    }

    bool convert_number(JsonValue& v, std::string_view digits, bool negative_exponent) {
        v.type = JsonValue::Type::number;
        double d = 0;
        // The syntax has been checked by now, so this only converts. That matters because
        // from_chars on its own would also take words such as "inf".
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), d);
        // from_chars gives the same error for both ends of the range, so the exponent's sign
        // decides: 1e-400 becomes 0, -1e-400 becomes -0, and 1e400 is refused as out of range.
        if (ec == std::errc::result_out_of_range && negative_exponent) {
            d = digits.front() == '-' ? -0.0 : 0.0;  // underflow: as close to zero as it gets
        } else if (ec != std::errc() || end != digits.data() + digits.size()) {
            return fail_at(v.line, v.column, "number out of range: " + std::string(digits));
        }
        v.number = d;
        return true;
    }

    bool parse_string(std::string& out) {
        // Saved so that an unterminated string is reported where it opens, not at the end of the
        // text.
        int start_line = line_;
        int start_column = column_;
        advance();  // opening quote
        while (true) {
            // Takes as much plain text as it can on each round, leaving one special byte to
            // handle. For "ab\tcd" it copies ab, the escape adds a tab, the next run copies cd and
            // the closing quote ends the loop.
            copy_plain_run(out);
            if (at_end()) return fail_at(start_line, start_column, "unterminated string");
            auto c = static_cast<unsigned char>(peek());
            if (c == '"') {
                advance();
                return true;
            }
            if (c == '\\') {
                if (!parse_escape(out)) return false;
            } else if (c < 0x20) {
                return fail("control character " + describe_char(peek()) + " in a string (escape it)");
            } else if (!copy_utf8(out)) {  // plain ASCII went with the run
                return false;
            }
        }
    }

    // Copies the printable ASCII from here up to the next quote, backslash,
    // control or non-ASCII byte in one go: one column per byte.
    void copy_plain_run(std::string& out) {
        const size_t start = pos_;
        while (pos_ < text_.size()) {
            const auto c = static_cast<unsigned char>(text_[pos_]);
            // Newlines are below 0x20 and end the run, so the line number cannot change inside it.
            if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') break;
            ++pos_;
        }
        out.append(text_.data() + start, pos_ - start);
        column_ += static_cast<int>(pos_ - start);
    }

    bool copy_utf8(std::string& out) {
        auto lead = static_cast<unsigned char>(text_[pos_]);
        // With no byte left, 0 stands in for the second one. It lies outside each accepted range,
        // so a sequence cut off by the end of the text is invalid.
        auto second = pos_ + 1 < text_.size() ? static_cast<unsigned char>(text_[pos_ + 1]) : 0;
        int length = utf8_length(lead, second);
        // Setting length to 0 both marks the sequence as bad and ends the loop.
        for (int i = 2; length && i < length; ++i) {
            size_t at = pos_ + static_cast<size_t>(i);
            if (at >= text_.size() || (static_cast<unsigned char>(text_[at]) & 0xC0) != 0x80) length = 0;
        }
        if (length == 0) return fail("invalid UTF-8 in a string");
        out.append(text_.substr(pos_, static_cast<size_t>(length)));
        // advance() skips the column count for continuation bytes, so the whole sequence moves the
        // column by one.
        for (int i = 0; i < length; ++i) advance();
        return true;
    }

    bool parse_escape(std::string& out) {
        // The backslash's position, taken before it is consumed, so that errors point at the start
        // of the escape.
        int line = line_;
        int column = column_;
        advance();  // backslash
        if (at_end()) return fail_at(line, column, "unterminated escape");
        char e = peek();
        advance();
        switch (e) {
            case '"': out += '"'; return true;
            case '\\': out += '\\'; return true;
            case '/': out += '/'; return true;
            case 'b': out += '\b'; return true;
            case 'f': out += '\f'; return true;
            case 'n': out += '\n'; return true;
            case 'r': out += '\r'; return true;
            case 't': out += '\t'; return true;
            case 'u': return parse_unicode_escape(out, line, column);
            default: return fail_at(line, column, "invalid escape \\" + std::string(1, e));
        }
    }

    bool read_hex4(uint32_t& value, int line, int column) {
        value = 0;
        for (int i = 0; i < 4; ++i) {
            // The end of the text counts as a bad digit, so a cut-off escape gets the same
            // message.
            int h = at_end() ? -1 : hex_value(peek());
            if (h < 0) return fail_at(line, column, "\\u needs four hex digits");
            // Builds the number from the left: 00e9 goes 0, 0, 14, then 14 * 16 + 9 = 233.
            value = value * 16 + static_cast<uint32_t>(h);
            advance();
        }
        return true;
    }

    bool parse_unicode_escape(std::string& out, int line, int column) {
        uint32_t cp = 0;
        if (!read_hex4(cp, line, column)) return false;
        // A low surrogate is valid only as the second half of a pair, and that half is read
        // further down; one arriving first has no partner.
        if (cp >= 0xDC00 && cp <= 0xDFFF) return fail_at(line, column, "unpaired low surrogate in \\u escape");
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (text_.substr(pos_, 2) != "\\u") return fail_at(line, column, "unpaired high surrogate in \\u escape");
            // Bad hex digits in the second escape are reported at that escape, while a pairing
            // error points to the first.
            int low_line = line_;
            int low_column = column_;
            advance();
            advance();
            uint32_t low = 0;
            if (!read_hex4(low, low_line, low_column)) return false;
            if (low < 0xDC00 || low > 0xDFFF) return fail_at(line, column, "unpaired high surrogate in \\u escape");
            // Each half carries ten bits above 0x10000. For D83D DE00, 0x3D << 10 is 0xF400, the
            // low half adds 0x200, and the result is U+1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        append_utf8(out, cp);
        return true;
    }
};

}  // namespace

const char* json_type_name(JsonValue::Type type) {
    switch (type) {
        case JsonValue::Type::null: return "null";
        case JsonValue::Type::boolean: return "boolean";
        case JsonValue::Type::number: return "number";
        case JsonValue::Type::string: return "string";
        case JsonValue::Type::array: return "array";
        case JsonValue::Type::object: return "object";
    }
    // Reached only for a value outside the enum; the switch has no default case.
    return "?";
}

const char* JsonValue::type_name() const { return json_type_name(type); }

const JsonValue* JsonValue::find(std::string_view key) const {
    if (type != Type::object) return nullptr;
    // members.size() is the "not found" answer, so an index below it is a real member.
    const size_t at = find_member(key);
    return at < members.size() ? &members[at].second : nullptr;
}

// Scans in file order and returns the first match. Equality is left to same_name, whereas the
// parser's duplicate check compares the keys' decoded bytes.
size_t JsonValue::find_member(std::string_view key) const {
    if (type != Type::object) return members.size();
    for (size_t i = 0; i < members.size(); ++i)
        if (same_name(members[i].first, key)) return i;
    return members.size();
}

bool parse_json(std::string_view text, JsonValue& out, JsonError& error, JsonStats* stats) {
    // Clears an error left by an earlier call, so after a success `error` is in its default state.
    error = JsonError{};
    // Parsed into a local, so a failure hands back a default value and not a half-built tree.
    JsonValue result;
    JsonStats scratch;
    // The parser only adds to the counters, so a caller that passes the same stats to several
    // calls gets their sum. The scratch copy serves callers that pass none.
    Parser parser(text, error, stats ? *stats : scratch);
    if (!parser.parse_document(result)) {
        out = JsonValue{};
        return false;
    }
    out = std::move(result);
    return true;
}

}  // namespace engine
