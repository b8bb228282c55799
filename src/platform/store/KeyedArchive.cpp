/*
 * Turns a graph of objects into tagged CBOR and back. Writing recurses through the objects' own
 * encode methods, each filling a values map through its coder, and the finished bytes go to the
 * file in one atomic write. Reading checks the header and the nesting first, then builds the
 * document and creates each object from the factory registered for its class name, so classes must
 * be registered beforehand. One damage string is shared by the whole read: its first entry is
 * kept, and it makes the entire archive count as absent.
 */
#include "platform/store/KeyedArchive.h"

#include <cstring>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "platform/core/EventLog.h"
#include "platform/core/Log.h"
#include "platform/store/FileAccess.h"

namespace platform {

using nlohmann::json;

namespace {

// File layout: the marker, one version byte, then the root object as CBOR.
constexpr uint8_t kMarker[] = {'J', 'K', 'A', 'R'};
constexpr uint8_t kVersion = 1;
// Four marker bytes and the version make 5; the CBOR data starts at that offset.
constexpr size_t kHeaderSize = sizeof kMarker + 1;

// An object is {"$class": name, "$values": {key: value}}; a dictionary is
// {"$dictionary": [[id, object or null], ...]}. The other kinds are CBOR's own: integer,
// boolean, text string, array of integers, byte string, null.
constexpr const char* kClassKey = "$class";
constexpr const char* kValuesKey = "$values";
constexpr const char* kDictionaryKey = "$dictionary";

// Far deeper than any real object graph; bounds the recursion on cycles when encoding and
// on damaged or hostile input when decoding (each object level is a few CBOR levels).
constexpr int kMaxObjectDepth = 48;
constexpr size_t kMaxCborDepth = 4 * kMaxObjectDepth;

}  // namespace

namespace archive_detail {

// Made anew for each object: `values` points at that object's own map, while `failed` is the one
// flag of the whole archiving call.
struct EncodeContext {
    json* values;
    int depth;
    bool* failed;
};

// `values` changes with each nested object, but `damage` is the same string throughout, so trouble
// deep inside is seen at the root.
struct DecodeContext {
    const json* values;
    std::string* damage;  // empty while everything read so far was sound
};

// Builds coders for nested objects (their constructors are private to keep them out of
// the game's hands).
struct Access {
    static json encodeObject(const Archivable& object, int depth, bool* failed) {
        // The root has depth 0, so 48 objects can nest (0 to 47) and the next one sets the flag.
        // The null returned here only ends the recursion, since the caller discards the document
        // once the flag is set.
        if (depth >= kMaxObjectDepth) {
            *failed = true;
            return nullptr;
        }
        // The JSON library reads a braced list of pairs that start with strings as an object, so
        // this is a map with two keys, not an array.
        json encoded = {{kClassKey, object.archiveClassName()}, {kValuesKey, json::object()}};
        // The coder writes straight into the map inside `encoded`, so `encoded` has to outlive the
        // coder and nothing is copied back.
        EncodeContext context{&encoded[kValuesKey], depth + 1, failed};
        KeyedArchiver coder(context);
        // Objects encoded in here come back to this function with the raised depth.
        object.encodeWithCoder(coder);
        return encoded;
    }

