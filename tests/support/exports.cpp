/*
 * Gathers two sets of symbol names that a test can compare: those a shared library defines, as nm
 * lists them, and those a header declares. The header is not parsed as C but cut at its semicolons
 * and searched with regular expressions, after code_of has removed what would confuse them.
 */
#include "tests/support/exports.h"

#include "tests/support/scratch.h"

#include <regex>
#include <sstream>

namespace vesk::test {
namespace {

// The header without its comments and preprocessor lines.
std::string code_of(const std::string& header)
{
    std::string text = read_file(header);
    // Only block comments are removed; one introduced by two slashes would stay and be searched as
    // code.
    for (std::size_t start = 0; (start = text.find("/*", start)) != std::string::npos;)
        text.erase(start, text.find("*/", start) + 2 - start);

    std::string code;
    std::istringstream lines(text);
    // Lines are joined with spaces, so that a declaration spread over several lines can be matched
    // as one statement.
    for (std::string line; std::getline(lines, line);)
        if (!line.starts_with('#'))
            code += line + ' ';
    return code;
}

} // namespace

std::set<std::string> exported_names(const std::string& library)
{
    const auto listing = run_program({"nm", "-D", "--defined-only", "--just-symbols", library});
    EXPECT_EQ(listing.exit_code, 0) << "cannot list " << library;

    std::set<std::string> names;
    std::istringstream lines(listing.output);
    for (std::string name; std::getline(lines, name);)
        if (!name.starts_with("__odr_asan")) // the address sanitizer's twin of an exported variable
            names.insert(name);
    return names;
}

std::set<std::string> declared_names(const std::string& header)
{
    const std::regex labelled(R"re(VESK_SYMBOL\("(\w+)"\))re");
    // Takes the first name directly followed by a parenthesis, passing over attributes and
    // anything that opens with "(*". From "int f(void (*g)(int))" it takes "f".
    const std::regex function(R"(\b(?!__attribute__|visibility)(\w+)\((?!\*))");

    std::set<std::string> names;
    std::istringstream statements(code_of(header));
    for (std::string statement; std::getline(statements, statement, ';');) {
        std::smatch found;
        // The label is tried first and wins over the function's own name. Only statements without
        // a label are skipped for being a typedef.
        if (std::regex_search(statement, found, labelled) ||
            (statement.find("typedef") == std::string::npos &&
             std::regex_search(statement, found, function)))
            names.insert(found[1]);
    }
    return names;
}

} // namespace vesk::test
