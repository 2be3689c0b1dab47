#include "srcgate.h"

#include "links/entry.h"
#include "links/fields.h"
#include "links/srcgate/project_file.h"
#include "links/srcgate/revision_interface.h"
#include "platform/libraries.h"
#include "platform/paths.h"

#include <optional>
#include <span>
#include <string>

static_assert(sizeof(fileinfo) == 2338);

namespace vesk::links {
namespace {

constexpr std::size_t author_limit = 49;

// REVISION's option codes that the link hands over. Their meaning is REVISION's.
enum option_code : std::uint16_t { code_0 = 0, code_1 = 1, code_2 = 2, code_4 = 4, code_8 = 8 };

// What a reset forgets.
struct link_settings {
    vctype system = VC_NONE;
    std::uint16_t window = 0;
    std::string author = "unknown";
    std::optional<std::string> help_file;
    std::optional<std::string> work_directory;
};

// Once loaded, REVISION stays for as long as the link does.
struct revision_library {
    platform::library library;
    decltype(&RCINITIALIZE) initialize;
    decltype(&RCTERMINATE) terminate;
    decltype(&RCGETCHECKINPARAMS) ask_check_in;
    decltype(&RCCHECKINFILE) check_in;
    decltype(&RCGETCHECKOUTPARAMS) ask_check_out;
    decltype(&RCCHECKOUTFILE) check_out;
};

struct link_state {
    link_settings settings;
    revision_library revision;

    // These outlive a request: the members that the link does not set keep what REVISION left.
    RcCheckInStruct check_in;
    RcCheckOutStruct check_out;
};

link_state state;

template <class Work>
std::int16_t succeeds(Work work)
{
    return entry<std::int16_t>(false, work);
}

bool load_revision()
{
    revision_library& revision = state.revision;
    if (revision.library)
        return true;
    auto library = platform::library::load("REVISION");
    if (!library.bind("RCINITIALIZE", revision.initialize) ||
        !library.bind("RCTERMINATE", revision.terminate) ||
        !library.bind("RCGETCHECKINPARAMS", revision.ask_check_in) ||
        !library.bind("RCCHECKINFILE", revision.check_in) ||
        !library.bind("RCGETCHECKOUTPARAMS", revision.ask_check_out) ||
        !library.bind("RCCHECKOUTFILE", revision.check_out))
        return false;
    revision.library = std::move(library);
    return true;
}

bool start_revision()
{
    RcInitStruct request{.version = rc::interface_version};
    return load_revision() && state.revision.initialize(&request) &&
           request.apiVersion >= rc::interface_version;
}

bool set_directories(const std::string& work, const std::string& archive)
{
    if ((work + archive).find_first_of("\r\n") != std::string::npos)
        return false;
    state.settings.work_directory = work;
    if (work.empty() || archive.empty())
        return false;
    return state.settings.system == VC_VESK ||
           (state.settings.system == VC_MKS && enter_directory_pair(work, archive));
}

const char* text_or_null(const std::optional<std::string>& text)
{
    return text ? text->c_str() : nullptr;
}

// Fills the members that both kinds of request have.
template <class Request>
void begin_request(Request& request, std::span<const fileinfo> files)
{
    request.version = rc::interface_version;
    request.hWndParent = state.settings.window;
    request.allFiles = files.size() < 2 ? code_8 : code_2;
    request.userText = nullptr;
    request.helpFile = text_or_null(state.settings.help_file);
    request.beyondFirst = 0;
}

void begin_check_in(RcCheckInStruct& request, std::span<const fileinfo> files)
{
    begin_request(request, files);
    store_field(request.label, "");
    store_field(request.state, "");
    store_field(request.author, state.settings.author);
    copy_field(request.revDesc, files.front().Description);
    request.locked = request.checkInSame = request.replaceLabel = code_0;
    request.keepWorkFile = code_2;
    request.saveBeforeCheckIn = request.reloadAfterCheckIn = code_8;
    request.compress = request.encrypt = request.checkIn = code_0;
    request.dataType = code_1;
    request.strict = request.userFunc = request.useDefaultRev = code_0;
    request.ciHelpTopic = request.crHelpTopic = 0;
    request.ciPasswdHelpTopic = request.crPasswdHelpTopic = 0;
}

void begin_check_out(RcCheckOutStruct& request, std::span<const fileinfo> files)
{
    begin_request(request, files);
    store_field(request.revision, "");
    request.byDefaultRev = request.locked = code_2;
    request.byRevNumber = request.byRevLabel = request.restoreTimestamp = code_1;
    request.expandKeywords = request.reloadAfterCheckOut = code_8;
    request.userFunc = code_4;
    request.helpTopic = request.coPasswdHelpTopic = 0;
}

void report(const RcCheckInStruct& done, fileinfo& file)
{
    copy_field(file.Revision, done.number);
    copy_field(file.Label, done.label);
    copy_field(file.Description, done.revDesc);
}

void report(const RcCheckOutStruct& done, fileinfo& file)
{
    file.Revision[0] = file.Label[0] = file.Description[0] = '\0';
    copy_field(done.byDefaultRev || done.byRevNumber ? file.Revision : file.Label, done.revision);
}

std::string full_name(const fileinfo& file)
{
    return state.settings.work_directory.value_or("") + '\\' + file.FileName;
}

bool can_pass_on(std::span<const fileinfo> files)
{
    const auto has_full_name = [](const fileinfo& file) {
        return is_terminated(file.FileName) && full_name(file).size() < platform::path_limit;
    };
    return !state.settings.work_directory.value_or("").empty() &&
           std::all_of(files.begin(), files.end(), has_full_name) && load_revision();
}

bool give_up(std::span<fileinfo> files)
{
    for (fileinfo& file : files)
        file.Success = 0;
    return false;
}

template <class Request, class Step>
bool work_through(std::span<fileinfo> files, Request& request, Step ask, Step process)
{
    for (std::size_t index = 0; index < files.size(); ++index) {
        fileinfo& file = files[index];
        const std::string name = full_name(file);
        if (index > 0)
            request.beyondFirst = 1;

        const std::int16_t answer = ask(name.c_str(), &request);
        if (answer == rc::skip || answer == rc::skip_too)
            continue;
        if (answer != rc::go_on)
            return give_up(files.subspan(index));
        file.Success = process(name.c_str(), &request) != 0;
        if (file.Success)
            report(request, file);
    }
    return true;
}

bool check_in(std::span<fileinfo> files)
{
    if (!is_terminated(files.front().Description) || !can_pass_on(files))
        return give_up(files);
    begin_check_in(state.check_in, files);
    return work_through(files, state.check_in, state.revision.ask_check_in,
                        state.revision.check_in);
}

bool check_out(std::span<fileinfo> files)
{
    if (!can_pass_on(files))
        return give_up(files);
    begin_check_out(state.check_out, files);
    return work_through(files, state.check_out, state.revision.ask_check_out,
                        state.revision.check_out);
}

// `work` is given at least one record.
bool with_records(fileinfo* records, std::int16_t count, bool (*work)(std::span<fileinfo>))
{
    return count <= 0 || (records && work({records, static_cast<std::size_t>(count)}));
}

} // namespace
} // namespace vesk::links

