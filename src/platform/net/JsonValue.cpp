/*
 * Parses JSON text into a tree of values, reads it leniently and writes it back. The parser's
 * events go to a builder that fills the tree in place, keeping a stack of pointers to the
 * containers still open; the parse yields a value only if the whole text is accepted. The readers
 * don't fail on a wrong type: they convert what they can and otherwise give zero, false or a
 * shared empty value. Objects are lists in document order, and both the parser and the object
 * factory remove repeated keys before a value is handed out.
 */
#include "platform/net/JsonValue.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <unordered_map>

namespace platform {

namespace {

// One lasting null that failed lookups return by reference, so a chain such as v["a"][3] needs no
// check at each step.
const JsonValue& nullValue() {
    static const JsonValue value;
    return value;
}

template <typename Int>
Int clampToInt(double value) {
    // NaN would pass both comparisons below and reach the cast, which is undefined for it.
    if (std::isnan(value)) return 0;
    // The upper limit as a double rounds up past the range, so compare with >=.
    constexpr double upper = static_cast<double>(std::numeric_limits<Int>::max());
    constexpr double lower = static_cast<double>(std::numeric_limits<Int>::min());
    if (value >= upper) return std::numeric_limits<Int>::max();
    if (value <= lower) return std::numeric_limits<Int>::min();
    // In range by now, so the cast just drops the fraction: -2.7 gives -2, while 3e9 as a 32-bit
    // int was already clamped to 2147483647.
    return static_cast<Int>(value);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view skipBlanks(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    return text.substr(i);
}

// The leading decimal number of a string ("  -12.5e1xyz" is -125), 0 when none.
double leadingDouble(std::string_view text) {
    text = skipBlanks(text);
    bool negative = false;
    // The sign is taken off here because from_chars does not accept a leading plus.
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    double value = 0;
    auto result =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Overflow saturates; underflow is zero.
        double magnitude = 0;
        std::from_chars(text.data(), text.data() + text.size(), magnitude,
                        std::chars_format::general);
        value = std::abs(magnitude) > 1 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (result.ec != std::errc()) {
        value = 0;
    }
    if (std::isnan(value)) value = 0;  // "nan" is not a number here
    return negative ? -value : value;
}

// The leading integer of a string ("  42abc" is 42), clamped to the 64-bit range.
int64_t leadingInteger(std::string_view text) {
    text = skipBlanks(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    uint64_t magnitude = 0;
    bool overflow = false;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        unsigned digit = static_cast<unsigned>(c - '0');
        // Tests before multiplying, as unsigned arithmetic would wrap silently. With
        // 1844674407370955161 so far, a next digit 5 still fits the 64 bits and a 6 does not.
        if (magnitude > (std::numeric_limits<uint64_t>::max() - digit) / 10) {
            overflow = true;
            break;
        }
        magnitude = magnitude * 10 + digit;
    }
    constexpr uint64_t maxPositive = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    if (negative) {
        // A magnitude of exactly 2^63 also lands here and gives the right minimum; negating it as
        // a signed number would not be possible.
        if (overflow || magnitude > maxPositive) return std::numeric_limits<int64_t>::min();
        return -static_cast<int64_t>(magnitude);
    }
    if (overflow || magnitude > maxPositive) return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(magnitude);
}

// True when the first character after blanks, one sign and any zeros is 1 to 9 or one of Y, y, T,
// t. So "007" and "yes" are true, while "00", "0.5" and "no" are false.
bool leadingTruth(std::string_view text) {
    text = skipBlanks(text);
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
    while (!text.empty() && text[0] == '0')
        text.remove_prefix(1);
    if (text.empty()) return false;
    char c = text[0];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

// Keeps each key once: at its first place, with its last value.
void dropRepeatedKeys(JsonValue::Object& members) {
    std::unordered_map<std::string_view, size_t> placeOfKey;
    JsonValue::Object unique;
    // Needed for correctness, not just speed: short strings may hold their characters inside
    // themselves, so a reallocation would leave the map's views dangling.
    unique.reserve(members.size());
    for (auto& member : members) {
        auto found = placeOfKey.find(member.first);
        if (found != placeOfKey.end()) {
            // For a:1, b:2, a:3 the result is a:3, b:2.
            unique[found->second].second = std::move(member.second);
        } else {
            unique.push_back(std::move(member));
            // The key now lives in `unique`, whose storage was reserved and never moves.
            placeOfKey.emplace(unique.back().first, unique.size() - 1);
        }
    }
    members = std::move(unique);
}

// Recurses once per nesting level. The ordered type keeps members in their stored order.
nlohmann::ordered_json toNlohmann(const JsonValue& value) {
    switch (value.type()) {
        case JsonValue::Type::Null:
            return nullptr;
        case JsonValue::Type::Bool:
            return value.boolValue();
        case JsonValue::Type::Number:
            // Integers are asked for first, because above 2^53 a double can lose their last
            // digits.
            if (value.isInteger()) return value.integerValue();
            return value.doubleValue();
        case JsonValue::Type::String:
            return value.stringValue();
        case JsonValue::Type::Array: {
            auto array = nlohmann::ordered_json::array();
            for (auto& element : value.elements())
                array.push_back(toNlohmann(element));
            return array;
        }
        case JsonValue::Type::Object: {
            auto object = nlohmann::ordered_json::object();
            for (auto& [key, member] : value.members())
                object[key] = toNlohmann(member);
            return object;
        }
    }
    return nullptr;
}

}  // namespace

// Builds a JsonValue straight from the parser's events, refusing deep nesting.
class JsonBuilder : public nlohmann::json_sax<nlohmann::json> {
public:
    // The stack below holds pointers into this tree, so the builder must stay where it is during a
    // parse. After a refused parse it may be half filled.
    JsonValue result;

    bool null() override {
        // A new slot is null already, so nothing is left to store.
        newSlot();
        return true;
    }
    bool boolean(bool value) override { return set(value); }
    bool number_integer(number_integer_t value) override {
        return set(static_cast<int64_t>(value));
    }
    bool number_unsigned(number_unsigned_t value) override {
        // Non-negative integers arrive here. Up to 9223372036854775807 they stay exact; one more
        // and the value is kept as a double.
        if (value <= static_cast<number_unsigned_t>(std::numeric_limits<int64_t>::max()))
            return set(static_cast<int64_t>(value));
        return set(static_cast<double>(value));
    }
    bool number_float(number_float_t value, const string_t&) override {
        return set(static_cast<double>(value));
    }
    bool string(string_t& value) override { return set(std::move(value)); }
    bool binary(binary_t&) override { return false; }

    bool start_object(std::size_t) override { return open<JsonValue::Object>(); }
    bool key(string_t& key) override {
        pendingKey_ = std::move(key);
        return true;
    }
    bool end_object() override {
        // Done only at the close, when no pointer to a nested container is left on the stack, so
        // members can be moved freely.
        dropRepeatedKeys(std::get<JsonValue::Object>(open_.back()->value_));
        open_.pop_back();
        return true;
    }
    bool start_array(std::size_t) override { return open<JsonValue::Array>(); }
    bool end_array() override {
        open_.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        // Makes sax_parse return false instead of throwing.
        return false;
    }

private:
    // A new null value in the innermost open container (or the document itself), filled
    // in place afterwards. Only the innermost container grows, so the pointers to the
    // outer ones stay valid.
    JsonValue& newSlot() {
        // Nothing is open before the first value and after the last, so the slot is the document
        // itself.
        if (open_.empty()) return result;
        auto& container = open_.back()->value_;
        if (auto* array = std::get_if<JsonValue::Array>(&container)) return array->emplace_back();
        auto& object = std::get<JsonValue::Object>(container);
        object.emplace_back(std::move(pendingKey_), JsonValue());
        // A moved-from string has unspecified contents, so it is emptied before the next key.
        pendingKey_.clear();
        return object.back().second;
    }
    template <typename T>
    bool set(T&& value) {
        newSlot().value_ = std::forward<T>(value);
        return true;
    }
    template <typename Container>
    bool open() {
        // Counts the containers already open: kMaxDepth levels are accepted and one more stops the
        // parse. This also bounds the recursion when a parsed value is written out.
        if (static_cast<int>(open_.size()) >= JsonValue::kMaxDepth) return false;
        JsonValue& slot = newSlot();
        slot.value_.template emplace<Container>();
        // The pointer stays valid until this container closes, as its parent gets no new element
        // before then.
        open_.push_back(&slot);
        return true;
    }

    std::vector<JsonValue*> open_;
    std::string pendingKey_;
};

std::optional<JsonValue> JsonValue::parse(std::string_view text) {
    JsonBuilder builder;
    bool ok = false;
    try {
        // The last two arguments refuse text after the document and refuse comments.
        ok = nlohmann::json::sax_parse(text, &builder, nlohmann::json::input_format_t::json, true,
                                       false);
    } catch (const std::exception&) {
        ok = false;
    }
    // Empty means refused text; the valid document "null" gives a value holding null.
    if (!ok) return std::nullopt;
    // A member is not moved implicitly on return, so without the move the whole tree would be
    // copied.
    return std::move(builder.result);
}

JsonValue JsonValue::array(Array elements) {
    JsonValue value;
    value.value_ = std::move(elements);
    return value;
}

JsonValue JsonValue::object(Object members) {
    JsonValue value;
    // Gives hand-built objects the same unique keys as parsed ones.
    dropRepeatedKeys(members);
    value.value_ = std::move(members);
    return value;
}

JsonValue::Type JsonValue::type() const {
    // The numbers follow the order of the variant's alternatives, so changing that order means
    // changing these cases. Both number forms report the same type.
    switch (value_.index()) {
        case 1:
            return Type::Bool;
        case 2:
        case 3:
            return Type::Number;
        case 4:
            return Type::String;
        case 5:
            return Type::Array;
        case 6:
            return Type::Object;
        default:
            return Type::Null;
    }
}

// Doubles lose their fraction and strings give their leading digits, so 12.9 and "12.9" both read
// as 12.
int64_t JsonValue::integerValue() const {
    if (auto* i = std::get_if<int64_t>(&value_)) return *i;
    if (auto* d = std::get_if<double>(&value_)) return clampToInt<int64_t>(*d);
    if (auto* b = std::get_if<bool>(&value_)) return *b ? 1 : 0;
    if (auto* s = std::get_if<std::string>(&value_)) return leadingInteger(*s);
    return 0;
}

int JsonValue::intValue() const {
    // Doubles are clamped straight to int; everything else goes through the 64-bit reading and is
    // clamped below, so "3000000000" gives 2147483647.
    if (auto* d = std::get_if<double>(&value_)) return clampToInt<int>(*d);
    int64_t value = integerValue();
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

double JsonValue::doubleValue() const {
    if (auto* d = std::get_if<double>(&value_)) return *d;
    if (auto* i = std::get_if<int64_t>(&value_)) return static_cast<double>(*i);
    if (auto* b = std::get_if<bool>(&value_)) return *b ? 1.0 : 0.0;
    if (auto* s = std::get_if<std::string>(&value_)) return leadingDouble(*s);
    return 0;
}

bool JsonValue::boolValue() const {
    if (auto* b = std::get_if<bool>(&value_)) return *b;
    if (auto* i = std::get_if<int64_t>(&value_)) return *i != 0;
    // The number 0.5 is true here, though the string "0.5" is false by the rule for text.
    if (auto* d = std::get_if<double>(&value_)) return *d != 0;
    if (auto* s = std::get_if<std::string>(&value_)) return leadingTruth(*s);
    return false;
}

const std::string& JsonValue::stringValue() const {
    // Static, so the reference returned for other types outlives the call.
    static const std::string empty;
    auto* s = std::get_if<std::string>(&value_);
    return s ? *s : empty;
}

const JsonValue::Array& JsonValue::elements() const {
    static const Array empty;
    auto* a = std::get_if<Array>(&value_);
    return a ? *a : empty;
}

const JsonValue::Object& JsonValue::members() const {
    static const Object empty;
    auto* o = std::get_if<Object>(&value_);
    return o ? *o : empty;
}

// Counts elements or members only; a string has size 0.
size_t JsonValue::size() const {
    if (auto* a = std::get_if<Array>(&value_)) return a->size();
    if (auto* o = std::get_if<Object>(&value_)) return o->size();
    return 0;
}

const JsonValue& JsonValue::operator[](size_t index) const {
    auto& array = elements();
    return index < array.size() ? array[index] : nullValue();
}

// Searches from the front, so the cost grows with the number of members. A missing key and a
// stored null look alike; contains() tells them apart.
const JsonValue& JsonValue::operator[](std::string_view key) const {
    for (auto& [name, value] : members())
        if (name == key) return value;
    return nullValue();
}

bool JsonValue::contains(std::string_view key) const {
    for (auto& member : members())
        if (member.first == key) return true;
    return false;
}

// Writes compact text without line breaks. NaN and infinity, which JSON cannot express, come out
// as null.
std::string JsonValue::toJson() const {
    // Replace invalid UTF-8 (only possible in values built by hand) instead of throwing.
    return toNlohmann(*this).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool JsonValue::operator==(const JsonValue& other) const {
    // Numbers compare by value across both forms, so 1 equals 1.0, also inside arrays and objects,
    // whose elements come back through this operator. Members compare in order: a:1, b:2 differs
    // from b:2, a:1.
    if (isNumber() && other.isNumber()) {
        if (isInteger() && other.isInteger()) return integerValue() == other.integerValue();
        return doubleValue() == other.doubleValue();
    }
    return value_ == other.value_;
}

}  // namespace platform
