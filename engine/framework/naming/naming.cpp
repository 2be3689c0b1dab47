#include "engine/framework/naming/naming.h"

#include "engine/framework/callbacks.h"
#include "engine/framework/config/file_types.h"
#include "engine/framework/config/settings.h"
#include "engine/framework/errors.h"
#include "engine/framework/naming/archive_dirs.h"
#include "engine/framework/upcalls.h"
#include "engine/services/files/file_system.h"
#include "engine/services/files/path.h"
#include "platform/paths.h"

namespace vesk {
namespace {

failure refuse(result code, std::string_view path)
{
    return {warn(code, platform::host_path(path))};
}

// The name that may be the workfile, of which the file system is asked once while a pair is made,
// and again when the host has had a turn meanwhile.
class named_workfile {
public:
    explicit named_workfile(std::string_view path) : path_(path) {}

    std::string_view path() const { return path_; }
    bool is_dir() { return file_is_dir(path_, status()); }

    // A pair's workfile that is another name is looked up by itself.
    bool exists(std::string_view workfile)
    {
        return workfile == path_ ? file_exists(path_, status()) : file_exists(workfile);
    }

private:
    const std::optional<platform::file_status>& status()
    {
        if (!known_ || host_turns() != asked_at_) {
            asked_at_ = host_turns();
            known_ = path_.empty() ? std::nullopt : platform::status_of(path_);
        }
        return *known_;
    }