    static bool initObject(Archivable& object, const json& values, std::string* damage) {
        DecodeContext context{&values, damage};
        KeyedUnarchiver coder(context);
        bool accepted = object.initWithCoder(coder);
        // A refusal gets the general message only if no more exact reason was recorded before.
        if (!accepted && damage->empty())
            *damage = object.archiveClassName() + " refused its values";
        // The damage string decides, not `accepted`: an object that returns true after reading a
        // value of the wrong type is still rejected.
        return damage->empty();
    }
};

}  // namespace archive_detail

namespace {

using archive_detail::Access;
using archive_detail::DecodeContext;

struct ClassRegistry {
    std::mutex mutex;
    std::unordered_map<std::string, std::function<ArchivablePtr()>> factories;
};

// Created on first use, so a class can be registered during static initialisation in whatever
// order the sources are initialised.
ClassRegistry& classRegistry() {
    static ClassRegistry registry;
    return registry;
}

// Hands out a copy, so the factory runs after the lock is released and may itself use the
// registry. An unknown name gives an empty function.
std::function<ArchivablePtr()> factoryFor(const std::string& className) {
    auto& registry = classRegistry();
    std::lock_guard lock(registry.mutex);
    auto found = registry.factories.find(className);
    return found == registry.factories.end() ? nullptr : found->second;
}

std::optional<int32_t> asInt32(const json& value) {
    // Unsigned has to come first, because the library also calls unsigned numbers integers and a
    // huge one read as int64_t would turn negative. 3000000000 is above 2147483647 and gives none.
    if (value.is_number_unsigned()) {
        uint64_t v = value.get<uint64_t>();
        if (v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return std::nullopt;
        return static_cast<int32_t>(v);
    }
    if (value.is_number_integer()) {
        int64_t v = value.get<int64_t>();
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
            return std::nullopt;
        return static_cast<int32_t>(v);
    }
    // Floating-point numbers end here too, even whole ones such as 5.0.
    return std::nullopt;
}

// Keeps the first reason, so that failures following from it don't hide the cause.
void damage(std::string* reason, const std::string& what) {
    if (reason->empty()) *reason = what;
}

// An archived object (or the null reference) back into an instance of its class.
ArchivablePtr decodeObject(const json& value, std::string* reason) {
    // A null reference is valid and leaves `reason` empty, so callers must look at `reason` to
    // tell it from a failure.
    if (value.is_null()) return nullptr;
    // Each key is tested before it is indexed, since indexing a constant JSON object with an
    // absent key is undefined.
    if (!value.is_object() || !value.contains(kClassKey) || !value[kClassKey].is_string() ||
        !value.contains(kValuesKey) || !value[kValuesKey].is_object()) {
        damage(reason, "an object value is malformed");
        return nullptr;
    }
    const std::string& className = value[kClassKey].get_ref<const std::string&>();
    auto factory = factoryFor(className);
    ArchivablePtr object = factory ? factory() : nullptr;
    // A class without a factory and a factory that returns null are handled alike.
    if (!object) {
        damage(reason, "unknown class " + className);
        return nullptr;
    }
    if (!Access::initObject(*object, value[kValuesKey], reason)) return nullptr;
    return object;
}

// Refuses nesting deeper than kMaxCborDepth before any document is built, so damaged
// data cannot exhaust the stack of the recursive CBOR reader or of the decoder.
struct DepthCheck {
    // Receives the parser's events and stores nothing but the nesting; a false result from a
    // handler stops the parser.
    size_t depth = 0;
    bool tooDeep = false;

    bool enter() {
        // Nesting of 192 levels passes and level 193 stops the parse. No level is entered after
        // that, so the flag stays set.
        tooDeep = ++depth > kMaxCborDepth;
        return !tooDeep;
    }
    bool leave() {
        --depth;
        return true;
    }
    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(json::number_integer_t) { return true; }
    bool number_unsigned(json::number_unsigned_t) { return true; }
    bool number_float(json::number_float_t, const std::string&) { return true; }
    bool string(std::string&) { return true; }
    bool binary(json::binary_t&) { return true; }
    bool start_object(size_t) { return enter(); }
    bool key(std::string&) { return true; }
    bool end_object() { return leave(); }
    bool start_array(size_t) { return enter(); }
    bool end_array() { return leave(); }
    // Returning false makes the parse report failure through its result instead of an exception.
    bool parse_error(size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
    }
};

// The CBOR document after the header, or null with the reason.
std::optional<json> parseDocument(const std::vector<uint8_t>& bytes, std::string* reason) {
    // The size is tested first, which keeps the comparison and the version byte below within the
    // data. Exactly 5 bytes pass here and fail later as truncated.
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMarker, sizeof kMarker) != 0) {
        *reason = "not a keyed archive";
        return std::nullopt;
    }
    if (bytes[sizeof kMarker] != kVersion) {
        *reason = "unsupported archive version " + std::to_string(bytes[sizeof kMarker]);
        return std::nullopt;
    }
    auto begin = bytes.begin() + kHeaderSize;
    try {
        DepthCheck check;
        // A first pass for depth alone. It also fails on bytes left over after the document.
        bool complete = json::sax_parse(begin, bytes.end(), &check, json::input_format_t::cbor);
        // Asked before `complete`, because stopping for depth makes the parse incomplete as well
        // and would be reported as damage.
        if (check.tooDeep) {
            *reason = "nested too deeply";
            return std::nullopt;
        }
        json document;
        // The two flags demand that all input is used and ask for a discarded value instead of an
        // exception on bad data.
        if (complete) document = json::from_cbor(begin, bytes.end(), true, false);
        if (!complete || document.is_discarded()) {
            *reason = "damaged or truncated data";
            return std::nullopt;
        }
        return document;
    } catch (const std::exception&) {
        // Declared lengths beyond what the reader can hold end up here.
        *reason = "damaged or truncated data";
        return std::nullopt;
    }
}

ArchivablePtr unarchive(const std::vector<uint8_t>& bytes, const std::string& source) {
    std::string reason;
    ArchivablePtr root;
    if (auto document = parseDocument(bytes, &reason)) {
        root = decodeObject(*document, &reason);
        // A null root is well formed, so no reason exists yet; one is given here so that it is
        // logged and refused.
        if (!root && reason.empty()) reason = "the root object is null";
    }
    // A reason from any depth rejects everything, so callers get a complete graph or null, not a
    // partly read one.
    if (!reason.empty()) {
        Log::format("Keyed archive %s cannot be read (%s); treated as absent", source.c_str(),
                    reason.c_str());
        return nullptr;
    }
    return root;
}

// A missing key and a stored null look the same to the decoders, which then return their default
// without marking damage.
const json* lookup(const DecodeContext& context, const std::string& key) {
    auto found = context.values->find(key);
    if (found == context.values->end() || found->is_null()) return nullptr;
    return &*found;
}

}  // namespace

