/*
 * Checks that an access token saved to a folder can be read back, lies there in no readable form,
 * and counts as absent when its file is missing, damaged or cleared.
 */
#include "metagame/profile/AccessTokenKeychain.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace torvane {
namespace {

TEST(AccessTokenKeychainTest, TheTokenIsKeptEncryptedAndADamagedFileIsNoToken) {
    testing::TempFolder folder;
    AccessTokenKeychain keychain(folder.Path());
    EXPECT_EQ(keychain.GetKeychain(), std::nullopt);

    const UniqueId token = UniqueId::Parse("6f3c2a10-52b1-4c1e-9a55-3f2d7c1b9e01");
    ASSERT_TRUE(keychain.SaveKeychain(token));
    EXPECT_EQ(keychain.GetKeychain(), token);
    std::ifstream stream(folder.Path() / AccessTokenKeychain::FileName, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find(token.ToString()), std::string::npos);
    EXPECT_EQ(bytes.size() % 16, 0u);

    // The text is exactly 16 characters long, so it passes the multiple-of-16 length seen above
    // and has to be refused for its content. The temporary stream closes at the end of the
    // statement, before the keychain reads.
    std::ofstream(folder.Path() / AccessTokenKeychain::FileName, std::ios::binary | std::ios::trunc) << "not a ciphertext";
    testing::LogCapture log;
    EXPECT_EQ(keychain.GetKeychain(), std::nullopt);
    EXPECT_TRUE(log.Contains("cannot be read"));
    keychain.Clear();
    EXPECT_EQ(keychain.GetKeychain(), std::nullopt);
}

}  // namespace
}  // namespace torvane
