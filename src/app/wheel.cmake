# The wheel: its modes and scene (no widgets), the scroll output through XTest, and the
# 3D view.
pkg_check_modules(XTST REQUIRED IMPORTED_TARGET x11 xtst)
add_library(kvr_wheelscroll STATIC
  ${PROJECT_SOURCE_DIR}/src/platform/WheelScroll.cpp
)
target_include_directories(kvr_wheelscroll PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(kvr_wheelscroll PRIVATE PkgConfig::XTST)

add_library(kvr_wheel STATIC
  ${CMAKE_CURRENT_LIST_DIR}/WheelModes.cpp
)
target_link_libraries(kvr_wheel PUBLIC kvr_core kvr_wheelscroll Qt6::Gui)

add_library(kvr_wheelview STATIC
  ${CMAKE_CURRENT_LIST_DIR}/WheelHud.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WheelView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WheelGLView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WheelStillView.cpp
)
target_link_libraries(kvr_wheelview PUBLIC kvr_wheel kvr_live Qt6::OpenGLWidgets)