// ---- KeyedArchiver

void KeyedArchiver::encodeInt32(int32_t value, const std::string& key) {
    (*context_.values)[key] = value;
}

void KeyedArchiver::encodeBool(bool value, const std::string& key) {
    (*context_.values)[key] = value;
}

void KeyedArchiver::encodeString(const std::string& value, const std::string& key) {
    (*context_.values)[key] = value;
}

// An empty vector is stored as an empty array and comes back as an empty vector, not as none.
void KeyedArchiver::encodeInt32Array(const std::vector<int32_t>& values, const std::string& key) {
    (*context_.values)[key] = values;
}

// The explicit binary type is needed: a plain byte vector would become an array of numbers, which
// decodeDataForKey rejects.
void KeyedArchiver::encodeData(const std::vector<uint8_t>& bytes, const std::string& key) {
    (*context_.values)[key] = json::binary(bytes);
}

// A null pointer still writes the key, with null as its value.
void KeyedArchiver::encodeObject(const Archivable* object, const std::string& key) {
    (*context_.values)[key] =
        object ? Access::encodeObject(*object, context_.depth, context_.failed) : json(nullptr);
}

// Stored as a list of pairs because map keys in this format are text and the ids are integers: id
// 7 with a null object becomes [[7, null]]. Entries keep their order, and repeated ids are not
// merged here.
void KeyedArchiver::encodeDictionary(
    const std::vector<std::pair<int32_t, const Archivable*>>& entries, const std::string& key) {
    json pairs = json::array();
    for (const auto& [id, object] : entries) {
        json encoded =
            object ? Access::encodeObject(*object, context_.depth, context_.failed) : json(nullptr);
        pairs.push_back(json::array({id, std::move(encoded)}));
    }
    (*context_.values)[key] = json{{kDictionaryKey, std::move(pairs)}};
}

void KeyedArchiver::encodeNull(const std::string& key) {
    (*context_.values)[key] = nullptr;
}

std::optional<std::vector<uint8_t>> KeyedArchiver::archivedDataWithRootObject(
    const Archivable& root) {
    bool failed = false;
    json document = Access::encodeObject(root, 0, &failed);
    // Checked once the whole graph is walked; a document with nulls in place of objects that were
    // too deep is not handed out.
    if (failed) return std::nullopt;
    std::vector<uint8_t> bytes(std::begin(kMarker), std::end(kMarker));
    bytes.push_back(kVersion);
    // Appends to the vector, so the header written above stays in front.
    json::to_cbor(document, bytes);
    return bytes;
}

bool KeyedArchiver::archiveRootObject(const Archivable& root, const std::string& path) {
    auto bytes = archivedDataWithRootObject(root);
    if (!bytes) {
        Log::format("Cannot archive %s to %s: its objects are nested too deeply",
                    root.archiveClassName().c_str(), path.c_str());
        return false;
    }
    if (!writeFileAtomically(path, *bytes)) return false;
    // Emitted only after the write has succeeded.
    EventLog::emit("file.write", {{"path", path}});
    return true;
}

// ---- KeyedUnarchiver

bool KeyedUnarchiver::containsValueForKey(const std::string& key) const {
    // True for a stored null as well, which the decode methods treat as absent.
    return context_.values->contains(key);
}

// Spoils the whole archive, not just the object being read.
void KeyedUnarchiver::markDamaged(const std::string& reason) {
    damage(context_.damage, reason);
}

// Returns 0 for an absent key, a null and a wrong value alike, but only the last marks damage. A
// caller that must tell a stored 0 from an absent key has to ask containsValueForKey.
int32_t KeyedUnarchiver::decodeInt32ForKey(const std::string& key) {
    const json* value = lookup(context_, key);
    if (!value) return 0;
    auto number = asInt32(*value);
    if (!number) markDamaged("key " + key + " is not a 32-bit integer");
    return number.value_or(0);
}

