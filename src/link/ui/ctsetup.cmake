# The configuration-tool setup window and its logic, and the firmware updater stand-in.
add_library(kvr_ctsetup STATIC
  ${CMAKE_CURRENT_LIST_DIR}/CtFirmware.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CtSetupLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CtSetupUnit.cpp
)
target_link_libraries(kvr_ctsetup PUBLIC kvr_link kvr_widgets Qt6::Widgets)

include(${CMAKE_CURRENT_LIST_DIR}/dfuwriter/dfuwriter.cmake)
add_dependencies(kvr_ctsetup kvr731-dfuwriter)
