# Values that stored files and outside programs depend on. A site may choose its own before its
# first use of Vesk; changing one later makes what was stored unreadable.

set(VESK_XOR_CHAIN_START "0x5A" CACHE STRING
    "The byte that begins the scrambling of the stamped configuration texts")
set(VESK_LOGIN_SIGNATURE "VLOG" CACHE STRING
    "The four characters that mark, and scramble, the record of a resident login program")
set(VESK_ACCESS_KEY "Vk4y" CACHE STRING
    "The four characters that scramble the key record of an access database")

configure_file(cmake/vesk_build_settings.h.in generated/vesk_build_settings.h @ONLY)
include_directories("${PROJECT_BINARY_DIR}/generated")
