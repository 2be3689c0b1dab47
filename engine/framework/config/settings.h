// The running settings, under the names that the configuration record gives them. Those that the
// library exports as data are declared in veskapi.h.
#pragma once

#include "engine/services/text/text.h"
#include "veskapi.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace vesk {

// Where the reference copies of checked-in files go.
struct refdir_spec {
    bool set = false;
    std::string directory; // empty for no copies
    bool relative = false; // below the archive's own directory
    bool mirror = false;   // with the archive's path below its archive directory appended
};

// One entry of VCSDIR.
struct logdir_entry {
    std::string directory;
    bool recursive = false;
    refdir_spec reference; // REFERENCEDIR applies when it is not set
};

// One command of the update deck that DELTA describes.
struct deck_cmd {
    enum class quantity { first_line, last_line, count };
    struct item {
        quantity kind;
        int addend;
    };

    std::string format; // with "%ld" for each item
    std::vector<item> items;
    std::string written;
};

struct deck_syntax {
    deck_cmd insert;
    deck_cmd remove;
    deck_cmd replace;
};

// A new record holds the defaults. Switches and numbers are 16 bits wide, as the host sees them.
struct running_settings {
    std::int16_t wrtProtArchive = 1;
    std::int16_t checkLock = 1;
    std::int16_t branchWarn = 0;
    std::int16_t ignorePath = 0;
    std::int16_t forceUnlock = 0;
    std::int16_t autoCreate = 1;
    std::int16_t firstMatch = 0;
    std::int16_t delMsgFile = 0;
    std::int16_t updateInPlace = 0;
    std::int16_t ignIDCase = 0;
    std::int16_t shareLocal = 1;
    std::int16_t shareNet = 1;
    std::int16_t memswap = 0;
    std::int16_t ctrlz = 0;
    std::int16_t writable_workfile = 0;
    std::int16_t writable_accessdb = 1;
    std::int16_t semaphoreLocal = VESK_SEMAPHORE_FILE;
    std::int16_t semaphoreNetwork = VESK_SEMAPHORE_FILE;
    std::int16_t semRetry = 3;
    std::int16_t semDelay = 10;
    std::int16_t delWork = 1;
    std::int16_t multiLockUser = 0;
    std::int16_t multiLockRev = 0;
    std::int16_t exclusiveLock = 0;
    std::int16_t pathSep = '/';
    std::int16_t screen = 1;
    std::int16_t hercules = 0;
    std::int16_t touch = 1;
    std::int16_t referenceTrunkOnly = 1;
    std::int16_t referenceWriteProtect = 0;

    // An empty text is a setting that is not set.
    std::string msgsuf = "??@___";
    std::string semsuf = "??$___";
    std::string defVers;
    std::string baseVers;
    std::string branchVers;
    std::string semDir;
    std::string workDir;
    std::string archiveWorkDir;
    std::string vcsEdit;
    std::string owner;
    std::string accessList;
    std::string deckSequence;

    std::optional<std::string> vcsid;
    std::optional<std::string> journal; // empty for the journal in each archive's directory
    std::optional<deck_syntax> deck;
    refdir_spec referenceDir;
    std::vector<logdir_entry> archiveDirs; // set with `set_archive_dirs`
    std::vector<std::int16_t> id_list;     // the user-ID sources; 0 is an empty slot
};

extern running_settings settings;

// What the next start-up gives the block-file layer: by default a megabyte of blocks, all made at
// the start and none beyond them. A text of any size still passes, since the cache writes its
// oldest blocks out. No reset changes it.
struct block_cache_settings {
    int block_size = 4096;
    int min_blocks = 256;
    int max_blocks = 256;

    // A maximum below the minimum lowers the minimum with it, so that a front end that asks for
    // fewer blocks than the default minimum gets a cache of that many.
    int starting_minimum() const { return std::min(min_blocks, max_blocks); }
};

extern block_cache_settings cache_settings;

// Sets one of the sizes when the layer takes the cache that it makes with the others, and answers
// whether it did. Front ends and directives change the sizes only through this, so that no setting
// they make keeps the engine from starting.
bool change_cache_size(int block_cache_settings::*size, int value);

// The characters with a meaning in descriptions, templates and revision specifications.
namespace special_chars {
inline constexpr char escape = '\\';
inline constexpr char message_file = '@';
inline constexpr char template_mark = '+';
inline constexpr char range = '*';
inline constexpr char range_end = '+';
inline constexpr char newer = '+';
inline constexpr char older = '-';
inline constexpr char farthest = '#';
} // namespace special_chars

// These two also set the exported `access_db` and `logdir_list`.
void set_access_db(std::string_view path);
void set_archive_dirs(std::vector<logdir_entry> entries);

// The exported texts, which may be null, as views.
std::string_view access_db_path();
std::string_view current_user();

// How user names are compared.
letter_case user_name_case();
bool same_user(std::string_view left, std::string_view right);

std::string_view without_template_mark(std::string_view suffix_template);

} // namespace vesk
