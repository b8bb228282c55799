/*
 * Sends object graphs through KeyedArchiver and KeyedUnarchiver and then feeds the decoder damaged
 * or mislabelled bytes. The structs write their fields under text keys and read them back by the
 * same keys, while the class name stored with an object selects the type registered in SetUp. The
 * rule under test is that an archive decodes as a whole or counts as absent: one log line for bad
 * data, none for a missing file.
 */
#include "StoreTestSupport.h"
#include "platform/store/FileAccess.h"
#include "platform/store/KeyedArchive.h"

using namespace platform;

namespace {

// A picture kept as PNG bytes, as the catalogue stores its icons.
struct Picture : Archivable {
    std::vector<uint8_t> png;
    std::string archiveClassName() const override { return "Picture"; }
    void encodeWithCoder(KeyedArchiver& coder) const override {
        coder.encodeData(png, "PNGRepresentation");
    }
    bool initWithCoder(KeyedUnarchiver& coder) override {
        // A missing key gives an empty picture, which still counts as decoded.
        png = coder.decodeDataForKey("PNGRepresentation").value_or(std::vector<uint8_t>{});
        return true;
    }
};

struct Record : Archivable {
    int32_t appId = 0;
    std::optional<std::string> url;
    std::shared_ptr<Picture> icon;
    // Read back from keys that are never written.
    int32_t missingNumber = -1;
    // These starting values differ from what an absent key reads as (0, false, no text), so the
    // test can tell that decoding assigned them.
    bool missingFlag = true;
    std::optional<std::string> missingText = "x";

    std::string archiveClassName() const override { return "Record"; }
    void encodeWithCoder(KeyedArchiver& coder) const override {
        coder.encodeInt32(appId, "appId");
        // A missing url is written as an explicit null instead of leaving the key out. Both read
        // back as no value.
        if (url)
            coder.encodeString(*url, "url");
        else
            coder.encodeNull("url");
        coder.encodeObject(icon, "icon");
    }
    bool initWithCoder(KeyedUnarchiver& coder) override {
        appId = coder.decodeInt32ForKey("appId");
        url = coder.decodeStringForKey("url");
        // An object of another class under this key does not just read as null: it makes the whole
        // archive absent.
        icon = coder.decodeObjectOfClass<Picture>("icon");
        missingNumber = coder.decodeInt32ForKey("notThere");
        missingFlag = coder.decodeBoolForKey("notThere");
        missingText = coder.decodeStringForKey("notThere");
        return true;
    }
};

struct Catalogue : Archivable {
    int32_t version = 0;
    bool flag = false;
    std::string title;
    std::vector<int32_t> order;
    std::map<int32_t, std::shared_ptr<Record>> records;
    std::shared_ptr<Picture> titlePicture;
    std::shared_ptr<Catalogue> nested;  // for deep graphs and cycles

