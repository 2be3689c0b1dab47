/*
 * Makes input texts by gathering whole lines from the system's headers or repeating one line, and
 * derives edited versions from them. Everything works line by line and without randomness, so a
 * process that repeats a call on the same text gets the same result, and a later step can rebuild
 * what it expects. The file helpers throw when a file is missing or cannot be written.
 */
#include "bench/texts.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <vector>

namespace vesk::bench {
namespace {

namespace fs = std::filesystem;

std::string_view take_line(std::string_view& text)
{
    // Without a newline, find gives npos and the minimum picks the last character, so the rest is
    // taken whole: "ab\ncd" yields "ab\n", then "cd".
    const std::string_view line = text.substr(0, std::min(text.find('\n'), text.size() - 1) + 1);
    text.remove_prefix(line.size());
    return line;
}

// The C++ library's come first.
std::vector<fs::path> header_files()
{
    // Directory iteration has no fixed order, so the set sorts the paths. False sorts before true,
    // hence the negated test.
    std::set<std::pair<bool, fs::path>> sorted;
    for (const auto& entry : fs::recursive_directory_iterator("/usr/include"))
        if (entry.is_regular_file())
            sorted.emplace(!entry.path().native().starts_with("/usr/include/c++"), entry.path());
    std::vector<fs::path> paths;
    for (const auto& each : sorted)
        paths.push_back(each.second);
    return paths;
}

std::string with_new_lines(std::string_view text, std::size_t count,
                           std::initializer_list<int> sides, bool keep_old)
{
    const std::size_t stride = std::count(text.begin(), text.end(), '\n') / count;
    std::string result;
    for (std::size_t number = 0; !text.empty(); ++number) {
        const std::string_view line = take_line(text);
        const bool is_edited = std::any_of(sides.begin(), sides.end(), [&](int side) {
            return number % stride == stride * (2 * side + 1) / 4;
        });
        if (is_edited)
            result +=
                "// edit " + std::to_string(number) + "\nint edit" + std::to_string(number) + ";\n";
        if (!is_edited || keep_old)
            result += line;
    }
    return result;
}

} // namespace

std::string source_text(std::size_t bytes)
{
    const std::vector<fs::path> headers = header_files();
    std::string text;
    for (std::size_t next = 0; text.size() < bytes; ++next) {
        const std::string header = read_text(headers.at(next % headers.size()));
        for (std::string_view rest = header; !rest.empty() && text.size() < bytes;)
            if (const auto line = take_line(rest);
                line.ends_with('\n') && line.find_first_of("$\r") == line.npos)
                text += line;
    }
    return text;
}

std::string repeated_text(std::size_t bytes)
{
    std::string text;
    while (text.size() < bytes)
        text += "    the same line, once more;\n";
    return text;
}

std::string edited(std::string_view text, std::size_t count)
{
    return with_new_lines(text, count, {0}, false);
}

std::string extended(std::string_view text, std::size_t count, std::initializer_list<int> sides)
{
    return with_new_lines(text, count, sides, true);
}

void revise(std::string& text, std::size_t number)
{
    constexpr std::size_t scattering_prime = 7919;
    // For a position within the first line, rfind gives npos, and adding 1 wraps it to 0. Taking
    // the remainder by the size less one keeps the position before the final newline, so the find
    // below has one to stop at.
    const std::size_t start = text.rfind('\n', number * scattering_prime % (text.size() - 1)) + 1;
    text.replace(start, text.find('\n', start) - start, "// revision " + std::to_string(number));
}

std::string read_text(const fs::path& path)
{
    std::string text(fs::file_size(path), '\0');
    std::ifstream(path).read(text.data(), std::ssize(text));
    return text;
}

void write_text(const fs::path& path, std::string_view text)
{
    // A check-out may leave a read-only file, which could not be opened for writing; a new one
    // takes its place.
    fs::remove(path);
    if (!std::ofstream(path).write(text.data(), std::ssize(text)).flush())
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace vesk::bench