using namespace vesk::links;

int16_t VCINITIALIZE()
{
    return succeeds([] {
        state.settings = {};
        return true;
    });
}

void VCTERMINATE()
{
    succeeds([] {
        RcExitStruct request{.version = vesk::rc::interface_version};
        if (state.settings.system == VC_MKS)
            state.revision.terminate(&request);
        state.settings.help_file.reset();
        return true;
    });
}

int16_t VCISINITIALIZED()
{
    return succeeds([] { return state.settings.system != VC_NONE; });
}

int16_t VCSETVC(vctype system)
{
    return succeeds([&] {
        state.settings = {};
        const bool usable = system == VC_VESK || (system == VC_MKS && start_revision());
        if (usable)
            state.settings.system = system;
        return usable;
    });
}

uint16_t VCSETWINDOW(uint16_t hWnd)
{
    return entry(hWnd, [&] { return state.settings.window = hWnd; });
}

void VCSETAUTHOR(const char* author)
{
    succeeds([&] {
        state.settings.author = text_or_empty(author).substr(0, author_limit);
        return true;
    });
}

int16_t VCSETHELPFILE(const char* hlpName)
{
    return succeeds([&] {
        state.settings.help_file = hlpName ? std::optional<std::string>(hlpName) : std::nullopt;
        return true;
    });
}

int16_t VCSETDIRECTORIES(const char* workDir, const char* archDir)
{
    // The texts are copied first: the host may pass back what VCGETWORKDIRECTORY gave it.
    return succeeds([&] {
        return set_directories(std::string(text_or_empty(workDir)),
                               std::string(text_or_empty(archDir)));
    });
}

const char* VCGETWORKDIRECTORY()
{
    return entry<const char*>(nullptr, [] { return text_or_null(state.settings.work_directory); });
}

int16_t VCMKSCHECKIN(fileinfo* fiData, int16_t nFiles)
{
    return succeeds([&] { return with_records(fiData, nFiles, check_in); });
}

int16_t VCMKSCHECKOUT(fileinfo* fiData, int16_t nFiles)
{
    return succeeds([&] { return with_records(fiData, nFiles, check_out); });
}

int16_t VCCHECKIN(fileinfo* fiData, int16_t nFiles)
{
    return succeeds(
        [&] { return state.settings.system == VC_MKS && VCMKSCHECKIN(fiData, nFiles); });
}

int16_t VCCHECKOUT(fileinfo* fiData, int16_t nFiles)
{
    return succeeds(
        [&] { return state.settings.system == VC_MKS && VCMKSCHECKOUT(fiData, nFiles); });
}
