# The firmware updater stand-in. Beside it sit its minver.ini and, in the build tree, a
# software.ini that registers it and the program, so that the program run from the build
# finds it. Installed, both are registered in the machine-wide Tolvex/software.ini.
include(GNUInstallDirs)

add_library(kvr_dfuwriter STATIC ${CMAKE_CURRENT_LIST_DIR}/DfuWriter.cpp)
target_link_libraries(kvr_dfuwriter PUBLIC kvr_core)
target_include_directories(kvr_dfuwriter PUBLIC ${CMAKE_CURRENT_LIST_DIR})

add_executable(kvr731-dfuwriter ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(kvr731-dfuwriter PRIVATE kvr_dfuwriter Qt6::Widgets)

# The build tree's updater folder holds the program under its installed name.
set(KVR731_DFUWRITER_BUILD_DIR ${PROJECT_BINARY_DIR}/dfuwriter)
set_target_properties(kvr731-dfuwriter PROPERTIES
  OUTPUT_NAME "Tolvex DfuWriter" RUNTIME_OUTPUT_DIRECTORY ${KVR731_DFUWRITER_BUILD_DIR})
add_custom_command(TARGET kvr731-dfuwriter POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/minver.ini ${KVR731_DFUWRITER_BUILD_DIR}/minver.ini
  VERBATIM)

set(KVR731_DFUWRITER_DIR ${KVR731_DFUWRITER_BUILD_DIR})
configure_file(${CMAKE_CURRENT_LIST_DIR}/software.ini.in ${PROJECT_BINARY_DIR}/software.ini @ONLY)

set(KVR731_DFUWRITER_INSTALL_DIR ${CMAKE_INSTALL_LIBEXECDIR}/kvr731/dfuwriter)
set(KVR731_REGISTRY_DIR /etc/xdg/Tolvex CACHE PATH "Folder of the machine software registry (software.ini)")

install(TARGETS kvr731-dfuwriter RUNTIME DESTINATION ${KVR731_DFUWRITER_INSTALL_DIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/minver.ini DESTINATION ${KVR731_DFUWRITER_INSTALL_DIR})
# The folder whose one firmware file "Override" writes; the maker's firmware files go here.
install(DIRECTORY DESTINATION ${KVR731_DFUWRITER_INSTALL_DIR}/firmware)
# The installed registry names the updater under the prefix the install really uses
# (cmake --install --prefix, or CPack's /usr), so it is written while installing.
install(CODE "
  set(PROJECT_VERSION \"${PROJECT_VERSION}\")
  set(KVR731_DFUWRITER_DIR \"\${CMAKE_INSTALL_PREFIX}/${KVR731_DFUWRITER_INSTALL_DIR}\")
  configure_file(\"${CMAKE_CURRENT_LIST_DIR}/software.ini.in\" \"${PROJECT_BINARY_DIR}/install/software.ini\" @ONLY)
")
install(FILES ${PROJECT_BINARY_DIR}/install/software.ini DESTINATION ${KVR731_REGISTRY_DIR})
