#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

// A parsed JSON document: null, boolean, number, string, array, or object with its keys
// in document order. Reading never throws: a missing key, an index out of range or a
// value of another type reads as null, 0, false or empty, so a chain such as
// doc["list"][0]["id"].intValue() is always safe.
class JsonValue {
public:
    enum class Type { Null, Bool, Number, String, Array, Object };
    using Array = std::vector<JsonValue>;
    using Member = std::pair<std::string, JsonValue>;
    using Object = std::vector<Member>;

    // Nesting deeper than this is refused, so hostile input cannot exhaust the stack.
    static constexpr int kMaxDepth = 256;

    // The document, or nothing when the text is not valid JSON (strict: no comments, no
    // trailing commas, valid UTF-8). A key given twice keeps its first place and last value.
    static std::optional<JsonValue> parse(std::string_view text);

    JsonValue() = default;
    explicit JsonValue(bool value) : value_(value) {}
    explicit JsonValue(int value) : value_(static_cast<int64_t>(value)) {}
    explicit JsonValue(int64_t value) : value_(value) {}
    explicit JsonValue(double value) : value_(value) {}
    explicit JsonValue(std::string value) : value_(std::move(value)) {}
    explicit JsonValue(const char* value) : value_(std::string(value)) {}
    static JsonValue array(Array elements);
    static JsonValue object(Object members);

    Type type() const;
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isNumber() const { return type() == Type::Number; }
    bool isString() const { return type() == Type::String; }
    bool isArray() const { return type() == Type::Array; }
    bool isObject() const { return type() == Type::Object; }
    // A number written without fraction or exponent that fits in 64 bits.
    bool isInteger() const { return std::holds_alternative<int64_t>(value_); }

    // Numeric readings in the manner of the platform's intValue/boolValue: numbers
    // (truncated, clamped to the range), booleans (0 or 1) and numeric strings
    // (" 42abc" is 42) convert; null, arrays and objects read as 0 / false.
    int intValue() const;
    int64_t integerValue() const;
    double doubleValue() const;
    // Numbers are true when not zero; a string is true when it starts (after blanks, a
    // sign and zeros) with Y, y, T, t or a digit 1-9.
    bool boolValue() const;

    // The string, or empty for any other type.
    const std::string& stringValue() const;

    // Elements of an array or members of an object; empty otherwise.
    const Array& elements() const;
    const Object& members() const;
    size_t size() const;

    const JsonValue& operator[](size_t index) const;
    const JsonValue& operator[](std::string_view key) const;
    bool contains(std::string_view key) const;

    // Compact JSON text of the value.
    std::string toJson() const;

    // Same type and content; numbers compare by value.
    bool operator==(const JsonValue& other) const;

private:
    std::variant<std::monostate, bool, int64_t, double, std::string, Array, Object> value_;

    friend class JsonBuilder;
};

}  // namespace platform