bool KeyedUnarchiver::decodeBoolForKey(const std::string& key) {
    const json* value = lookup(context_, key);
    if (!value) return false;
    // Numbers are not converted, so a stored 0 or 1 is damage.
    if (!value->is_boolean()) {
        markDamaged("key " + key + " is not a boolean");
        return false;
    }
    return value->get<bool>();
}

std::optional<std::string> KeyedUnarchiver::decodeStringForKey(const std::string& key) {
    const json* value = lookup(context_, key);
    if (!value) return std::nullopt;
    if (!value->is_string()) {
        markDamaged("key " + key + " is not a string");
        return std::nullopt;
    }
    return value->get<std::string>();
}

std::optional<std::vector<int32_t>> KeyedUnarchiver::decodeInt32ArrayForKey(
    const std::string& key) {
    const json* value = lookup(context_, key);
    if (!value) return std::nullopt;
    if (!value->is_array()) {
        markDamaged("key " + key + " is not an array");
        return std::nullopt;
    }
    std::vector<int32_t> numbers;
    numbers.reserve(value->size());
    for (const json& element : *value) {
        auto number = asInt32(element);
        // One bad element rejects the array; dropping it would shift the positions of those behind
        // it.
        if (!number) {
            markDamaged("array " + key + " holds something other than 32-bit integers");
            return std::nullopt;
        }
        numbers.push_back(*number);
    }
    return numbers;
}

std::optional<std::vector<uint8_t>> KeyedUnarchiver::decodeDataForKey(const std::string& key) {
    const json* value = lookup(context_, key);
    if (!value) return std::nullopt;
    if (!value->is_binary()) {
        markDamaged("key " + key + " is not byte data");
        return std::nullopt;
    }
    // Copied out, because the document is gone once unarchiving ends.
    return std::vector<uint8_t>(value->get_binary().begin(), value->get_binary().end());
}

ArchivablePtr KeyedUnarchiver::decodeObjectForKey(const std::string& key) {
    const json* value = lookup(context_, key);
    if (!value) return nullptr;
    return decodeObject(*value, context_.damage);
}

std::optional<std::map<int32_t, ArchivablePtr>> KeyedUnarchiver::decodeDictionaryForKey(
    const std::string& key) {
    const json* value = lookup(context_, key);
    if (!value) return std::nullopt;
    if (!value->is_object() || !value->contains(kDictionaryKey) ||
        !(*value)[kDictionaryKey].is_array()) {
        markDamaged("key " + key + " is not a dictionary");
        return std::nullopt;
    }
    std::map<int32_t, ArchivablePtr> dictionary;
    for (const json& entry : (*value)[kDictionaryKey]) {
        std::optional<int32_t> id;
        // An entry that is not a pair leaves `id` empty and shares the error path with an id
        // outside the 32-bit range.
        if (entry.is_array() && entry.size() == 2) id = asInt32(entry[0]);
        if (!id) {
            markDamaged("dictionary " + key + " has a malformed entry");
            return std::nullopt;
        }
        ArchivablePtr object = decodeObject(entry[1], context_.damage);
        // A null object is allowed in a dictionary, so the damage string has to tell it from a
        // failed one. Damage recorded earlier under another key ends the reading here too.
        if (!context_.damage->empty()) return std::nullopt;
        // For a repeated id the last entry wins.
        dictionary[*id] = std::move(object);
    }
    return dictionary;
}

void KeyedUnarchiver::registerClass(const std::string& className,
                                    std::function<ArchivablePtr()> factory) {
    auto& registry = classRegistry();
    std::lock_guard lock(registry.mutex);
    // Registering a name again replaces its factory.
    registry.factories[className] = std::move(factory);
}

ArchivablePtr KeyedUnarchiver::unarchiveObjectWithData(const std::vector<uint8_t>& bytes) {
    return unarchive(bytes, "data");
}

ArchivablePtr KeyedUnarchiver::unarchiveObjectWithFile(const std::string& path) {
    // Writes of this archive that were killed before their rename left temporary files.
    removeStaleTemporaryFiles(path);
    // A file that does not exist is an ordinary case and returns null without a log line; the read
    // below could not tell it from an unreadable one.
    if (!fileExists(path)) return nullptr;
    auto bytes = readWholeFile(path);
    // Covers a file that cannot be opened or read and one above the size limit of readWholeFile.
    if (!bytes) {
        Log::format("Keyed archive %s cannot be read (unreadable file); treated as absent",
                    path.c_str());
        return nullptr;
    }
    return unarchive(*bytes, path);
}

}  // namespace platform
