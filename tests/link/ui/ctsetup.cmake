# Tool setup window, its logic, the remembered serials and the updater stand-in.
find_package(Qt6 REQUIRED COMPONENTS Test)
kvr_test(test_ctsetup NOMAIN
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CtSetupTestMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CtFirmwareTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RememberedSerialsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CtSetupLogicTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CtSetupFormTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DfuWriterTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UpdaterExitTest.cpp
  LIBS kvr_ctsetup kvr_dfuwriter Qt6::Test)
add_dependencies(test_ctsetup kvr731-dfuwriter)
target_compile_definitions(test_ctsetup PRIVATE
  KVR731_BUILD_SOFTWARE_INI="${PROJECT_BINARY_DIR}/software.ini"
  KVR731_DFUWRITER_SOURCE_DIR="${PROJECT_SOURCE_DIR}/src/link/ui/dfuwriter")
