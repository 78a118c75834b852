# SPDX-License-Identifier: GPL-3.0-or-later
# The floors check run on a small tree of wrong includes: it must fail and name each of them,
# and nothing else. cmake -DCHECK=<check_floors.cmake> -DFIXTURE=<tree> -P check_floors_catches.cmake
set(expected
  "panels/layers/WrongPanel.cpp:5: #include \"app/MyDocument.h\": panels (features) may not include app (top)"
  "panels/layers/WrongPanel.cpp:10: #include \"sheets/EditLineDashSheet.h\": panels may not include sheets"
  "panels/layers/WrongPanel.cpp:11: #include \"sheets/PresetsLabSheet.h\": panels may not include sheets"
  "thumbnailer/WrongThumbnailer.cpp:5: #include \"app/MyDocument.h\": thumbnailer may not include app (top): the thumbnailer stands on the core and foundation alone"
  "thumbnailer/WrongThumbnailer.cpp:6: #include \"platform/toolkit/Alert.h\": thumbnailer may not include toolkit: the thumbnailer stands on the core and foundation alone"
  "sheets/WrongSheet.h:5: #include \"mainwindow/MainWindow.h\": sheets (features) may not include mainwindow (top)"
  "sheets/WrongSheet.h:6: #include \"toolmodes/SelectClipartObjectToolsModeContentView.h\": sheets may not include toolmodes"
  "controls/WrongControl.h:5: #include \"design/ColorSuggestionsSheet.h\": controls (kits) may not include design (features)"
  "platform/foundation/WrongFoundation.h:5: #include \"core/model/ECDocument.h\": foundation (ground) may not include core (core)"
  "platform/foundation/WrongFoundation.h:6: #include \"platform/toolkit/Alert.h\": foundation may not include toolkit"
)
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${FIXTURE} -P ${CHECK}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "The floors check passed a tree of wrong includes:\n${output}")
endif()
foreach(line IN LISTS expected)
  string(FIND "${output}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "The floors check did not name: ${line}\nIt said:\n${output}")
  endif()
endforeach()
list(LENGTH expected count)
string(REGEX MATCHALL "\n?[^\n]*: #include [^\n]*" named "${output}")
list(LENGTH named named_count)
if(NOT named_count EQUAL count)
  message(FATAL_ERROR "The floors check named ${named_count} includes, not ${count}:\n${output}")
endif()
message("The floors check names all ${count} wrong includes")
