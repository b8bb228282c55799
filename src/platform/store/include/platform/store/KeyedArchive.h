#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class KeyedArchiver;
class KeyedUnarchiver;

namespace archive_detail {
struct EncodeContext;
struct DecodeContext;
struct Access;
}  // namespace archive_detail

// An object that can be written to and read from a keyed archive. Decoding makes a fresh
// instance through the class registry (by archiveClassName) and calls initWithCoder on it.
class Archivable {
public:
    virtual ~Archivable() = default;
    // The name the class is registered under; stored with every archived instance.
    virtual std::string archiveClassName() const = 0;
    virtual void encodeWithCoder(KeyedArchiver& coder) const = 0;
    // False when the values make no sense to the class: the whole archive then reads as
    // absent, as for a damaged file.
    virtual bool initWithCoder(KeyedUnarchiver& coder) = 0;
};

using ArchivablePtr = std::shared_ptr<Archivable>;

// Writes an object graph (a tree: an object archived twice is stored twice) as a binary
// keyed archive: a format marker and version, then CBOR.
class KeyedArchiver {
public:
    void encodeInt32(int32_t value, const std::string& key);
    void encodeBool(bool value, const std::string& key);
    void encodeString(const std::string& value, const std::string& key);
    void encodeInt32Array(const std::vector<int32_t>& values, const std::string& key);
    void encodeData(const std::vector<uint8_t>& bytes, const std::string& key);
    // A nested object; null stores the archive's null reference.
    void encodeObject(const Archivable* object, const std::string& key);
    template <class T>
    void encodeObject(const std::shared_ptr<T>& object, const std::string& key) {
        encodeObject(static_cast<const Archivable*>(object.get()), key);
    }
    void encodeDictionary(const std::vector<std::pair<int32_t, const Archivable*>>& entries,
                          const std::string& key);
    template <class T>
    void encodeDictionary(const std::map<int32_t, std::shared_ptr<T>>& dictionary,
                          const std::string& key) {
        std::vector<std::pair<int32_t, const Archivable*>> entries;
        entries.reserve(dictionary.size());
        for (const auto& [id, object] : dictionary)
            entries.emplace_back(id, static_cast<const Archivable*>(object.get()));
        encodeDictionary(entries, key);
    }
    // The null reference, for a value that is absent.
    void encodeNull(const std::string& key);

    // The archive bytes; null when the graph cannot be archived (nested too deeply, as a
    // cycle would be).
    static std::optional<std::vector<uint8_t>> archivedDataWithRootObject(const Archivable& root);
    // Writes the archive atomically and emits a "file.write" event {path}; false (logged) on
    // failure.
    static bool archiveRootObject(const Archivable& root, const std::string& path);

private:
    friend struct archive_detail::Access;
    explicit KeyedArchiver(archive_detail::EncodeContext& context) : context_(context) {}
    archive_detail::EncodeContext& context_;
};

// Reads a keyed archive. Every read checks the stored kind: a value of another kind than
// asked for marks the archive as damaged, and the whole archive then decodes as absent. A key
// that is not there reads as 0, false or absent (null / nullopt), as does a null reference.
class KeyedUnarchiver {
public:
    bool containsValueForKey(const std::string& key) const;
    int32_t decodeInt32ForKey(const std::string& key);
    bool decodeBoolForKey(const std::string& key);
    std::optional<std::string> decodeStringForKey(const std::string& key);
    std::optional<std::vector<int32_t>> decodeInt32ArrayForKey(const std::string& key);
    std::optional<std::vector<uint8_t>> decodeDataForKey(const std::string& key);
    ArchivablePtr decodeObjectForKey(const std::string& key);
    std::optional<std::map<int32_t, ArchivablePtr>> decodeDictionaryForKey(const std::string& key);

    // As above, and an object of any other class counts as damage.
    template <class T>
    std::shared_ptr<T> decodeObjectOfClass(const std::string& key) {
        ArchivablePtr object = decodeObjectForKey(key);
        auto typed = std::dynamic_pointer_cast<T>(object);
        if (object && !typed) markDamaged("unexpected class for key " + key);
        return typed;
    }
    template <class T>
    std::optional<std::map<int32_t, std::shared_ptr<T>>> decodeDictionaryOfClass(
        const std::string& key) {
        auto dictionary = decodeDictionaryForKey(key);
        if (!dictionary) return std::nullopt;
        std::map<int32_t, std::shared_ptr<T>> typed;
        for (auto& [id, object] : *dictionary) {
            auto cast = std::dynamic_pointer_cast<T>(object);
            if (object && !cast) {
                markDamaged("unexpected class in dictionary " + key);
                return std::nullopt;
            }
            typed.emplace(id, std::move(cast));
        }
        return typed;
    }

    // Makes the class decodable by its archive class name. Registering a name again
    // replaces its factory. Thread-safe.
    static void registerClass(const std::string& className, std::function<ArchivablePtr()> factory);
    template <class T>
    static void registerClass(const std::string& className) {
        registerClass(className, [] { return std::make_shared<T>(); });
    }

    // The root object; null (with a log line naming the reason) for bytes that are not a
    // complete archive of known classes.
    static ArchivablePtr unarchiveObjectWithData(const std::vector<uint8_t>& bytes);
    // As above for a file; a missing file is simply absent and logs nothing. Temporary
    // files that killed writes of the file left beside it are removed first.
    static ArchivablePtr unarchiveObjectWithFile(const std::string& path);

    // Records damage found by a class's own checks (the archive then reads as absent).
    void markDamaged(const std::string& reason);

private:
    friend struct archive_detail::Access;
    explicit KeyedUnarchiver(archive_detail::DecodeContext& context) : context_(context) {}
    archive_detail::DecodeContext& context_;
};

}  // namespace platform
