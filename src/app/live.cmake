# The live display: bar graph, channel pictures and labels, flags and events; the
# main window's named pictures.
add_library(kvr_live STATIC
  ${CMAKE_CURRENT_LIST_DIR}/LiveDisplayModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ColouredBars.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BarGraph.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ChannelPictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GraphPictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WheelPictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NamedPictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ChannelStrip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FlagsEventsGroup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LiveDisplay.cpp
)
target_link_libraries(kvr_live PUBLIC kvr_widgets QCustomPlotQt6::QCustomPlotQt6 Qt6::Widgets)
