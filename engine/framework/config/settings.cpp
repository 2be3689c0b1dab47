#include "engine/framework/config/settings.h"

#include "engine/services/files/block_file.h"

// The settings that the library exports as data.
const char* prog = nullptr;
const char* uid = nullptr;
const char* access_db = nullptr;
const char* logsuf = nullptr;
VESK_LOGDIR* logdir_list = nullptr;
int16_t quiet = 0;
uint32_t diag = 0;
int16_t affirmative = 0;
int16_t negative = 0;
int16_t vlogin_int = VESK_DEFAULT_VLOGIN;
uint16_t configuration = 0;
cfg_block cfg_area{};
char key_start_char = '$';
char key_val_char = ':';
char key_end_char = '$';

namespace vesk {
namespace {

// What the exported pointers point to.
struct exported_storage {
    std::string access_db;
    std::vector<VESK_LOGDIR> archive_dirs;
};

exported_storage storage;

} // namespace

running_settings settings;
block_cache_settings cache_settings;

bool change_cache_size(int block_cache_settings::*size, int value)
{
    block_cache_settings changed = cache_settings;
    changed.*size = value;
    if (!xio_sizes_fit(changed.block_size, changed.starting_minimum(), changed.max_blocks))
        return false;
    cache_settings = changed;
    return true;
}

void set_access_db(std::string_view path)
{
    storage.access_db = std::string(path);
    access_db = storage.access_db.c_str();
}

void set_archive_dirs(std::vector<logdir_entry> entries)
{
    std::vector<VESK_LOGDIR> exported(entries.size());
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const auto& [directory, recursive, reference] = entries[index];
        exported[index] = {directory.c_str(),
                           recursive,
                           index + 1 < entries.size() ? &exported[index + 1] : nullptr,
                           {reference.set,
                            reference.directory.empty() ? nullptr : reference.directory.c_str(),
                            reference.relative, reference.mirror}};
    }
    settings.archiveDirs = std::move(entries);
    storage.archive_dirs = std::move(exported);
    logdir_list = storage.archive_dirs.empty() ? nullptr : storage.archive_dirs.data();
}

std::string_view access_db_path()
{
    return access_db ? access_db : "";
}

std::string_view current_user()
{
    return uid ? uid : "";
}

letter_case user_name_case()
{
    return settings.ignIDCase ? letter_case::ignored : letter_case::exact;
}

bool same_user(std::string_view left, std::string_view right)
{
    return text_equal(left, right, user_name_case());
}

std::string_view without_template_mark(std::string_view suffix_template)
{
    take_if(suffix_template, special_chars::template_mark);
    return suffix_template;
}

} // namespace vesk
