# SPDX-License-Identifier: GPL-3.0-or-later
# Which folder is on which floor (docs/architecture.md), in one place: each room's
# CMakeLists.txt builds its library by it (cmake/EmblaraRooms.cmake) and
# tests/floors/check_floors.cmake checks the includes by it.

# Path prefix, floor, room; the longest matching prefix names a file's floor and room.
set(EMBLARA_ROOMS
  "platform/foundation/|ground|foundation"
  "platform/toolkit/|ground|toolkit"
  "core/|core|core"
  "controls/|kits|controls"
  "propertyeditor/|kits|propertyeditor"
  "panelkit/|kits|panelkit"
  "panels/|features|panels"
  "toolmodes/|features|toolmodes"
  "sheets/|features|sheets"
  "design/|features|design"
  "marketing/|features|marketing"
  "mainwindow/|top|mainwindow"
  "app/|top|app"
  "thumbnailer/|thumbnailer|thumbnailer"
)

# Includes allowed against the rules, each with its reason: "file|included|reason". None.
set(EMBLARA_FLOOR_EXCEPTIONS
)

# The floors from the ground up.
set(EMBLARA_FLOOR_RANK_ground 0)
set(EMBLARA_FLOOR_RANK_core 1)
set(EMBLARA_FLOOR_RANK_kits 2)
set(EMBLARA_FLOOR_RANK_features 3)
set(EMBLARA_FLOOR_RANK_top 4)
# The thumbnailer stands beside the application, on the core and foundation alone.
set(EMBLARA_FLOOR_RANK_thumbnailer 4)

# The library each room of the interface is built into. The kits are one library: their rooms
# may use each other. So are the top floor's two rooms, which know each other.
set(EMBLARA_ROOM_LIBRARY_controls EmblaraKits)
set(EMBLARA_ROOM_LIBRARY_propertyeditor EmblaraKits)
set(EMBLARA_ROOM_LIBRARY_panelkit EmblaraKits)
set(EMBLARA_ROOM_LIBRARY_panels EmblaraPanels)
set(EMBLARA_ROOM_LIBRARY_toolmodes EmblaraToolModes)
set(EMBLARA_ROOM_LIBRARY_sheets EmblaraSheets)
set(EMBLARA_ROOM_LIBRARY_design EmblaraDesign)
set(EMBLARA_ROOM_LIBRARY_marketing EmblaraMarketing)
set(EMBLARA_ROOM_LIBRARY_mainwindow EmblaraApp)
set(EMBLARA_ROOM_LIBRARY_app EmblaraApp)

# What the libraries of each floor link: the floor right below, which brings the ones under it.
set(EMBLARA_FLOOR_LINKS_kits EmblaraCore EmblaraPlatform)
set(EMBLARA_FLOOR_LINKS_features EmblaraKits)
set(EMBLARA_FLOOR_LINKS_top EmblaraPanels EmblaraToolModes EmblaraSheets EmblaraDesign EmblaraMarketing)

# The floor of each library, for the build to refuse a link that goes sideways or up.
set(EMBLARA_LIBRARY_FLOOR_EmblaraFoundation ground)
set(EMBLARA_LIBRARY_FLOOR_EmblaraPlatform ground)
set(EMBLARA_LIBRARY_FLOOR_EmblaraCoreRender core)
set(EMBLARA_LIBRARY_FLOOR_EmblaraCore core)
set(EMBLARA_LIBRARY_FLOOR_EmblaraKits kits)
set(EMBLARA_LIBRARY_FLOOR_EmblaraPanels features)
set(EMBLARA_LIBRARY_FLOOR_EmblaraToolModes features)
set(EMBLARA_LIBRARY_FLOOR_EmblaraSheets features)
set(EMBLARA_LIBRARY_FLOOR_EmblaraDesign features)
set(EMBLARA_LIBRARY_FLOOR_EmblaraMarketing features)
set(EMBLARA_LIBRARY_FLOOR_EmblaraApp top)

# The floor and room of a path from the top of the tree; empty when it is on none.
function(emblara_room_of path out_floor out_room)
  set(best_length -1)
  set(floor "")
  set(room "")
  foreach(entry IN LISTS EMBLARA_ROOMS)
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 prefix)
    string(LENGTH "${prefix}" length)
    if(length GREATER best_length)
      string(SUBSTRING "${path}" 0 ${length} head)
      if(head STREQUAL prefix)
        set(best_length ${length})
        list(GET fields 1 floor)
        list(GET fields 2 room)
      endif()
    endif()
  endforeach()
  set(${out_floor} "${floor}" PARENT_SCOPE)
  set(${out_room} "${room}" PARENT_SCOPE)
endfunction()