    std::string archiveClassName() const override { return "Catalogue"; }
    void encodeWithCoder(KeyedArchiver& coder) const override {
        coder.encodeInt32(version, "version");
        coder.encodeBool(flag, "flag");
        coder.encodeString(title, "title");
        coder.encodeInt32Array(order, "order");
        coder.encodeDictionary(records, "records");
        coder.encodeObject(titlePicture, "titlePicture");
        coder.encodeObject(nested, "nested");
    }
    bool initWithCoder(KeyedUnarchiver& coder) override {
        version = coder.decodeInt32ForKey("version");
        flag = coder.decodeBoolForKey("flag");
        title = coder.decodeStringForKey("title").value_or("");
        order = coder.decodeInt32ArrayForKey("order").value_or(std::vector<int32_t>{});
        // Without a stored dictionary the map keeps its initial empty state.
        if (auto decoded = coder.decodeDictionaryOfClass<Record>("records")) records = *decoded;
        titlePicture = coder.decodeObjectOfClass<Picture>("titlePicture");
        nested = coder.decodeObjectOfClass<Catalogue>("nested");
        // Lets a test play an object that rejects its own values. One refusal, even in a nested
        // catalogue, makes the whole archive absent.
        return title != "refused";
    }
};

// Stores one chosen key of a catalogue with the wrong kind of value.
struct MislabelledCatalogue : Archivable {
    std::string wrongKey;
    // Uses the name of the real Catalogue, so the decoder builds a Catalogue from these bytes and
    // asks for each key with the proper kind.
    std::string archiveClassName() const override { return "Catalogue"; }
    void encodeWithCoder(KeyedArchiver& coder) const override {
        Picture picture;
        // Only the chosen key is written. Absent keys read as defaults without complaint, so a
        // failure can come only from the mislabelled one.
        if (wrongKey == "version") coder.encodeString("8", "version");
        if (wrongKey == "flag") coder.encodeInt32(1, "flag");
        if (wrongKey == "title") coder.encodeInt32Array({1}, "title");
        if (wrongKey == "order") coder.encodeString("1,2", "order");
        if (wrongKey == "records") coder.encodeObject(&picture, "records");
        if (wrongKey == "titlePicture") coder.encodeData({1, 2}, "titlePicture");
        // The right kind but the wrong class: an object is expected here, but a Picture and not a
        // Record.
        if (wrongKey == "titlePictureClass") {
            Record record;
            coder.encodeObject(&record, "titlePicture");
        }
        // The dictionary itself is well formed; its one value is a Picture where a Record belongs.
        if (wrongKey == "recordClass") coder.encodeDictionary({{1, &picture}}, "records");
    }
    bool initWithCoder(KeyedUnarchiver&) override { return true; }
};

// Archiving this works, but its name is never registered, so decoding finds no type to create.
struct Unregistered : Archivable {
    std::string archiveClassName() const override { return "Unregistered"; }
    void encodeWithCoder(KeyedArchiver&) const override {}
    bool initWithCoder(KeyedUnarchiver&) override { return true; }
};

// Builds a catalogue with the awkward values: both ends of the 32-bit range, text beyond ASCII, a
// null dictionary entry, a record without url and icon, an empty picture and a nested catalogue.
std::shared_ptr<Catalogue> fullCatalogue() {
    auto catalogue = std::make_shared<Catalogue>();
    // The smallest 32-bit integer, written as a subtraction because 2147483648 itself does not fit
    // an int.
    catalogue->version = -2147483647 - 1;
    catalogue->flag = true;
    catalogue->title = "Flere apps – æøå";
    catalogue->order = {7, 3, 2147483647, -5};
    auto withIcon = std::make_shared<Record>();
    withIcon->appId = 7;
    withIcon->url = "http://127.0.0.1/icon7.png";
    withIcon->icon = std::make_shared<Picture>();
    // The zero bytes, one of them last, would cut the data short if it were handled as C text.
    withIcon->icon->png = {0x89, 'P', 'N', 'G', 0, 255, 0};
    auto bare = std::make_shared<Record>();
    bare->appId = 3;
    // Key -1 holds a null pointer. The entry must come back as a null, not vanish from the map.
    catalogue->records = {{7, withIcon}, {3, bare}, {-1, nullptr}};
    catalogue->titlePicture = std::make_shared<Picture>();
    catalogue->nested = std::make_shared<Catalogue>();
    catalogue->nested->version = 9;
    return catalogue;
}

class KeyedArchiveTest : public storetest::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        // The registered name must equal what archiveClassName() returns, as that is the name
        // found in the archive.
        KeyedUnarchiver::registerClass<Catalogue>("Catalogue");
        KeyedUnarchiver::registerClass<Record>("Record");
        KeyedUnarchiver::registerClass<Picture>("Picture");
    }

    std::vector<uint8_t> archive(const Archivable& root) {
        auto bytes = KeyedArchiver::archivedDataWithRootObject(root);
        // EXPECT instead of ASSERT, because ASSERT can only be used in functions returning void.
        // On failure the caller gets empty bytes.
        EXPECT_TRUE(bytes);
        return bytes.value_or(std::vector<uint8_t>{});
    }

    // Decoding must give absent and say so once in the log.
    void expectAbsent(const std::vector<uint8_t>& bytes) {
        // Drops lines from earlier calls, so the count below covers this decode alone and the
        // helper can run in a loop.
        logLines_.clear();
        EXPECT_FALSE(KeyedUnarchiver::unarchiveObjectWithData(bytes));
        // ASSERT guards the index below. It leaves only this helper, so a caller's loop goes on to
        // its next case.
        ASSERT_EQ(logLines_.size(), 1u);
        EXPECT_NE(logLines_[0].find("treated as absent"), std::string::npos);
    }
};

}  // namespace

