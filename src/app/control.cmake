# The streaming controller: tool changes, Start/Stop, Pause/Resume, Power and the
# stop/restart bracket, without widgets.
add_library(kvr_control STATIC
  ${CMAKE_CURRENT_LIST_DIR}/StreamingController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StreamingControllerTools.cpp
)
target_link_libraries(kvr_control PUBLIC kvr_link)
