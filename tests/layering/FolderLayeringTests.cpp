// The include graph of the source tree against the layering the README writes down: the game
// folders use engine/ and, among themselves, only the calls listed under "Calls between game
// folders"; engine/ uses nothing above it; no game folder reaches up into content/ or app/. A
// failure names the file, the line and the include that break it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kRoot{KV_SOURCE_DIR};

// Top-level folders that are not game folders; every other top-level folder with a CMake list
// holds game components.
const std::set<std::string> kNotGame{"app", "bench", "build", "cmake", "content", "docs", "engine",
                                     "fuzz", "scripts", "server", "tests"};

// The table of shared names: below every folder, so using it is no call between folders.
const std::string kSharedNames = "battle/names.h";

using Graph = std::map<std::string, std::set<std::string>>;

std::set<std::string> gameFolders() {
    std::set<std::string> out;
    for (const fs::directory_entry& e : fs::directory_iterator(kRoot)) {
        const std::string name = e.path().filename().string();
        if (e.is_directory() && !kNotGame.count(name) && name[0] != '.' && fs::exists(e.path() / "CMakeLists.txt"))
            out.insert(name);
    }
    return out;
}

std::vector<std::string> tickedFolders(const std::string& cell) {
    static const std::regex folder("`([a-z_]+)/`");
    std::vector<std::string> out;
    for (std::sregex_iterator it(cell.begin(), cell.end(), folder), end; it != end; ++it) out.push_back((*it)[1]);
    return out;
}

// The table under "### Calls between game folders": from-folders in the first column, the
// folders they may use in the second.
Graph readmeLayering() {
    std::ifstream in(kRoot / "README.md");
    Graph allowed;
    bool inSection = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("#", 0) == 0) {
            inSection = line == "### Calls between game folders";
            continue;
        }
        if (!inSection || line.rfind("|", 0) != 0) continue;
        std::vector<std::string> cells;
        std::size_t at = 1;
        for (std::size_t bar; (bar = line.find('|', at)) != std::string::npos; at = bar + 1)
            cells.push_back(line.substr(at, bar - at));
        if (cells.size() < 2) continue;
        for (const std::string& from : tickedFolders(cells[0]))
            for (const std::string& to : tickedFolders(cells[1])) allowed[from].insert(to);
    }
    return allowed;
}

struct Include {
    std::string file; // relative to the root
    int line;
    std::string target; // as written
    std::string folder; // its first path part
};

std::vector<Include> includesUnder(const std::string& folder) {
    static const std::regex quoted(R"(^\s*#\s*include\s*"(([a-z_]+)/[^"]+)\")");
    std::vector<Include> out;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(kRoot / folder)) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        std::ifstream in(e.path());
        int n = 0;
        for (std::string line; std::getline(in, line);) {
            ++n;
            std::smatch m;
            if (std::regex_search(line, m, quoted))
                out.push_back({fs::relative(e.path(), kRoot).string(), n, m[1], m[2]});
        }
    }
    return out;
}

std::string where(const Include& inc) {
    return inc.file + ":" + std::to_string(inc.line) + " includes \"" + inc.target + "\"";
}

// A cycle in `g` as "a/ -> b/ -> a/", or "" when there is none.
std::string findCycle(const Graph& g) {
    std::map<std::string, int> state; // 1 on the path, 2 done
    std::vector<std::string> path;
    std::string found;
    std::function<bool(const std::string&)> visit = [&](const std::string& n) {
        state[n] = 1;
        path.push_back(n);
        if (auto it = g.find(n); it != g.end())
            for (const std::string& next : it->second) {
                if (state[next] == 1) {
                    auto from = std::find(path.begin(), path.end(), next);
                    for (; from != path.end(); ++from) found += *from + "/ -> ";
                    found += next + "/";
                    return true;
                }
                if (state[next] == 0 && visit(next)) return true;
            }
        path.pop_back();
        state[n] = 2;
        return false;
    };
    for (const auto& [n, _] : g)
        if (state[n] == 0 && visit(n)) return found;
    return "";
}

} // namespace

TEST(FolderLayering, TheReadmeTableNamesGameFoldersAndRunsOneWay) {
    const std::set<std::string> game = gameFolders();
    const Graph allowed = readmeLayering();
    ASSERT_FALSE(allowed.empty()) << "README.md has no table under \"### Calls between game folders\"";
    for (const auto& [from, tos] : allowed) {
        EXPECT_TRUE(game.count(from)) << "the README's layering names " << from << "/, which is no game folder";
        for (const std::string& to : tos)
            EXPECT_TRUE(game.count(to)) << "the README's layering lets " << from << "/ use " << to << "/, which is no game folder";
    }
    const std::string cycle = findCycle(allowed);
    EXPECT_EQ(cycle, "") << "the README's layering runs in a circle: " << cycle;
}

TEST(FolderLayering, GameFoldersIncludeOnlyEngineAndTheCallsTheReadmeLists) {
    const std::set<std::string> game = gameFolders();
    const Graph allowed = readmeLayering();
    for (const std::string& folder : game) {
        const std::set<std::string>& mayUse = allowed.count(folder) ? allowed.at(folder) : std::set<std::string>{};
        for (const Include& inc : includesUnder(folder)) {
            if (inc.folder == folder || inc.folder == "engine" || inc.target == kSharedNames) continue;
            if (game.count(inc.folder)) {
                EXPECT_TRUE(mayUse.count(inc.folder))
                    << where(inc) << ": " << folder << "/ may not use " << inc.folder
                    << "/ (README.md, \"Calls between game folders\")";
            } else if (fs::is_directory(kRoot / inc.folder)) {
                ADD_FAILURE() << where(inc) << ": a game folder reaches up into " << inc.folder << "/";
            }
        }
    }
}

TEST(FolderLayering, TheSharedNamesIncludeNothingOfTheGame) {
    for (const Include& inc : includesUnder("battle"))
        if (inc.file == kSharedNames) ADD_FAILURE() << where(inc) << ": the shared names stay below every folder";
}

TEST(FolderLayering, EngineUsesNothingAboveIt) {
    for (const Include& inc : includesUnder("engine"))
        EXPECT_TRUE(inc.folder == "engine" || !fs::is_directory(kRoot / inc.folder))
            << where(inc) << ": engine/ may not use " << inc.folder << "/";
}

TEST(FolderLayering, ContentUsesNoProgram) {
    for (const Include& inc : includesUnder("content"))
        EXPECT_TRUE(inc.folder != "app" && inc.folder != "server" && inc.folder != "tests")
            << where(inc) << ": content/ may not use " << inc.folder << "/";
}
