# What `cmake --install` gives beside the libraries: the home folder and the CMake package.

include(CMakePackageConfigHelpers)

install(DIRECTORY "${VESK_HOME_DIR}" TYPE LIB USE_SOURCE_PERMISSIONS)

set(package_folder "${CMAKE_INSTALL_LIBDIR}/cmake/Vesk")
install(EXPORT Vesk NAMESPACE Vesk:: FILE VeskConfig.cmake DESTINATION "${package_folder}")
write_basic_package_version_file(VeskConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES "${PROJECT_BINARY_DIR}/VeskConfigVersion.cmake" DESTINATION "${package_folder}")