    std::string_view path_;
    std::optional<std::optional<platform::file_status>> known_;
    std::uint64_t asked_at_ = 0;
};

bool uses_archive_dirs(std::string_view workfile)
{
    return !settings.archiveDirs.empty() && (settings.ignorePath || !path_has_dir(workfile));
}

// The existing archive, or, unless there must be one, the name that a new one would get.
std::optional<std::string> choose_archive(std::string_view workfile, unsigned flags)
{
    const bool must_exist = flags & VESK_NAME_ARCHIVE_EXISTS;
    if (!must_exist && !uses_archive_dirs(workfile))
        return vcs_archive_name(std::nullopt, workfile);
    auto found = archive_for_workfile(workfile);
    if (found || must_exist)
        return found;
    return vcs_archive_name(settings.archiveDirs.front().directory, workfile);
}

outcome<std::string> archive_of_pair(std::string_view first, std::string_view workfile,
                                     bool workfile_is_directory, unsigned flags)
{
    if (first.empty()) {
        if (auto chosen = workfile_is_directory ? std::nullopt : choose_archive(workfile, flags))
            return *chosen;
        return refuse(gen_err::no_archive_for_work, workfile);
    }
    const auto in_archive_dirs = [&] {
        return path_has_dir(first) ? std::nullopt : find_archive_in_dirs(first);
    };
    std::string archive = file_is_dir(first) ? vcs_archive_name(first, workfile)
                                             : in_archive_dirs().value_or(std::string(first));
    if ((flags & VESK_NAME_ARCHIVE_EXISTS) && !name_is_taken(archive))
        return refuse(gen_err::no_archive, archive);
    return archive;
}

outcome<file_pair> pair_of_two(std::string_view first, named_workfile& named, unsigned flags)
{
    const std::string_view second = named.path();
    const bool is_directory = named.is_dir();
    const auto archive = archive_of_pair(first, second, is_directory, flags);
    if (!archive)
        return failure{archive.error()};
    if (!is_directory)
        return file_pair{*archive, std::string(second)};
    if (!(flags & VESK_NAME_INTO_DIRECTORY))
        return refuse(gen_err::is_a_directory, second);

    const auto stored = log_read_workfile_name(*archive);
    if (!stored)
        return refuse(gen_err::not_an_archive, *archive);
    if (!is_safe_workfile_name(*stored))
        return refuse(gen_err::is_a_directory, *stored);
    return file_pair{*archive, path_unify_separators(path_join(second, path_base(*stored)))};
}

outcome<file_pair> pair_of_one(named_workfile& named, unsigned flags)
{
    const std::string_view name = named.path();
    if (auto pair = flags & VESK_NAME_IS_WORKFILE ? std::nullopt : workfile_for_archive(name)) {
        if (!is_safe_workfile_name(pair->workfile) &&
            (flags & VESK_NAME_INTO_DIRECTORY || flags & VESK_NAME_WORKFILE_EXISTS))
            return refuse(gen_err::is_a_directory, pair->workfile);
        return *pair;
    }
    if (auto archive = named.is_dir() ? std::nullopt : choose_archive(name, flags))
        return file_pair{*archive, std::string(name)};
    return refuse(is_archive_name(name) ? gen_err::no_archive : gen_err::no_archive_for_work, name);
}

bool are_same_name(const file_pair& pair)
{
    return same_word(path_base(pair.archive), path_base(pair.workfile)) &&
           same_word(path_with_separators(path_full(pair.archive), '/'),
                     path_with_separators(path_full(pair.workfile), '/'));
}

} // namespace

std::string vcs_archive_name(std::optional<std::string_view> directory, std::string_view workfile)
{
    return suffix_name(directory, workfile, archive_suffix_for(workfile));
}

std::optional<std::string> archive_for_workfile(std::string_view workfile)
{
    std::string beside = vcs_archive_name(std::nullopt, workfile);
    if (auto found = uses_archive_dirs(workfile) ? find_archive_in_dirs(beside) : std::nullopt)
        return found;
    return log_read_mark(beside) ? std::optional(std::move(beside)) : std::nullopt;
}

std::optional<file_pair> workfile_for_archive(std::string_view name)
{
    if (const auto found = path_has_dir(name) ? std::nullopt : find_archive_in_dirs(name))
        if (auto stored = log_read_workfile_name(*found))
            return file_pair{*found, *stored};
    if (auto stored = log_read_workfile_name(name))
        return file_pair{std::string(name), *stored};
    return std::nullopt;
}

bool is_safe_workfile_name(std::string_view stored)
{
    if (stored.empty() || path_is_absolute(stored))
        return false;
    while (const auto component = mbs_tok(stored, "\\/"))
        if (component == "..")
            return false;
    return true;
}

outcome<file_pair> compute_files(std::string_view first, std::string_view second, unsigned flags)
{
    named_workfile named(second.empty() ? first : second);
    auto pair = second.empty() ? pair_of_one(named, flags) : pair_of_two(first, named, flags);
    if (pair && are_same_name(*pair))
        return refuse(gen_err::same_name, pair->workfile);
    if (pair && (flags & VESK_NAME_WORKFILE_EXISTS) && !named.exists(pair->workfile))
        return refuse(gen_err::no_workfile, pair->workfile);
    return pair;
}

// Parentheses in a directory's name, or with more of the name behind them, belong to the name.
qualified_name split_paren_name(std::string_view argument)
{
    const std::size_t closing = mbs_rchr(argument, ')');
    if (closing != npos && closing + 1 < argument.size())
        return {argument, ""};
    const std::string_view inside = argument.substr(0, closing);
    std::size_t opening = npos;
    int unopened = 0;
    for (std::size_t at = inside.size(); at-- > 0 && opening == npos;)
        if (inside[at] == ')')
            ++unopened;
        else if (inside[at] == '(' && unopened-- == 0)
            opening = at;
    if (opening == npos)
        return {argument, ""};
    return {inside.substr(0, opening), inside.substr(opening + 1)};
}

file_info get_file_info(std::string_view name, bool revision_asked)
{
    using enum file_info::kind;
    if (const auto pair = workfile_for_archive(name))
        return {revision, pair->archive, pair->workfile};
    const auto archive = archive_for_workfile(name);
    if (archive && revision_asked)
        return {revision, *archive, std::string(path_base(name))};
    if (!file_exists(name))
        return {};
    return {archive ? archived_file : plain_file, std::string(name)};
}

} // namespace vesk
