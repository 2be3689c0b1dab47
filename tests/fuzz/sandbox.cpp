/*
 * Runs a trial in an emptied scratch folder, with the engine put back to its defaults and its file
 * calls intercepted. Every intercepted call goes to judge, which lets it through or answers with
 * an error number. The budgets in state are spent by judge and by the yield callback, and
 * is_exhausted and refused_opens report on the latest run, until the next one resets them.
 */
#include "tests/fuzz/sandbox.h"

#include "engine/framework/config/settings.h"
#include "engine/services/dates/date_settings.h"
#include "engine/services/system/environment.h"

#include <cerrno>

namespace vesk::test {
namespace {

namespace fs = std::filesystem;
using namespace platform::testing;

// A budget is spent once it is negative: 1000 writes pass, and the next one takes the count to -1
// and fails.
struct trial_state {
    int writes_left = 1000;
    int yields_left = 5000;
    int refused_opens = 0;
};

trial_state state;

void reset_engine()
{
    for (const char* name : {"LANG", "LOCPATH", "NLSPATH"})
        env_put(name, "");
    vcs_catclose();
    vcs_setlocale();
    const date_settings usual;
    date_set_order(usual.format);
    date_set_month_words(join(usual.words, " "));
    EXPECT_EQ(VeskQueryConfiguration("", nullptr, 0, 0), VESK_OK);
    // Comes after the configuration has been read, which could otherwise bring back what is taken
    // out here.
    disarm_settings();
}

} // namespace

sandbox::sandbox()
{
    // Messages are put together only for a stream that goes somewhere.
    EXPECT_EQ(VeskRedirectOutput("/dev/null", VESK_REDIRECT_OUTPUT | VESK_REDIRECT_ERROR), VESK_OK);
    // Has no captures, so that the plus sign can turn it into a plain function pointer; this is
    // why the state lies outside the class.
    const auto cancel_long_work = []() -> std::int16_t { return --state.yields_left < 0; };
    VeskRegisterCallback(VESK_CB_YIELD, VESK_PROCEDURE(+cancel_long_work));
}

void sandbox::run(const std::function<void()>& trial)
{
    for (const auto& entry : fs::directory_iterator(root))
        fs::remove_all(entry);
    // Must come before the reset, or a yield budget spent by the last trial would cancel work
    // there.
    state = {};
    reset_engine();

    const int descriptors = open_descriptor_count();
    {
        const intercepted_files confined([this](const file_call& call) { return judge(call); });
        trial();
        // A catalog still open would count as a leaked descriptor.
        vcs_catclose();
    }
    EXPECT_LE(open_descriptor_count(), descriptors);
}

bool sandbox::is_exhausted()
{
    return state.writes_left < 0 || state.yields_left < 0;
}

int sandbox::refused_opens()
{
    return state.refused_opens;
}

int sandbox::judge(const file_call& call) const
{
    if (call.path.empty() && call.target.empty())
        return 0;
    // An empty path counts as inside, so calls with a single path pass by that one alone.
    if (!is_inside(call.path) || !is_inside(call.target)) {
        state.refused_opens += call.name == "open";
        return EACCES;
    }
    return call.name == "write" && --state.writes_left < 0 ? ENOSPC : 0;
}

// The engine makes no links, so the text of a path tells where it leads.
bool sandbox::is_inside(std::string_view path) const
{
    const std::string& folder = root.native();
    // The added slashes let "..", "../a" and "a/.." all match, but not "a..b".
    if (('/' + std::string(path) + '/').find("/../") != std::string::npos)
        return false;
    // Comparing with the slash keeps out a neighbour such as root + "-outside".
    return !path.starts_with('/') || path == folder || path.starts_with(folder + '/');
}

void disarm_settings()
{
    for (std::int16_t event = VESK_EVENT_ALL; event <= VESK_EVENT_PRE_VERSION_LABEL; ++event)
        VeskUnRegisterEvent(event);
    settings.vcsEdit.clear();
    settings.semRetry = 1;
    settings.semDelay = 0;
    for (std::int16_t* kind : {&settings.semaphoreLocal, &settings.semaphoreNetwork})
        if (*kind == VESK_SEMAPHORE_NETWARE)
            *kind = VESK_SEMAPHORE_FILE;
    diag &= ~VESK_DIAG_WAIT_FOR_KEY;
}

} // namespace vesk::test
