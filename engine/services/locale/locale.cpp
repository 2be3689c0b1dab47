/*
 * Sets the engine's locale category by category and answers the names in use. `nls_setlocale`
 * looks up the product's directory and hands the names to `set_categories`, which works on a copy
 * of `current`; the two character categories go through `load_characters`, the others through
 * `load_settings`. Only when all flagged categories have succeeded does the copy replace `current`
 * and its table go to `install_characters`, so a failure halfway leaves both as they were.
 */
#include "engine/services/locale/locale.h"

#include "engine/services/files/file_system.h"
#include "engine/services/files/path.h"
#include "engine/services/locale/locale_files.h"
#include "engine/services/system/environment.h"
#include "engine/services/text/text.h"
#include "platform/files.h"
#include "platform/libraries.h"

namespace vesk {
namespace {

constexpr std::string_view built_in_name = "C";

// In the order of the categories' bits.
constexpr std::array<std::string_view, 6> category_variables = {
    "LC_COLLATE", "LC_CTYPE", "LC_MONETARY", "LC_NUMERIC", "LC_TIME", "LC_MESSAGES"};

struct locale_state {
    nls_locale settings;
    nls_ctype_table characters = built_in_characters;
    std::array<std::string, category_variables.size()> names{"C", "C", "C", "C", "C", "C"};
};

locale_state current;

// The first source with a non-empty value wins: the category's own variable, LANG, the profile
// entry, a last fallback variable, and then "C". A variable that is set but empty counts as unset.
std::string name_from_environment(std::string_view variable)
{
    for (const std::string_view each : {variable, std::string_view("LANG")})
        if (const auto name = env_get(each); name && !name->empty())
            return *name;
    const auto configured = platform::profile_string("[TLVN_INTERNATIONAL]", "LOCALE");
    if (configured && !configured->empty())
        return *configured;
    const auto fallback = env_get(mbs_upr("LC_default"));
    return fallback && !fallback->empty() ? *fallback : std::string(built_in_name);
}

// From the product's directory, the current directory or LOCPATH, whichever has it first.
std::optional<std::string> read_locale_file(std::string_view product_directory,
                                            const std::string& name)
{
    const std::string search_path = env_get("LOCPATH").value_or("");
    // The fields are views into `search_path`, which must therefore outlive the loop below.
    std::vector<std::string_view> directories = split_fields(search_path, ';');
    directories.insert(directories.begin(), {product_directory, ""});
    for (const std::string_view directory : directories)
        if (const std::string path = path_join(directory, name); file_exists(path))
            return platform::read_whole_file(path);
    return std::nullopt;
}

bool load_characters(locale_state& next, unsigned category, std::string_view directory,
                     const std::string& name)
{
    std::optional<nls_ctype_table> table = built_in_characters;
    if (name != built_in_name) {
        const auto content = read_locale_file(directory, name + ".TAB");
        if (!content)
            return false;
        table = parse_character_table(*content);
    }
    // Collation stores nothing of its own: for a name other than "C" its file has to be readable,
    // but the table in use belongs to the character type and stays as it is.
    if (category == locale_category::collation)
        return true;
    if (table)
        next.characters = *table;
    return table.has_value();
}

bool load_settings(locale_state& next, unsigned category, std::string_view directory,
                   const std::string& name)
{
    std::optional<nls_locale> loaded = nls_locale{};
    if (name != built_in_name) {
        const auto content = read_locale_file(directory, name + ".ENV");
        loaded = content ? parse_locale_settings(*content) : std::nullopt;
    }
    if (!loaded)
        return false;
    // The whole file is parsed, but only the part of the one category is taken over, so that
    // categories can come from different locales. The last branch is for the messages.
    if (category == locale_category::monetary)
        next.settings.monetary = loaded->monetary;
    else if (category == locale_category::numeric)
        next.settings.numeric = loaded->numeric;
    else if (category == locale_category::time)
        next.settings.time = loaded->time;
    else
        next.settings.answers = loaded->answers;
    return true;
}

bool set_categories(std::string_view product_directory, unsigned categories, std::string_view names)
{
    locale_state next = current;
    std::string_view words = names;
    for (std::size_t index = 0; index < category_variables.size(); ++index) {
        // The index gives both the bit and the variable: index 3 is 0x08, the numeric category,
        // and LC_NUMERIC.
        const unsigned category = 1U << index;
        if (!(categories & category))
            continue;
        // Each flagged category takes the next word. When no word is left, the whole text stands
        // in, so a lone "fr" for monetary and numeric serves both. An empty text yields an empty
        // name, which each category then looks up in the environment for itself.
        std::string name(mbs_tok(words, " \t").value_or(names));
        if (name.empty())
            name = name_from_environment(category_variables[index]);
        // Collation and character type are the two lowest bits, so one comparison separates them
        // from the settings.
        const auto load =
            category <= locale_category::character_type ? load_characters : load_settings;
        // A category that already has this name is not loaded again, so its file need not be found
        // a second time.
        if (name != next.names[index] && !load(next, category, product_directory, name))
            return false;
        next.names[index] = name;
    }
    current = std::move(next);
    install_characters(current.characters);
    return true;
}

} // namespace

const nls_locale& current_locale()
{
    return current.settings;
}

std::optional<std::string> nls_setlocale(std::string_view product, std::string_view version,
                                         unsigned categories, std::optional<std::string_view> names)
{
    // Product "ab" in version "1" is looked up as "ab_1_WIN". Without an entry the directory is
    // empty.
    const std::string key = std::string(product) + '_' + std::string(version) + "_WIN";
    const std::string directory = platform::profile_string("[PRODUCT_LOCATION]", key).value_or("");
    if (names && !set_categories(directory, categories, *names))
        return std::nullopt;

    // Read after any change, in the order of the bits: categories 0x0C answer the monetary and
    // then the numeric name, "C C" at the start.
    std::vector<std::string> in_use;
    for (std::size_t index = 0; index < current.names.size(); ++index)
        if (categories & 1U << index)
            in_use.push_back(current.names[index]);
    return join(in_use, " ");
}

} // namespace vesk
