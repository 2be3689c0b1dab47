# Where the build puts things, and the kinds of target that recur.

include(GNUInstallDirs)

set(CMAKE_LIBRARY_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/lib")
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/bin")
set(VESK_HOME_DIR "${CMAKE_LIBRARY_OUTPUT_DIRECTORY}/vesk")
file(MAKE_DIRECTORY "${VESK_HOME_DIR}")

include_directories("${PROJECT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/include")

# Sets `variable` to every C and C++ source in the given folders and below them.
function(vesk_sources variable)
    set(patterns "")
    foreach(folder IN LISTS ARGN)
        list(APPEND patterns "${folder}/*.cpp" "${folder}/*.c")
    endforeach()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${patterns})
    set(${variable} ${sources} PARENT_SCOPE)
endfunction()

# Hides the C++ names that templates of the standard library would otherwise export.
function(vesk_export_c_names_only target)
    set(script "${PROJECT_SOURCE_DIR}/cmake/c_names_only.map")
    target_link_options(${target} PRIVATE "-Wl,--version-script=${script}" -Wl,-Bsymbolic-functions)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${script}")
endfunction()

# One of the libraries that a host loads: lib<name>.so with a soname, installed with its header
# and a pkg-config file.
function(vesk_library name)
    add_library(${name} SHARED ${ARGN})
    set_target_properties(${name} PROPERTIES
        VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
    add_dependencies(libraries ${name})

    install(TARGETS ${name} EXPORT Vesk INCLUDES DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}")
    install(FILES "${PROJECT_SOURCE_DIR}/include/${name}.h" TYPE INCLUDE)
    file(RELATIVE_PATH headers_from_libraries
        "${CMAKE_INSTALL_FULL_LIBDIR}" "${CMAKE_INSTALL_FULL_INCLUDEDIR}")
    configure_file("${PROJECT_SOURCE_DIR}/cmake/library.pc.in" ${name}.pc @ONLY)
    install(FILES "${CMAKE_CURRENT_BINARY_DIR}/${name}.pc"
        DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
endfunction()

# A library that is found by its file name in the home folder.
function(vesk_home_library target file_name)
    add_library(${target} MODULE ${ARGN})
    set_target_properties(${target} PROPERTIES
        PREFIX "" SUFFIX "" OUTPUT_NAME "${file_name}" LIBRARY_OUTPUT_DIRECTORY "${VESK_HOME_DIR}")
    vesk_export_c_names_only(${target})
    add_dependencies(libraries ${target})
endfunction()
