#include "engine/commands/journal/journal_locks.h"

#include "engine/framework/config/settings.h"
#include "engine/services/files/path.h"

#include <algorithm>

namespace vesk {
namespace {

constexpr std::size_t verb_length = 3;

// The text that follows an option, up to the next blank. A description, which stands behind "-m" or
// "-t", holds no options.
std::optional<std::string_view> option_value(std::string_view command, std::string_view option)
{
    while (const auto word = mbs_tok(command, " ")) {
        if (word->starts_with(option))
            return word->substr(option.size());
        if (word->starts_with("-m") || word->starts_with("-t"))
            break;
    }
    return std::nullopt;
}

std::string_view first_revision_in(std::string_view text)
{
    take_bytes(text, text.find_first_of("0123456789"));
    return text.substr(0, text.find_first_not_of("0123456789."));
}

void journal_lock_remove(std::vector<journal_lock>& locks, std::string_view archive,
                         std::string_view user, std::optional<std::string_view> revision)
{
    const auto released = std::find_if(locks.begin(), locks.end(), [&](const journal_lock& lock) {
        return same_path(lock.archive, archive) &&
               ((revision && same_word(lock.revision, *revision)) || same_user(lock.user, user));
    });
    if (released != locks.end())
        locks.erase(released);
}

} // namespace

void follow_locks(std::vector<journal_lock>& locks, const journal_entry& entry)
{
    const std::string_view verb = entry.command.substr(0, verb_length);
    if (same_word(verb, "put")) {
        journal_lock_remove(locks, entry.archive, entry.user, std::nullopt);
    } else if (same_word(verb, "vcs")) {
        if (auto unlocked = option_value(entry.command, "-u")) {
            const std::string_view revision = take_field(*unlocked, ':');
            journal_lock_remove(locks, entry.archive, unlocked->empty() ? entry.user : *unlocked,
                                revision);
        }
    } else if (!same_word(verb, "get")) {
        return;
    }

    if (const auto locked = option_value(entry.command, "-l"))
        locks.push_back(
            {std::string(entry.archive), std::string(entry.user),
             std::string(first_revision_in(locked->empty() ? entry.command : *locked))});
}

} // namespace vesk
