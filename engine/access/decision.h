// The access decision: may this user do this, to this archive?
//
// A user's rights are read from the access database once, and serve until they are reset or someone
// else is asked about. A missing or damaged database ends the operation; it never grants.
#pragma once

#include "engine/access/privileges.h"
#include "engine/archive/arc_context.h"
#include "engine/framework/messages.h"

namespace vesk {

// `archive` is null for a question that concerns none. The revision and the group matter to
// privileges that are limited to promotion groups.
bool check_access(const arc_context* archive, std::string_view user, privilege wanted,
                  const rev_num& revision = {}, std::string_view group = {});

// Whether a host's command is allowed; `id` is that of an interface restriction.
bool check_interface_access(const arc_context* archive, std::string_view user, std::size_t id);

// Whether the acting user may see the access database; says so when not.
bool may_view_database();

// Says that the acting user may not do something to the access database: `refusal` has a "%s" for
// the user.
void refuse_database_access(const message& refusal);

void reset_access_rights();

} // namespace vesk
