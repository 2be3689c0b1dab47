#include "standins/mail/post_office.h"

#include "links/lines.h"
#include "platform/libraries.h"
#include "standins/common/staged_file.h"

#include <array>
#include <climits>
#include <filesystem>
#include <map>

#include <pwd.h>
#include <unistd.h>

namespace vesk::standins {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t account_space = 16 * 1024;

// A Maildir's file name is its id, then this and the letters of its flags in order.
constexpr std::string_view flags_mark = ":2,";
constexpr char seen_flag = 'S';

std::string maildir_of(const std::string& owner)
{
    return platform::home_folder_from_inside() + "/mail/" + owner;
}

bool make_maildir(const std::string& maildir)
{
    std::error_code error;
    for (const char* folder : {"/tmp", "/new", "/cur"})
        if (!error)
            fs::create_directories(maildir + folder, error);
    return !error;
}

} // namespace

std::string_view describe(std::uint32_t status)
{
    switch (status) {
    case done:
        return "Done.";
    case bad_name:
        return "That cannot be the name of a mailbox.";
    case bad_handle:
        return "That is not open.";
    case not_found:
        return "The message, item or file cannot be read.";
    case not_stored:
        return "The mailbox cannot be written.";
    case not_supported:
        return "This post office does not offer that.";
    case no_memory:
        return "There is not enough memory.";
    default:
        return "That is no status of this post office.";
    }
}

std::optional<std::string> mailbox_name(std::string_view name)
{
    name = links::without_leading_blanks(name.substr(0, name.find_last_not_of(' ') + 1));
    const auto is_barred = [](unsigned char byte) {
        return byte < ' ' || byte == '/' || byte == '\\' || byte == '"';
    };
    if (name.empty() || name.size() > NAME_MAX || name.starts_with('.') ||
        std::any_of(name.begin(), name.end(), is_barred))
        return std::nullopt;
    return std::string(name);
}

std::string default_user()
{
    passwd account{};
    passwd* found = nullptr;
    std::array<char, account_space> space{};
    getpwuid_r(geteuid(), &account, space.data(), space.size(), &found);
    return mailbox_name(found ? found->pw_name : "").value_or(std::to_string(geteuid()));
}

std::optional<std::string> session_user(const char* name)
{
    return name && *name ? mailbox_name(name) : default_user();
}

mail_status deliver(letter message)
{
    const std::time_t now = std::time(nullptr);
    localtime_r(&now, &message.date.emplace());
    const std::string mail = to_internet_mail(message);
    const std::string id = unique_name();

    std::vector<std::string> owners = message.recipients;
    owners.insert(owners.end(), message.copy_recipients.begin(), message.copy_recipients.end());
    if (owners.empty())
        owners.push_back(message.sender);

    std::map<std::string, staged_file> copies; // by where they go
    for (const std::string& owner : owners) {
        const fs::path maildir = maildir_of(owner);
        if (!make_maildir(maildir) ||
            !copies.try_emplace(maildir / "new" / id, maildir / "tmp" / id, mail).first->second)
            return not_stored;
    }
    for (const auto& [target, copy] : copies)
        if (!copy.publish(target, platform::if_exists::refuse))
            return not_stored;
    return done;
}

std::vector<stored_mail> list_mailbox(const std::string& owner)
{
    std::vector<stored_mail> mails;
    for (const std::string& folder : {maildir_of(owner) + "/new/", maildir_of(owner) + "/cur/"})
        for (const auto& entry : platform::search_directory(folder, "*.*"))
            if (entry.kind == platform::file_kind::regular && !entry.name.starts_with('.'))
                mails.push_back({entry.name.substr(0, entry.name.find(':')), folder + entry.name});
    std::sort(mails.begin(), mails.end(),
              [](const auto& left, const auto& right) { return left.id < right.id; });
    return mails;
}

mail_status mark_as_seen(const stored_mail& mail)
{
    const fs::path path = mail.path;
    std::string flags = path.filename();
    flags.erase(0, mail.id.size() + flags_mark.size());
    if (flags.find(seen_flag) != std::string::npos)
        return done;
    flags.insert(std::upper_bound(flags.begin(), flags.end(), seen_flag), seen_flag);

    const fs::path seen = path.parent_path().replace_filename("cur") /
                          std::string(mail.id).append(flags_mark).append(flags);
    const bool moved = platform::rename_file(mail.path, seen.native(), platform::if_exists::refuse);
    return moved ? done : not_stored;
}

} // namespace vesk::standins
