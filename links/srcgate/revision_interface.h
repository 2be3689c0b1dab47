// What srcgate expects of the library REVISION.
//
// The option members hold small codes that REVISION alone interprets. Its dialogs, in the two
// ...PARAMS entries, may change any member before the file is processed.
#pragma once

#include <cstdint>
#include <string_view>

namespace vesk::rc {

inline constexpr std::uint32_t interface_version = 1;

// The project file, in the home folder, has a line for each pair of directories:
//     worktoarch WORK=ARCHIVE
inline constexpr std::string_view project_file_name = "MKSRCS.RC";
inline constexpr std::string_view pair_keyword = "worktoarch ";

// What a ...PARAMS entry answers. Any other value stops the whole request too.
enum : std::int16_t { stop = 0, go_on = 1, skip = 2, skip_too = 3 };

} // namespace vesk::rc

#pragma pack(push, 1)

struct RcInitStruct {
    std::uint32_t version;    // in: the lowest that the caller can work with
    std::uint32_t apiVersion; // out
    char reserved[50];
};

struct RcExitStruct {
    std::uint32_t version;
    char reserved[10];
};

struct RcCheckInStruct {
    std::uint32_t version;
    std::uint16_t hWndParent;
    char number[80]; // out: the new revision
    char label[80];
    char state[80];
    char author[64];
    char revDesc[2048];
    std::uint16_t locked;
    std::uint16_t checkInSame;
    std::uint16_t allFiles;
    std::uint16_t keepWorkFile;
    std::uint16_t replaceLabel;
    std::uint16_t saveBeforeCheckIn;
    std::uint16_t reloadAfterCheckIn;
    std::uint16_t compress;
    std::uint16_t encrypt;
    std::uint16_t checkIn;
    std::uint16_t dataType;
    std::uint16_t strict;
    std::uint16_t userFunc;
    const char* userText;
    const char* helpFile;
    std::uint32_t ciHelpTopic;
    std::uint32_t crHelpTopic;
    std::uint32_t ciPasswdHelpTopic;
    std::uint32_t crPasswdHelpTopic;
    std::uint16_t beyondFirst; // 1 from the second file of a request on
    std::uint16_t useDefaultRev;
};

struct RcCheckOutStruct {
    std::uint32_t version;
    std::uint16_t hWndParent;
    std::uint16_t byDefaultRev;
    std::uint16_t byRevNumber;
    std::uint16_t byRevLabel;
    char revision[80]; // out: a number, or a label when only `byRevLabel` is left set
    std::uint16_t locked;
    std::uint16_t restoreTimestamp;
    std::uint16_t allFiles;
    std::uint16_t expandKeywords;
    std::uint16_t reloadAfterCheckOut;
    std::uint16_t userFunc;
    const char* userText;
    const char* helpFile;
    std::uint32_t helpTopic;
    std::uint32_t coPasswdHelpTopic;
    std::uint16_t beyondFirst;
};

#pragma pack(pop)

static_assert(sizeof(RcInitStruct) == 58);
static_assert(sizeof(RcExitStruct) == 14);

#pragma GCC visibility push(default)
extern "C" {

// Non-zero on success.
std::int16_t RCINITIALIZE(RcInitStruct* request);
void RCTERMINATE(RcExitStruct* request);

std::int16_t RCGETCHECKINPARAMS(const char* file, RcCheckInStruct* request);
std::int16_t RCGETCHECKOUTPARAMS(const char* file, RcCheckOutStruct* request);

// Non-zero when the file was processed.
std::int16_t RCCHECKINFILE(const char* file, RcCheckInStruct* request);
std::int16_t RCCHECKOUTFILE(const char* file, RcCheckOutStruct* request);
}
#pragma GCC visibility pop
