/*
 * These tests keep the source tree's dependencies in order by reading the build file and the
 * include lines as text. DeclaredLayers turns the build file into an ordered list of libraries
 * with their links, Reach follows those links to the end, and UnlinkedIncludes compares the result
 * with the includes that SourceIncludes collects from src/. FolderCycles looks at the same
 * includes without regard to libraries. The checking functions return lists of fault texts, and
 * the first test feeds them small made-up inputs before the others apply them to the real tree.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace torvane {
namespace {

namespace fs = std::filesystem;

// The root is compiled in, so the tests find the sources from any working directory.
const fs::path SourceRoot = TORVANE_SOURCE_DIR;

// One quoted include of the code base, both ends relative to src/.
struct Include {
    std::string from;
    std::string to;
};

// race/health/E.h gives race/health, and a file directly in src/ gives an empty string. The
// generic form keeps forward slashes on every platform, as include lines have them.
std::string Folder(const std::string& file) { return fs::path(file).parent_path().generic_string(); }

// A file that cannot be opened gives empty text. For the build file this means no layers, which
// the tests catch by asking for a minimum number.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> QuotedIncludes(const fs::path& file) {
    // The pattern is anchored at the start of the line, so an include behind // is not taken, nor
    // is one in angle brackets. Spaces around the # are allowed. Conditional compilation is not
    // considered: an include inside an #if counts on every platform.
    static const std::regex includeLine(R"re(^\s*#\s*include\s+"([^"]+)")re");
    std::vector<std::string> names;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        std::smatch match;
        if (std::regex_search(line, match, includeLine)) names.push_back(match[1]);
    }
    return names;
}

// The folder must exist, or the iterator throws; TestSourcesStayWithTheTests checks that
// beforehand. Sorting makes the order of the faults independent of the file system.
std::vector<fs::path> SourcesUnder(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const auto extension = entry.path().extension();
        if (entry.is_regular_file() && (extension == ".h" || extension == ".cpp")) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// One library of src/CMakeLists.txt: its folder and the libraries of ours it links.
struct Layer {
    std::string library;
    std::string folder;
    std::vector<std::string> links;
};

// The layer libraries in the order src/CMakeLists.txt declares them, lowest first, with their
// declared links (other targets, such as the platform packages, are left out).
std::vector<Layer> DeclaredLayers(const std::string& text) {
    // The groups are the library, its folder and everything up to the first closing bracket, line
    // breaks included, so a call may span several lines but its arguments may not contain a
    // bracket.
    static const std::regex call(R"(torvane_add_library\(\s*(\w+)\s+([\w/]+)([^)]*)\))");
    // The colons belong to the word, so PkgConfig::BULLET is read as one name.
    static const std::regex word(R"([\w:]+)");
    std::vector<Layer> layers;
    for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
        Layer layer{(*it)[1], (*it)[2], {}};
        const std::string arguments = (*it)[3];
        // DEPS turns the collecting of links on and EXCLUDE turns it off, in whatever order they
        // come. For DEPS torvane_engine OpenSSL::SSL only torvane_engine is kept, because the
        // other name lacks the prefix.
        bool inDeps = false;
        for (std::sregex_iterator w(arguments.begin(), arguments.end(), word), wordEnd; w != wordEnd; ++w) {
            const std::string name = (*w)[0];
            if (name == "DEPS" || name == "EXCLUDE") {
                inDeps = name == "DEPS";
            } else if (inDeps && name.starts_with("torvane_")) {
                layer.links.push_back(name);
            }
        }
        layers.push_back(std::move(layer));
    }
    return layers;
}

std::vector<Layer> DeclaredLayers() { return DeclaredLayers(Slurp(SourceRoot / "src" / "CMakeLists.txt")); }

std::vector<std::string> FoldersOf(const std::vector<Layer>& layers) {
    std::vector<std::string> folders;
    for (const auto& layer : layers) folders.push_back(layer.folder);
    return folders;
}

// Links that name a library declared later (or not at all): they would let the graph loop.
std::vector<std::string> LinksNotDeclaredBefore(const std::vector<Layer>& layers) {
    std::vector<std::string> faults;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        for (const auto& link : layers[i].links) {
            // Only the first i layers are searched, so a library that links itself is a fault as
            // well. If every link points backwards, the link graph cannot contain a loop.
            const bool before = std::any_of(layers.begin(), layers.begin() + static_cast<std::ptrdiff_t>(i),
                                            [&](const Layer& other) { return other.library == link; });
            if (!before) faults.push_back(layers[i].library + " links " + link + ", which is not declared before it");
        }
    }
    return faults;
}

// For each layer, every layer it reaches through its declared links.
std::vector<std::vector<bool>> Reach(const std::vector<Layer>& layers) {
    // Maps a library name to its index, so that links, which are names, can be followed as
    // positions.
    std::map<std::string, std::size_t> index;
    for (std::size_t i = 0; i < layers.size(); ++i) index[layers[i].library] = i;
    std::vector<std::vector<bool>> reaches(layers.size(), std::vector<bool>(layers.size(), false));
    for (std::size_t i = 0; i < layers.size(); ++i) {
        // A layer reaches itself, which is what permits includes within one library.
        reaches[i][i] = true;
        std::vector<std::size_t> stack{i};
        while (!stack.empty()) {
            const std::size_t at = stack.back();
            stack.pop_back();
            // A layer is marked before it is pushed, so it enters the stack at most once and the
            // walk ends even when links form a loop. With engine, foundation, views and race as 0
            // to 3, race goes to 1 and from there to 0, and never reaches 2.
            for (const auto& link : layers[at].links) {
                const auto found = index.find(link);
                // A link to an undeclared library is skipped here; LinksNotDeclaredBefore is the
                // one to report it.
                if (found == index.end() || reaches[i][found->second]) continue;
                reaches[i][found->second] = true;
                stack.push_back(found->second);
            }
        }
    }
    return reaches;
}

// The includes between files of src/; includes of system or generated headers are not ours.
std::vector<Include> SourceIncludes() {
    const fs::path src = SourceRoot / "src";
    std::vector<Include> includes;
    for (const auto& file : SourcesUnder(src)) {
        const std::string from = fs::relative(file, src).generic_string();
        for (const auto& name : QuotedIncludes(file)) {
            // A name counts only if it is a path from src/ to an existing file, so both ends of an
            // Include can be compared with the layer folders directly.
            if (fs::exists(src / name)) includes.push_back({from, name});
        }
    }
    return includes;
}

// The index of the deepest layer folder holding the file, or -1 when none does.
int LayerOf(const std::string& file, const std::vector<std::string>& layers) {
    int found = -1;
    std::size_t foundLength = 0;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        // The slash keeps a layer named race from claiming racing/X.h. With both platform and
        // platform/engine declared, a file in platform/engine/core belongs to the latter, since
        // its prefix is longer.
        const std::string prefix = layers[i] + "/";
        if (file.starts_with(prefix) && prefix.size() > foundLength) {
            found = static_cast<int>(i);
            foundLength = prefix.size();
        }
    }
    return found;
}

// Includes from a file of one layer into a layer its library does not link, directly or
// through the libraries it links.
std::vector<std::string> UnlinkedIncludes(const std::vector<Include>& includes, const std::vector<Layer>& layers) {
    const auto folders = FoldersOf(layers);
    const auto reaches = Reach(layers);
    std::vector<std::string> faults;
    for (const auto& include : includes) {
        const int from = LayerOf(include.from, folders);
        const int to = LayerOf(include.to, folders);
        // A source file outside every layer is a fault wherever its include points, whereas an
        // included file outside every layer is let through.
        if (from < 0) {
            faults.push_back(include.from + " lies in no layer folder");
        } else if (to >= 0 && !reaches[static_cast<std::size_t>(from)][static_cast<std::size_t>(to)]) {
            faults.push_back(include.from + " (" + layers[static_cast<std::size_t>(from)].library + ") includes " + include.to + " (" +
                             layers[static_cast<std::size_t>(to)].library + "), which it does not link");
        }
    }
    // A file in no layer yields the same text for each of its includes; sorting brings the copies
    // together so that unique can drop them.
    std::sort(faults.begin(), faults.end());
    faults.erase(std::unique(faults.begin(), faults.end()), faults.end());
    return faults;
}

// Each folder that reaches back to itself through the includes between folders, with the
// include lines that close the loop.
std::vector<std::string> FolderCycles(const std::vector<Include>& includes) {
    // From folder to folder, with one include line as evidence. try_emplace keeps the first line
    // found for a pair and ignores later ones, and includes within one folder form no edge.
    std::map<std::string, std::map<std::string, std::string>> edges;
    for (const auto& include : includes) {
        const std::string from = Folder(include.from);
        const std::string to = Folder(include.to);
        if (from != to) edges[from].try_emplace(to, include.from + " -> " + include.to);
    }
    std::vector<std::string> faults;
    for (const auto& [start, targets] : edges) {
        // Records from which folder each one was first reached. The start is deliberately not
        // entered, so it appears here only once the search has come back to it, and that is the
        // sign of a cycle.
        std::map<std::string, std::string> cameFrom;
        std::vector<std::string> queue{start};
        // A breadth-first search, so the loop found is a shortest one. The queue grows while it is
        // walked, which is why it is indexed and not iterated.
        for (std::size_t i = 0; i < queue.size() && !cameFrom.contains(start); ++i) {
            const auto found = edges.find(queue[i]);
            // A folder that includes nothing from other folders has no entry and ends its branch.
            if (found == edges.end()) continue;
            for (const auto& [next, line] : found->second) {
                if (cameFrom.try_emplace(next, queue[i]).second) queue.push_back(next);
            }
        }
        if (!cameFrom.contains(start)) continue;
        std::string path;
        std::string at = start;
        // Walks back from the start to the start, which is why the test comes last. Each line is
        // put in front, so the text reads in the direction of the includes: a to b, b to c, c to
        // a.
        do {
            const std::string previous = cameFrom.at(at);
            path = edges.at(previous).at(at) + (path.empty() ? "" : "; ") + path;
            at = previous;
        } while (at != start);
        // Every folder on a loop is a start in turn, so a loop of three folders gives three
        // faults.
        faults.push_back(start + ": " + path);
    }
    return faults;
}

std::string Listed(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += "  " + line + "\n";
    return text;
}

TEST(LayerRules, CheckerReadsTheLinkGraphAndFindsUnlinkedIncludesAndCycles) {
    // Four layers are enough for the cases: views and race both link foundation, neither links the
    // other, and race reaches engine only through foundation. The line break in the last call
    // shows that declarations may wrap.
    const auto layers = DeclaredLayers(
        "torvane_add_library(torvane_engine platform/engine DEPS PkgConfig::BULLET)\n"
        "torvane_add_library(torvane_foundation foundation DEPS torvane_engine OpenSSL::SSL)\n"
        "torvane_add_library(torvane_views views DEPS torvane_foundation)\n"
        "torvane_add_library(torvane_race race\n  DEPS torvane_foundation)\n");
    ASSERT_EQ(layers.size(), 4u);
    EXPECT_EQ(layers[3].folder, "race");
    EXPECT_EQ(layers[3].links, std::vector<std::string>{"torvane_foundation"});
    EXPECT_TRUE(LinksNotDeclaredBefore(layers).empty());
    struct Case {
        const char* name;
        std::vector<Include> includes;
        std::size_t unlinked;
        std::size_t cycles;
    };
    // The two counts are independent. Race including views is unlinked although views is declared
    // earlier, but it makes no cycle; two folders of one library that include each other break no
    // link rule and yet count as two cycles.
    const std::vector<Case> cases{
        {"down the links", {{"race/A.h", "foundation/B.h"}, {"foundation/B.h", "platform/engine/core/C.h"}}, 0, 0},
        {"through a link of a link", {{"race/A.h", "platform/engine/core/C.h"}}, 0, 0},
        {"up the layers", {{"platform/engine/core/C.h", "race/A.h"}}, 1, 0},
        {"down the order but not linked", {{"race/A.h", "views/V.h"}}, 1, 0},
        {"outside every layer", {{"tools/D.h", "race/A.h"}}, 1, 0},
        {"two folders of one layer", {{"race/A.h", "race/health/E.h"}, {"race/health/E.h", "race/F.h"}}, 0, 2},
        {"a loop of three", {{"race/a/A.h", "race/b/B.h"}, {"race/b/B.h", "race/c/C.h"}, {"race/c/C.h", "race/a/D.h"}}, 0, 3},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(UnlinkedIncludes(test.includes, layers).size(), test.unlinked) << test.name;
        EXPECT_EQ(FolderCycles(test.includes).size(), test.cycles) << test.name;
    }
    // Only the first link is a fault: torvane_b is not yet declared when torvane_a names it, while
    // the link back points to an earlier library.
    const auto forward = DeclaredLayers(
        "torvane_add_library(torvane_a a DEPS torvane_b)\n"
        "torvane_add_library(torvane_b b DEPS torvane_a)\n");
    EXPECT_EQ(LinksNotDeclaredBefore(forward).size(), 1u);
}

TEST(LayerRules, LibrariesLinkOnlyThoseDeclaredBefore) {
    const auto layers = DeclaredLayers();
    // An empty list would pass the check below, so the test first makes sure that the build file
    // could be read. The same guard stands in IncludesFollowTheDeclaredLinks.
    ASSERT_GE(layers.size(), 7u) << "src/CMakeLists.txt declares no layer libraries the test can read";
    const auto faults = LinksNotDeclaredBefore(layers);
    EXPECT_TRUE(faults.empty()) << Listed(faults);
}

TEST(LayerRules, IncludesFollowTheDeclaredLinks) {
    const auto layers = DeclaredLayers();
    ASSERT_GE(layers.size(), 7u) << "src/CMakeLists.txt declares no layer libraries the test can read";
    const auto includes = SourceIncludes();
    ASSERT_GT(includes.size(), 1000u) << "the walk of src/ found too few includes to mean anything";
    const auto faults = UnlinkedIncludes(includes, layers);
    EXPECT_TRUE(faults.empty()) << "includes of a library its folder's library does not link (src/CMakeLists.txt):\n" << Listed(faults);
}

// The dedicated server has no screen and no sound device: neither it nor anything it links
// reaches rendering, the UI drawn on it, the console window or audio.
TEST(LayerRules, ServerReachesNoRenderingNorAudio) {
    const auto layers = DeclaredLayers();
    const auto reaches = Reach(layers);
    // An unknown name gives layers.size(), one past the last index, so the result must be checked
    // before it is used to index reaches.
    const auto index = [&](std::string_view library) {
        for (std::size_t i = 0; i < layers.size(); ++i) {
            if (layers[i].library == library) return i;
        }
        return layers.size();
    };
    const std::size_t server = index("torvane_server");
    ASSERT_LT(server, layers.size()) << "src/CMakeLists.txt declares no torvane_server";
    for (const char* library : {"torvane_render", "torvane_ui", "torvane_console", "torvane_audio"}) {
        const std::size_t banned = index(library);
        // A renamed library stops the test here; without this its absence would look like a rule
        // that is kept, or index past the end.
        ASSERT_LT(banned, layers.size()) << "src/CMakeLists.txt declares no " << library;
        EXPECT_FALSE(reaches[server][banned]) << "torvane_server links " << library;
    }
    const std::size_t presentation = index("torvane_presentation");
    ASSERT_LT(presentation, layers.size());
    // The opposite check: a layer that does need sound and drawing must be seen to reach them, so
    // the rule above cannot pass merely because the links were not read.
    EXPECT_TRUE(reaches[presentation][index("torvane_audio")]) << "the race's sound players need it";
    EXPECT_TRUE(reaches[presentation][index("torvane_render")]) << "the race is drawn";
}

// This is stricter than the link rule, since it also covers folders that belong to the same
// library.
TEST(LayerRules, NoCycleBetweenFolders) {
    const auto faults = FolderCycles(SourceIncludes());
    EXPECT_TRUE(faults.empty()) << "folders that include each other:\n" << Listed(faults);
}

// Benchmarks and programs reach the test code only by linking the test-support library, and
// the game code never at all.
TEST(LayerRules, TestSourcesStayWithTheTests) {
    std::vector<std::string> faults;
    for (const char* folder : {"src", "apps", "tools", "bench", "tests", "fuzz"}) {
        // Not every folder has to exist, and the walk would throw on a missing one.
        if (!fs::exists(SourceRoot / folder)) continue;
        const bool mayUseSupport = std::string_view(folder) == "bench" || std::string_view(folder) == "tests";
        for (const auto& file : SourcesUnder(SourceRoot / folder)) {
            const std::string name = fs::relative(file, SourceRoot).generic_string();
            for (const auto& include : QuotedIncludes(file)) {
                // This rule applies to the tests too and comes first, because a path that climbs
                // to the test support with .. does not begin with support/ and would slip past the
                // second rule.
                if (include.find("..") != std::string::npos) {
                    faults.push_back(name + " climbs out of the include roots: " + include);
                } else if (!mayUseSupport && include.starts_with("support/")) {
                    faults.push_back(name + " includes test support: " + include);
                }
            }
        }
    }
    EXPECT_TRUE(faults.empty()) << Listed(faults);
}

}  // namespace
}  // namespace torvane