TEST_F(KeyedArchiveTest, EveryValueKindNestingAndNullSurviveAFileRoundTrip) {
    std::string file = path("AppInfoDictionary_eng.dat");
    ASSERT_TRUE(KeyedArchiver::archiveRootObject(*fullCatalogue(), file));
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_EQ(events_[0].type, "file.write");
    EXPECT_EQ(std::get<std::string>(*events_[0].field("path")), file);
    // The file starts with a four-letter marker and a version byte of 1.
    EXPECT_EQ(readText("AppInfoDictionary_eng.dat").substr(0, 5), std::string("JKAR\x01"));

    auto decoded =
        std::dynamic_pointer_cast<Catalogue>(KeyedUnarchiver::unarchiveObjectWithFile(file));
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(logLines_.empty());
    EXPECT_EQ(decoded->version, -2147483647 - 1);
    EXPECT_TRUE(decoded->flag);
    EXPECT_EQ(decoded->title, "Flere apps – æøå");
    EXPECT_EQ(decoded->order, (std::vector<int32_t>{7, 3, 2147483647, -5}));
    ASSERT_EQ(decoded->records.size(), 3u);
    // at() throws for a missing key, so this shows that the entry exists and holds null.
    EXPECT_FALSE(decoded->records.at(-1));

    const Record& withIcon = *decoded->records.at(7);
    EXPECT_EQ(withIcon.appId, 7);
    EXPECT_EQ(withIcon.url, "http://127.0.0.1/icon7.png");
    ASSERT_TRUE(withIcon.icon);
    EXPECT_EQ(withIcon.icon->png, (std::vector<uint8_t>{0x89, 'P', 'N', 'G', 0, 255, 0}));
    EXPECT_EQ(withIcon.missingNumber, 0);
    EXPECT_FALSE(withIcon.missingFlag);
    EXPECT_FALSE(withIcon.missingText);

    const Record& bare = *decoded->records.at(3);
    EXPECT_FALSE(bare.url);  // stored as the null reference
    EXPECT_FALSE(bare.icon);

    ASSERT_TRUE(decoded->titlePicture);
    EXPECT_TRUE(decoded->titlePicture->png.empty());
    ASSERT_TRUE(decoded->nested);
    EXPECT_EQ(decoded->nested->version, 9);
    EXPECT_FALSE(decoded->nested->nested);
}

TEST_F(KeyedArchiveTest, MissingFileIsAbsentWithoutALogLine) {
    EXPECT_FALSE(KeyedUnarchiver::unarchiveObjectWithFile(path("AppInfoDictionary_dan.dat")));
    EXPECT_TRUE(logLines_.empty());
}

TEST_F(KeyedArchiveTest, TemporaryFilesOfInterruptedWritesAreRemovedWhenTheArchiveLoads) {
    const std::string file = path("AppInfoDictionary_eng.dat");
    ASSERT_TRUE(KeyedArchiver::archiveRootObject(*fullCatalogue(), file));
    // While this is on, a write stops just before its rename, so it fails and leaves its temporary
    // file behind.
    setAtomicWritesStopBeforeRenameForTesting(true);
    EXPECT_FALSE(KeyedArchiver::archiveRootObject(*fullCatalogue(), file));
    EXPECT_FALSE(KeyedArchiver::archiveRootObject(*fullCatalogue(), file));
    setAtomicWritesStopBeforeRenameForTesting(false);
    writeText("AppInfoDictionary_dan.dat.tmp-abcdef", "another language's write");
    // One finished archive, two leftovers from the stopped writes and the file of the other
    // language.
    ASSERT_EQ(folderEntries().size(), 4u);

    EXPECT_TRUE(KeyedUnarchiver::unarchiveObjectWithFile(file));
    // Loading clears only the leftovers of the archive being loaded. The temporary file belonging
    // to another archive stays.
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"AppInfoDictionary_dan.dat.tmp-abcdef",
                                                         "AppInfoDictionary_eng.dat"}));
}

TEST_F(KeyedArchiveTest, TruncatedAtAnyLengthIsAbsent) {
    std::vector<uint8_t> bytes = archive(*fullCatalogue());
    // The uncut bytes must decode first; otherwise the failures below would prove nothing about
    // truncation.
    ASSERT_TRUE(KeyedUnarchiver::unarchiveObjectWithData(bytes));
    for (size_t length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        expectAbsent(std::vector<uint8_t>(bytes.begin(), bytes.begin() + length));
    }
}

