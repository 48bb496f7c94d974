#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace torvane {

// The distinct keys of one save document in order of first appearance. Writing, a repeated key
// becomes a back-reference "$" + its index; reading, a back-reference turns into its key again.
// One store serves a whole document and all its nested objects.
class KeyStore {
public:
    static constexpr int MaxNestingDepth = 256;

    // Writing: a new key is remembered and returned as it is; a known one as "$" + its index.
    std::string Add(const std::string& key);
    // Reading: "$" + a decimal int32 other than -1 is a back-reference (std::out_of_range when
    // there is no such key); any other key is remembered and returned as it is.
    std::string Get(const std::string& key);

    // Reading nests one object or array deeper; past MaxNestingDepth the data is a FormatException.
    void EnterNested();
    void LeaveNested() { --_depth; }

private:
    void Remember(const std::string& key);

    std::vector<std::string> _keys;
    std::unordered_map<std::string, int> _indexOf;
    int _depth = 0;
};

}  // namespace torvane
