/*
 * Checks that SaveFile encrypts text under a pass phrase, stores it as one file in a folder and
 * gets it back. The fixture reads and writes the raw file beside SaveFile, which lets the tests
 * compare ciphertext and damage it on purpose. Each File() call makes a new instance, so a read
 * depends on what is on disk and not on state kept from the write.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/core/Exceptions.h"
#include "foundation/save/SaveFile.h"
#include "support/TempFolder.h"

namespace torvane {
namespace {

namespace fs = std::filesystem;

class SaveFileTest : public ::testing::Test {
protected:
    SaveFile File(const std::string& name = "0a1b2c") const { return SaveFile(name, folder.Path().string()); }

    // Uses stream buffer iterators because they don't skip whitespace bytes. A file that can't be
    // opened gives an empty vector.
    std::vector<uint8_t> RawBytes(const std::string& name = "0a1b2c") const {
        std::ifstream in(folder.Path() / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The stream closes on return, so the bytes are on file before the next read.
    void WriteRaw(const std::vector<uint8_t>& bytes, const std::string& name = "0a1b2c") const {
        std::ofstream out(folder.Path() / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    testing::TempFolder folder;
};

// Takes two digits per byte, so "653e" gives 65 3E.
std::vector<uint8_t> FromHex(const std::string& hex) {
    std::vector<uint8_t> bytes;
    for (std::size_t n = 0; n < hex.size(); n += 2) bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(n, 2), nullptr, 16)));
    return bytes;
}

// Ciphertext of "Torvane ✓ cache" under "secret", made with Python's PBKDF2 and the openssl tool.
const char* const KnownCipher = "653e803ffe215ec4fedd25ed33cbaba3135b5c96836ea5646339a08648617322";

// The text is 17 bytes in UTF-8, as the check mark takes three, and so fills two blocks. Write
// must give the same bytes for the same text and pass phrase, or the comparison fails.
TEST_F(SaveFileTest, WritesTheKnownCiphertextAndReadsItBackInAnotherInstance) {
    File().Write("secret", "Torvane ✓ cache");
    EXPECT_EQ(RawBytes(), FromHex(KnownCipher));
    EXPECT_EQ(File().Read("secret"), "Torvane ✓ cache");

    WriteRaw(FromHex(KnownCipher), "stored");
    EXPECT_EQ(File("stored").Read("secret"), "Torvane ✓ cache");
}

TEST_F(SaveFileTest, PadsToWholeBlocks) {
    struct Case {
        std::size_t length;
        std::size_t fileSize;
    };
    // Padding adds 1 to 16 bytes, so a full block of 16 grows to 32 and empty text still takes 16.
    const Case cases[] = {{0, 16}, {1, 16}, {15, 16}, {16, 32}, {17, 32}, {1000, 1008}};
    for (const auto& c : cases) {
        const std::string content(c.length, 'x');
        File().Write("pass", content);
        EXPECT_EQ(fs::file_size(folder.Path() / "0a1b2c"), c.fileSize) << c.length;
        EXPECT_EQ(File().Read("pass"), content);
    }
}

TEST_F(SaveFileTest, FailsCleanlyOnAnotherPassPhraseOrADamagedFile) {
    File().Write("right", "{\"cars\":[1,2,3]}");
    EXPECT_THROW(File().Read("wrong"), CryptographicException);
    EXPECT_THROW(File().Read(""), CryptographicException);

    // The text is 16 bytes and its file 32, so dropping one byte leaves 31.
    auto bytes = RawBytes();
    bytes.pop_back();
    WriteRaw(bytes);
    EXPECT_THROW(File().Read("right"), CryptographicException) << "not a whole block";
    WriteRaw({});
    EXPECT_THROW(File().Read("right"), CryptographicException) << "empty";
}

TEST_F(SaveFileTest, ReplacesTheWholeFileAndLeavesNothingBeside) {
    File().Write("pass", std::string(100, 'L'));
    File().Write("pass", "short");
    EXPECT_EQ(File().Read("pass"), "short");
    // A temporary file left behind by Write would make this count 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);

    // Write doesn't create a missing folder; it throws.
    const SaveFile nowhere("x", (folder.Path() / "missing").string());
    EXPECT_THROW(nowhere.Write("pass", "text"), std::system_error);
}

TEST_F(SaveFileTest, ReportsMissingFilesAndDeletes) {
    EXPECT_EQ(File().FullPath(), folder.Path().string() + "/0a1b2c");
    EXPECT_FALSE(File().Exists());
    EXPECT_THROW(File().Read("pass"), FileNotFoundException);
    EXPECT_FALSE(SaveFile("", "/nonexistent-folder").Exists());

    File().Write("pass", "x");
    EXPECT_TRUE(File().Exists());
    File().Delete();
    EXPECT_FALSE(File().Exists());
    // Deleting a file that is already gone is not an error.
    EXPECT_NO_THROW(File().Delete());
}

TEST_F(SaveFileTest, ByteOrderMarkSelectsTheEncoding) {
    struct Case {
        std::string stored;
        std::string text;
    };
    // Text comes back as UTF-8 without its mark. In the last row D83D DE00 is a surrogate pair for
    // U+1F600. Literals are split after a hex escape because "\xBFabc" would read abc as more
    // digits, and the explicit lengths keep the embedded zero bytes.
    const Case cases[] = {
        {"\xEF\xBB\xBF"
         "abc",
         "abc"},
        {std::string("\xFF\xFE"
                     "a\0\xE9\0",
                     6),
         "a\xC3\xA9"},
        {std::string("\xFE\xFF\0a\xD8\x3D\xDE\x00", 8), "a\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        File().Write("pass", c.stored);
        EXPECT_EQ(File().Read("pass"), c.text);
    }
}

}  // namespace
}  // namespace torvane
