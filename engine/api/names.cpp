// Archive names and wildcards, for front ends.
#include "engine/api/buffers.h"
#include "engine/api/frame.h"
#include "engine/framework/naming/archive_dirs.h"
#include "engine/framework/naming/naming.h"
#include "engine/framework/text/scanning.h"
#include "engine/services/memory.h"
#include "platform/paths.h"

#include <cstddef>

using namespace vesk;

namespace {

// Null for no names, or when memory runs out.
name_node* make_name_list(const std::vector<std::string>& paths)
{
    std::vector<mem_ptr<name_node>> nodes;
    for (const std::string& path : paths) {
        const std::string name = platform::host_path(path);
        mem_ptr<name_node> node(
            static_cast<name_node*>(mem_calloc(1, sizeof(name_node) + name.size())));
        if (!node)
            return nullptr;
        name.copy(reinterpret_cast<char*>(node.get()) + offsetof(name_node, name), name.size());
        nodes.push_back(std::move(node));
    }
    name_node* head = nullptr;
    for (auto node = nodes.rbegin(); node != nodes.rend(); ++node) {
        (*node)->next = head;
        head = node->release();
    }
    return head;
}

} // namespace

int16_t compute_files(const char* first, const char* second, char** archive, char** workfile,
                      uint16_t flags)
{
    return entry_frame([&]() -> result {
        if (!archive || !workfile)
            return VESK_E_INVALID_PARAMETER;
        *archive = *workfile = nullptr;
        const auto pair = vesk::compute_files(text_or_empty(first), text_or_empty(second), flags);
        if (!pair)
            return pair.error();
        mem_ptr<char> archive_copy(mem_strdup(platform::host_path(pair->archive)));
        mem_ptr<char> workfile_copy(mem_strdup(platform::host_path(pair->workfile)));
        if (!archive_copy || !workfile_copy)
            return VESK_E_NO_MEMORY;
        *archive = archive_copy.release();
        *workfile = workfile_copy.release();
        return VESK_OK;
    });
}

name_node* vcs_expand(const char* directory, const char* pattern, int16_t with_directory,
                      int16_t archives)
{
    return entry_value<name_node*>(nullptr, [&] {
        return make_name_list(
            vesk::vcs_expand(optional_text(pattern), {.directory = text_or_empty(directory),
                                                      .with_directory = with_directory != 0,
                                                      .archives = archives != 0}));
    });
}

char* get_suffix_template(const char* text, char** pattern)
{
    char* copy = entry_value<char*>(
        nullptr, [&] { return mem_strdup(vesk::get_suffix_template(text_or_empty(text))); });
    if (pattern)
        *pattern = copy;
    return copy;
}
