// A strict reader for the small JSON bodies the page sends.

#include "web/json_reader.h"

#include <limits>

namespace pentad {

namespace {

// Parses by recursive descent in one forward pass: Document reads one value, Value picks a method
// by the first character, and Array and Object call Value again for what they hold. The methods
// share the cursor `at`; each value method starts on the value's first character and, on success,
// leaves the cursor just past its last. A false return means that `fault` is set, and callers pass
// it up at once, so the cursor still shows where reading stopped when Document writes the error. A
// reader serves one text, since nothing rewinds the cursor.
class Reader {
public:
    explicit Reader(std::string_view input) : text(input) { }

    std::optional<JsonValue> Document(std::string& error) {
        JsonValue value;
        SkipBlanks();
        if (Value(value, 0)) {
            SkipBlanks();
            if (at == text.size())
                return value;
            // Reached for input such as "1 2": the value and the blank are consumed, and byte 2 is
            // left over.
            fault = "text after the value";
        }
        error = fault + " at byte " + std::to_string(at);
        return std::nullopt;
    }

private:
    bool Fail(const char* reason) {
        fault = reason;
        return false;
    }

    void SkipBlanks() {
        while (at < text.size()
               && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
            ++at;
    }

    bool Literal(std::string_view word) {
        // substr stops at the end of the text, so a cut-off "tru" simply compares unequal. What
        // follows the word is left to the caller: "nullx" passes here and fails in Document at
        // byte 4.
        if (text.substr(at, word.size()) != word)
            return Fail("an unknown word");
        at += word.size();
        return true;
    }

    bool Value(JsonValue& value, int depth) {
        if (at >= text.size())
            return Fail("the text ends where a value should be");
        const char c = text[at];
        if (c == '{' || c == '[') {
            // The outermost container arrives with depth 0 and its contents with depth 1, so six
            // levels pass and the seventh, arriving with 6, is refused. This also bounds the
            // recursion.
            if (depth >= JSON_DEPTH_LIMIT)
                return Fail("nesting too deep");
            return c == '{' ? Object(value, depth + 1) : Array(value, depth + 1);
        }
        if (c == '"') {
            value.kind = JsonValue::Kind::STRING;
            return String(value.text);
        }
        if (c == '-' || (c >= '0' && c <= '9'))
            return Integer(value);
        if (c == 't' || c == 'f') {
            value.kind    = JsonValue::Kind::BOOLEAN;
            value.boolean = c == 't';
            return Literal(value.boolean ? "true" : "false");
        }
        // Nothing is stored: `kind` is NUL already, because every caller passes a fresh value.
        if (c == 'n')
            return Literal("null");
        return Fail("no value");
    }

    bool Integer(JsonValue& value) {
        const bool negative = text[at] == '-';
        if (negative)
            ++at;
        const size_t first     = at;
        uint64_t     magnitude = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            magnitude = magnitude * 10 + uint64_t(text[at] - '0');
            if (magnitude > uint64_t(std::numeric_limits<int64_t>::max()))
                return Fail("a number too large");
            ++at;
        }
        if (at == first)
            return Fail("a sign without digits");
        if (text[first] == '0' && at - first > 1)
            return Fail("a number with a leading zero");
        // Without this check "[1.5]" would be reported as an array missing its comma, which hides
        // the real reason.
        if (at < text.size() && (text[at] == '.' || text[at] == 'e' || text[at] == 'E'))
            return Fail("a number that is not whole");
        value.kind    = JsonValue::Kind::INTEGER;
        value.integer = negative ? -int64_t(magnitude) : int64_t(magnitude);
        return true;
    }

    // Escapes of ASCII characters only: nothing the page sends needs more.
    bool String(std::string& out) {
        ++at;  // the opening quote
        while (at < text.size()) {
            const char c = text[at++];
            if (c == '"')
                return true;
            // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 text, would
            // be negative there and count as control characters.
            if (static_cast<unsigned char>(c) < 0x20)
                return Fail("a control character in a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            // A backslash as the last byte leaves the loop and is reported as a missing closing
            // quote.
            if (at >= text.size())
                break;
            const char escaped = text[at++];
            switch (escaped) {
            case '"':
            case '\\':
            case '/':
                out += escaped;
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            default:
                return Fail("an escape this reader does not take");
            }
        }
        return Fail("a string without its closing quote");
    }

    bool Array(JsonValue& value, int depth) {
        value.kind = JsonValue::Kind::ARRAY;
        ++at;
        SkipBlanks();
        if (at < text.size() && text[at] == ']') {
            ++at;
            return true;
        }
        for (;;) {
            // The item is parsed in place; the reference stays valid because this vector grows
            // only after Value has returned. After a comma the loop comes back here, so "[1,]"
            // fails in Value with "no value".
            value.items.emplace_back();
            SkipBlanks();
            if (!Value(value.items.back(), depth))
                return false;
            SkipBlanks();
            if (at < text.size() && text[at] == ',') {
                ++at;
                continue;
            }
            if (at < text.size() && text[at] == ']') {
                ++at;
                return true;
            }
            return Fail("an array without ',' or ']'");
        }
    }

    bool Object(JsonValue& value, int depth) {
        value.kind = JsonValue::Kind::OBJECT;
        ++at;
        SkipBlanks();
        if (at < text.size() && text[at] == '}') {
            ++at;
            return true;
        }
        for (;;) {
            SkipBlanks();
            if (at >= text.size() || text[at] != '"')
                return Fail("an object key that is no string");
            std::string key;
            if (!String(key))
                return false;
            // Keys are compared after their escapes are decoded, so "a/b" and "a\/b" count as the
            // same key. The check must come before the key joins `members`, where Find would meet
            // the new entry itself.
            if (value.Find(key))
                return Fail("a key given twice");
            SkipBlanks();
            if (at >= text.size() || text[at] != ':')
                return Fail("a key without ':'");
            ++at;
            SkipBlanks();
            value.members.emplace_back(std::move(key), JsonValue{});
            if (!Value(value.members.back().second, depth))
                return false;
            SkipBlanks();
            if (at < text.size() && text[at] == ',') {
                ++at;
                continue;
            }
            if (at < text.size() && text[at] == '}') {
                ++at;
                return true;
            }
            return Fail("an object without ',' or '}'");
        }
    }

    std::string_view text;
    size_t           at = 0;
    std::string      fault;
};

}  // namespace

const JsonValue* JsonValue::Find(std::string_view key) const {
    for (const auto& [name, value] : members)
        if (name == key)
            return &value;
    return nullptr;
}

// The result owns copies of its strings, so `text` need only live for the call; on success `error`
// is left alone.
std::optional<JsonValue> ReadJson(std::string_view text, std::string& error) {
    return Reader(text).Document(error);
}

}  // namespace pentad