TEST_F(KeyedArchiveTest, GarbageAndOtherFormatsAreAbsent) {
    std::vector<uint8_t> good = archive(*fullCatalogue());
    std::vector<uint8_t> wrongMarker = good;
    wrongMarker[0] = 'X';
    std::vector<uint8_t> wrongVersion = good;
    // Index 4 is the version byte, right after the four marker letters.
    wrongVersion[4] = 2;
    std::vector<uint8_t> trailingBytes = good;
    trailingBytes.push_back(0);
    std::vector<uint8_t> cborText = {'J', 'K', 'A', 'R', 1, 0x63, 'a', 'b', 'c'};
    // Announces a huge length with no content behind it. The decoder has to refuse it without
    // trying to reserve that much.
    std::vector<uint8_t> hugeLength = {'J',  'K',  'A',  'R',  1,    0x9b, 0xff,
                                       0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
    std::vector<uint8_t> garbage(good.size());
    // A fixed seed gives the same garbage in each run. The top byte is taken because the low bits
    // of such a generator repeat after short periods.
    uint32_t x = 12345;
    for (auto& byte : garbage)
        byte = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 24);
    std::vector<uint8_t> garbageAfterHeader = garbage;
    // With the valid five-byte header in front, decoding gets past the header check and meets the
    // garbage itself.
    std::copy(good.begin(), good.begin() + 5, garbageAfterHeader.begin());
    std::vector<uint8_t> plainJson = {'{', '}'};

    for (const auto* bytes : {&wrongMarker, &wrongVersion, &trailingBytes, &cborText, &hugeLength,
                              &garbage, &garbageAfterHeader, &plainJson})
        expectAbsent(*bytes);
}

TEST_F(KeyedArchiveTest, DeeplyNestedDataIsAbsentNotAStackOverflow) {
    // The header, then arrays of one element nested 200000 deep around a null.
    std::vector<uint8_t> bytes(200006, 0x81);
    const uint8_t header[] = {'J', 'K', 'A', 'R', 1};
    std::copy(std::begin(header), std::end(header), bytes.begin());
    // The innermost value. The sizes add up as 5 header bytes + 200000 arrays + this byte =
    // 200006.
    bytes.back() = 0xf6;
    expectAbsent(bytes);
}

TEST_F(KeyedArchiveTest, ValueOfTheWrongKindOrClassMakesTheArchiveAbsent) {
    for (std::string key : {"version", "flag", "title", "order", "records", "titlePicture",
                            "titlePictureClass", "recordClass"}) {
        SCOPED_TRACE(key);
        MislabelledCatalogue wrong;
        wrong.wrongKey = key;
        expectAbsent(archive(wrong));
    }
}

TEST_F(KeyedArchiveTest, UnknownClassOrRefusedValuesMakeTheArchiveAbsent) {
    expectAbsent(archive(Unregistered{}));
    auto catalogue = fullCatalogue();
    catalogue->nested->title = "refused";
    expectAbsent(archive(*catalogue));
    EXPECT_NE(logLines_[0].find("Catalogue"), std::string::npos);
}

TEST_F(KeyedArchiveTest, CycleIsRefusedAndNothingIsWritten) {
    auto looped = std::make_shared<Catalogue>();
    looped->nested = looped;
    EXPECT_FALSE(KeyedArchiver::archivedDataWithRootObject(*looped));
    EXPECT_FALSE(KeyedArchiver::archiveRootObject(*looped, path("loop.dat")));
    EXPECT_FALSE(fileExists(path("loop.dat")));
    // One line in total for the two refused calls.
    EXPECT_EQ(logLines_.size(), 1u);
    EXPECT_TRUE(events_.empty());
    looped->nested = nullptr;  // break the cycle so the test does not leak it

    // A legitimately deep chain still archives.
    auto chain = std::make_shared<Catalogue>();
    // Twenty wraps around the first catalogue make 21 levels, so a limit on nesting has to lie
    // above that.
    for (int i = 0; i < 20; ++i) {
        auto outer = std::make_shared<Catalogue>();
        outer->nested = chain;
        chain = outer;
    }
    EXPECT_TRUE(KeyedUnarchiver::unarchiveObjectWithData(archive(*chain)));
}
