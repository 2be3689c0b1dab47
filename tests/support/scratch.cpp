#include "tests/support/scratch.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vesk::test {

namespace fs = std::filesystem;

scratch_test::scratch_test()
    : root(fs::canonical(
          platform::testing::make_unique_directory(fs::temp_directory_path() / "vesk-test-")))
{
    fs::current_path(root);
    for (const char* name :
         {"VCSCFG", "VESK_DRIVES", "VESK_DEBUG_NOPROMPT", "VESK_DEBUG_TRACE", "VESK_DEBUG_VCONFIG",
          "VESK_DEBUG_EXECS", "NLSPATH", "LOCPATH", "LANG", "LC_DEFAULT", "LC_COLLATE", "LC_CTYPE",
          "LC_MONETARY", "LC_NUMERIC", "LC_TIME", "LC_MESSAGES"})
        set_environment(name, nullptr);
    set_environment("VCSID", "ann");
    set_environment("VESK_HOME", built("lib/vesk").c_str());
}

scratch_test::~scratch_test()
{
    std::error_code ignored;
    fs::current_path(root.parent_path(), ignored);
    fs::remove_all(root, ignored);
}

std::string source(std::string_view name)
{
    return fs::path(VESK_SOURCE_DIR) / name;
}

std::string built(std::string_view name)
{
    return fs::path(VESK_BINARY_DIR) / name;
}

void write_file(const fs::path& path, std::string_view content)
{
    if (path.has_parent_path())
        fs::create_directories(path.parent_path());
    fs::remove(path);
    std::ofstream file(path, std::ios::binary);
    EXPECT_TRUE(file << content << std::flush) << "cannot write " << path;
}

std::string read_file(const fs::path& path)
{
    const std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file.is_open()) << "cannot read " << path;
    std::ostringstream content;
    content << file.rdbuf();
    return std::move(content).str();
}

bool is_writable(const fs::path& path)
{
    return (fs::status(path).permissions() & fs::perms::owner_write) != fs::perms::none;
}

bool nobody_holds(const fs::path& path)
{
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const bool alone = file >= 0 && ::flock(file, LOCK_EX | LOCK_NB) == 0;
    if (file >= 0)
        ::close(file);
    return alone;
}

std::vector<std::string> list_files(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (!entry.is_directory())
            names.push_back(entry.path().lexically_relative(folder));
    std::sort(names.begin(), names.end());
    return names;
}

std::string hex(std::string_view pairs)
{
    std::string digits(pairs);
    std::erase(digits, ' ');
    std::string bytes;
    for (std::size_t at = 0; at < digits.size(); at += 2)
        bytes.push_back(static_cast<char>(std::stoi(digits.substr(at, 2), nullptr, 16)));
    return bytes;
}

} // namespace vesk::test
