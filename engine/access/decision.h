// The access decision: may this user do this, to this archive?
//
// A user's rights are read from the access database once, and serve until they are reset or someone
// else is asked about. A missing or damaged database ends the operation; it never grants.
#pragma once

#include "engine/access/privileges.h"
#include "engine/access/rights.h"
#include "engine/archive/arc_context.h"

namespace vesk {

// `archive` is null for a question that concerns none. The revision and the group matter to
// privileges that are limited to promotion groups.
bool check_access(const arc_context* archive, std::string_view user, privilege wanted,
                  const rev_num& revision = {}, std::string_view group = {});

// Whether a host's command is allowed; `id` is that of an interface restriction.
bool check_interface_access(const arc_context* archive, std::string_view user, std::size_t id);

// Whether the acting user may see the access database; says so when not.
bool may_view_database();

// Whether a database, given as its records, makes the user a superuser, as a decision from its file
// would. Only the user's own definition is read. Nobody, the empty name, is none.
bool grants_superuser(db_records database, std::string_view user,
                      validity_rule rule = validity_rule::now);

// Whether the acting user may change or replace the database that the records hold: once one of its
// users is a superuser at any time of the user's validity, only a superuser may, and nobody when no
// user acts. Says so when not.
bool may_change_database(db_records database);

// The same for the file of a database, which may be missing or damaged: then anyone may replace it.
bool may_replace_database(std::string_view path);

void reset_access_rights();

} // namespace vesk
