/*
 * Checks the binary form of SaveDocument in both directions. Round trips parse bytes with
 * FromRawBytes, look into the tree with Only and a dynamic_cast, and compare the output of
 * ToRawBytes with the bytes expected. A document is a 32-bit version, a 32-bit entry count and the
 * entries, each a key, a type byte and a value. KeyStore replaces a key seen before by its index.
 * Failures are told apart by exception: FormatException for bad structure, EndOfStreamException
 * for too few bytes, std::out_of_range for an unknown key index.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "foundation/core/Exceptions.h"
#include "foundation/save/SaveDocument.h"

namespace torvane {
namespace {

using Bytes = std::vector<uint8_t>;

// Lays out a document's binary form by hand, field by field.
class Form {
public:
    Form& Int(int32_t value) {
        return Do([&] { _writer.Write(value); });
    }
    // The length goes in front of the characters, so "k" becomes 01 6B and "$0" becomes 02 24 30.
    Form& Text(const std::string& value) {
        return Do([&] { _writer.Write(std::string_view(value)); });
    }
    Form& Type(SaveValueType type) { return Byte(static_cast<uint8_t>(type)); }
    Form& Byte(uint8_t value) {
        return Do([&] { _writer.WriteByte(value); });
    }
    Form& Number(double value) {
        return Do([&] { _writer.WriteDouble(value); });
    }
    // Returns the bytes by value, so they outlive the temporary Form that starts a chain.
    Bytes Get() const { return _writer.ToArray(); }

private:
    // Runs one write and returns the form itself, which is what lets the calls be chained.
    template <typename F>
    Form& Do(F write) {
        write();
        return *this;
    }
    ByteWriter _writer;
};

// Walks the entries in order and throws when the key is absent, so a test fails with the key's
// name. The reference points to a value reached through the object, so the document must outlive
// it.
const SaveValue& Only(const SaveObject& object, const std::string& key) {
    for (const auto& [name, value] : object) {
        if (name == key) return *value;
    }
    throw std::runtime_error("no key " + key);
}

TEST(SaveDocument, LaysOutOneNumberInNineteenBytes) {
    // The version takes 4 bytes, the count 4, the key "k" 2, the type 1 and the double 1.0 takes
    // 8, which makes 19. The bytes are literal, so a change in ByteWriter can't alter both sides
    // of the comparison at once.
    const Bytes bytes = {0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x6B, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F};
    const SaveDocument document = SaveDocument::FromRawBytes(bytes);
    EXPECT_EQ(document.Version, 0);
    ASSERT_EQ(document.Root.Count(), 1u);
    // Casting to a reference throws std::bad_cast on a mismatch, so the cast also checks the kind
    // of value.
    const auto& number = dynamic_cast<const SaveNumber&>(Only(document.Root, "k"));
    EXPECT_EQ(number.Value, 1.0);
    EXPECT_EQ(document.ToRawBytes(), bytes);
}

TEST(SaveDocument, WritesARepeatedKeyAsABackReference) {
    // The inner object reuses "k", which has index 0 because the outer object used it first.
    // Indices run through nested objects and don't restart in each one.
    const Bytes bytes =
        Form().Int(0).Int(1).Text("k").Type(SaveValueType::Object).Int(1).Text("$0").Type(SaveValueType::Bool).Byte(1).Get();
    // The inner key starts at offset 15: version 4, count 4, "k" 2, type 1 and inner count 4.
    EXPECT_EQ(Bytes(bytes.begin() + 15, bytes.begin() + 18), (Bytes{0x02, 0x24, 0x30}));
    const SaveDocument document = SaveDocument::FromRawBytes(bytes);
    const auto& inner = dynamic_cast<const SaveObject&>(Only(document.Root, "k"));
    EXPECT_TRUE(dynamic_cast<const SaveBool&>(Only(inner, "k")).Value);
    EXPECT_EQ(document.ToRawBytes(), bytes);
}

TEST(SaveDocument, RoundTripsEveryValueType) {
    // Keys are numbered by first appearance: name 0, speed 1, on 2, off 3, list 4. Array elements
    // have a type and a value but no key.
    const Bytes bytes = Form()
                            .Int(7)
                            .Int(5)
                            .Text("name")
                            .Type(SaveValueType::String)
                            .Text("Rüdiger ✓")
                            .Text("speed")
                            .Type(SaveValueType::Number)
                            .Number(-2.5)
                            .Text("on")
                            .Type(SaveValueType::Bool)
                            .Byte(1)
                            .Text("off")
                            .Type(SaveValueType::Bool)
                            .Byte(0)
                            .Text("list")
                            .Type(SaveValueType::Array)
                            .Int(5)
                            .Type(SaveValueType::String)
                            .Text("")
                            .Type(SaveValueType::Number)
                            .Number(std::numeric_limits<double>::infinity())
                            .Type(SaveValueType::Array)
                            .Int(0)
                            .Type(SaveValueType::Object)
                            .Int(2)
                            .Text("$0")
                            .Type(SaveValueType::Number)
                            .Number(3)
                            .Text("$-1")
                            .Type(SaveValueType::Object)
                            .Int(0)
                            .Type(SaveValueType::Bool)
                            .Byte(0)
                            .Get();
    const SaveDocument document = SaveDocument::FromRawBytes(bytes);
    EXPECT_EQ(document.Version, 7);
    EXPECT_EQ(dynamic_cast<const SaveString&>(Only(document.Root, "name")).Value, "Rüdiger ✓");
    EXPECT_EQ(dynamic_cast<const SaveNumber&>(Only(document.Root, "speed")).Value, -2.5);
    EXPECT_FALSE(dynamic_cast<const SaveBool&>(Only(document.Root, "off")).Value);

    const auto& list = dynamic_cast<const SaveArray&>(Only(document.Root, "list"));
    std::vector<SaveValueType> types;
    for (const auto& value : list) types.push_back(value->GetSaveValueType());
    EXPECT_EQ(types, (std::vector<SaveValueType>{SaveValueType::String, SaveValueType::Number, SaveValueType::Array, SaveValueType::Object,
                                                 SaveValueType::Bool}));
    // The iterator yields a pointer to the value, hence the double dereference. Index 3 is the
    // object in the list.
    const auto& nested = dynamic_cast<const SaveObject&>(**(list.begin() + 3));
    EXPECT_EQ(dynamic_cast<const SaveNumber&>(Only(nested, "name")).Value, 3) << "$0 refers back to the first key";
    EXPECT_NO_THROW(Only(nested, "$-1")) << "-1 is no back-reference";

    EXPECT_EQ(document.ToRawBytes(), bytes);
    // The asset must hold the same bytes that the document writes, and the document it gives back
    // must write them again.
    SaveDocumentAsset asset;
    asset.SetDocument(document);
    EXPECT_EQ(asset.Data(), bytes);
    EXPECT_EQ(asset.Document().ToRawBytes(), bytes);
}

TEST(SaveDocument, NormalisesWhatItReadsLeniently) {
    // Key "a" is spelled out twice instead of being "$0" the second time, and the bool is stored
    // as 7. Reading accepts both, but writing doesn't reproduce them.
    const Bytes bytes = Form()
                            .Int(0)
                            .Int(3)
                            .Text("a")
                            .Type(SaveValueType::Number)
                            .Number(1)
                            .Text("b")
                            .Type(SaveValueType::Bool)
                            .Byte(7)
                            .Text("a")
                            .Type(SaveValueType::Number)
                            .Number(2)
                            .Get();
    const SaveDocument document = SaveDocument::FromRawBytes(bytes);
    ASSERT_EQ(document.Root.Count(), 2u);
    EXPECT_EQ(document.Root.begin()->first, "a") << "a repeated key keeps its place";
    EXPECT_EQ(dynamic_cast<const SaveNumber&>(Only(document.Root, "a")).Value, 2) << "and the last value";
    EXPECT_TRUE(dynamic_cast<const SaveBool&>(Only(document.Root, "b")).Value);

    // The count drops from 3 to 2 because the repeated key is merged, and the bool 7 is written as
    // 1.
    const Bytes written =
        Form().Int(0).Int(2).Text("a").Type(SaveValueType::Number).Number(2).Text("b").Type(SaveValueType::Bool).Byte(1).Get();
    EXPECT_EQ(document.ToRawBytes(), written);

    // Empty input is accepted as an empty document, which is then written as version 0 and count
    // 0, four bytes each.
    const SaveDocument empty = SaveDocument::FromRawBytes({});
    EXPECT_EQ(empty.Version, 0);
    EXPECT_EQ(empty.Root.Count(), 0u);
    EXPECT_EQ(empty.ToRawBytes(), (Bytes{0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(SaveDocument, RefusesMalformedDataWithAFormatError) {
    struct Case {
        const char* name;
        Bytes data;
    };
    // The rows with type 0 and type 6 still supply eight bytes of value, so running out of data
    // can't be what stops the reader.
    const Case cases[] = {
        {"type 0", Form().Int(0).Int(1).Text("k").Byte(0).Number(1).Get()},
        {"type 6", Form().Int(0).Int(1).Text("k").Byte(6).Number(1).Get()},
        {"type 255 in an array", Form().Int(0).Int(1).Text("k").Type(SaveValueType::Array).Int(1).Byte(255).Get()},
        {"negative object count", Form().Int(0).Int(-1).Get()},
        {"bad string length", Form().Int(0).Int(1).Byte(0xFF).Byte(0xFF).Byte(0xFF).Byte(0xFF).Byte(0x7F).Get()},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(SaveDocument::FromRawBytes(c.data), FormatException) << c.name;
    }

    Form deep;
    deep.Int(0).Int(1).Text("k");
    // Each level adds 5 bytes, a type and a count of 1, and the innermost array lacks its element.
    // Getting FormatException rather than EndOfStreamException shows that the depth limit is hit
    // before the data runs out.
    for (int n = 0; n < 100000; ++n) deep.Type(SaveValueType::Array).Int(1);
    EXPECT_THROW(SaveDocument::FromRawBytes(deep.Get()), FormatException) << "nesting is bounded";
}

TEST(SaveDocument, RefusesTruncatedDataAndUnknownBackReferences) {
    // These are 37 bytes, so the loop below tries prefixes of 1 to 36. Length 0 is left out
    // because empty input reads as an empty document.
    const Bytes whole = Form()
                            .Int(3)
                            .Int(2)
                            .Text("name")
                            .Type(SaveValueType::String)
                            .Text("abc")
                            .Text("list")
                            .Type(SaveValueType::Array)
                            .Int(1)
                            .Type(SaveValueType::Number)
                            .Number(4)
                            .Get();
    // Cut anywhere, even where a count promises more entries than bytes remain, it ends too early.
    for (std::size_t length = 1; length < whole.size(); ++length) {
        const Bytes prefix(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_THROW(SaveDocument::FromRawBytes(prefix), EndOfStreamException) << "cut after " << length << " bytes";
    }
    // A count larger than the bytes left is refused before anything is read or allocated for it.
    EXPECT_THROW(SaveDocument::FromRawBytes(Form().Int(0).Int(0x7FFFFFFF).Text("k").Type(SaveValueType::Bool).Byte(1).Get()),
                 EndOfStreamException);
    // The array promises 100 elements, yet no byte follows its count.
    EXPECT_THROW(SaveDocument::FromRawBytes(Form().Int(0).Int(1).Text("k").Type(SaveValueType::Array).Int(100).Get()),
                 EndOfStreamException);

    // No key has been read when "$1" is met, so there is nothing at index 1. The rest of the entry
    // is well formed.
    const Bytes backReference = Form().Int(0).Int(1).Text("$1").Type(SaveValueType::Bool).Byte(1).Get();
    EXPECT_THROW(SaveDocument::FromRawBytes(backReference), std::out_of_range);
}

TEST(KeyStore, RefersBackToKeysSeenBefore) {
    // Add returns a new key unchanged and gives it the next index; a key it already holds comes
    // back as "$" and that index.
    KeyStore writing;
    EXPECT_EQ(writing.Add("a"), "a");
    EXPECT_EQ(writing.Add("b"), "b");
    EXPECT_EQ(writing.Add("a"), "$0");
    EXPECT_EQ(writing.Add("b"), "$1");

    // Get takes in plain keys in the order read, so "a" is 0 and "b" is 1 as on the writing side.
    // References resolve correctly only if both sides meet the keys in the same order.
    KeyStore reading;
    reading.Get("a");
    reading.Get("b");
    struct Case {
        std::string key;
        std::string expected;
    };
    // A reference needs "$" as its first character and an integer after it; a plus sign and spaces
    // around the number are accepted. "$-1" and a number beyond 32 bits come back unchanged, like
    // ordinary keys.
    const Case cases[] = {
        {"$0", "a"},    {"$1", "b"},   {"$+1", "b"},
        {" $0", " $0"}, {"$ 0 ", "a"}, {"$-1", "$-1"},
        {"$x", "$x"},   {"$", "$"},    {"$99999999999", "$99999999999"},
    };
    for (const auto& c : cases) EXPECT_EQ(reading.Get(c.key), c.expected) << c.key;
    // Even if the unchanged rows above were stored as well, there would be at most seven keys, so
    // 12 stays out of range. Unlike -1, -2 counts as a reference and throws.
    EXPECT_THROW(reading.Get("$12"), std::out_of_range);
    EXPECT_THROW(reading.Get("$-2"), std::out_of_range);
}

TEST(SaveValue, InstantiatesTheFiveKinds) {
    for (int type = 1; type <= 5; ++type) {
        const auto value = SaveValue::Instantiate(type);
        ASSERT_NE(value, nullptr) << type;
        EXPECT_EQ(static_cast<int>(value->GetSaveValueType()), type);
    }
    // Numbers outside 1 to 5 give null rather than an exception, so a caller has to check the
    // result.
    for (int type : {0, 6, 255, -1}) EXPECT_EQ(SaveValue::Instantiate(type), nullptr) << type;
}

}  // namespace
}  // namespace torvane
