# SPDX-License-Identifier: GPL-3.0-or-later
# How a room of the interface builds: its folder's CMakeLists.txt calls emblara_room() with
# its sources, and the room's floor (cmake/EmblaraFloors.cmake) says which library they go
# into and what that library links. The build refuses a folder the table does not know, a
# source of another room and a link to a library on the room's own floor or above.
include(${CMAKE_CURRENT_LIST_DIR}/EmblaraFloors.cmake)

# The room of the folder this is called from, and its library: "room" "floor" "library".
function(emblara_this_room out_room out_floor out_library)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  emblara_room_of("${folder}/" floor room)
  if(NOT EMBLARA_ROOM_LIBRARY_${room})
    message(FATAL_ERROR "${folder}/ is not a room of the interface: name it and its library in cmake/EmblaraFloors.cmake")
  endif()
  set(${out_room} ${room} PARENT_SCOPE)
  set(${out_floor} ${floor} PARENT_SCOPE)
  set(${out_library} ${EMBLARA_ROOM_LIBRARY_${room}} PARENT_SCOPE)
endfunction()

# emblara_room(SOURCES <files of this folder> [LINKS <further libraries>]): adds the sources
# to the library of this folder's room, made on first use with the links of its floor.
# LINKS names what the room needs beyond them (Qt modules); none may be an Emblara library on
# the room's floor or above.
function(emblara_room)
  cmake_parse_arguments(PARSE_ARGV 0 ARG "" "" "SOURCES;LINKS")
  emblara_this_room(room floor library)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(sources "")
  foreach(source IN LISTS ARG_SOURCES)
    cmake_path(SET path NORMALIZE "${folder}/${source}")
    emblara_room_of("${path}" source_floor source_room)
    if(NOT source_room STREQUAL room)
      message(FATAL_ERROR "${path} is not in the room ${room}: name it in its own folder's CMakeLists.txt")
    endif()
    list(APPEND sources ${CMAKE_CURRENT_SOURCE_DIR}/${source})
  endforeach()
  foreach(link IN LISTS ARG_LINKS)
    set(link_floor "${EMBLARA_LIBRARY_FLOOR_${link}}")
    if(link_floor AND NOT EMBLARA_FLOOR_RANK_${link_floor} LESS EMBLARA_FLOOR_RANK_${floor})
      message(FATAL_ERROR "${room} (${floor}) may not link ${link} (${link_floor}): a room links the floors below it only")
    endif()
  endforeach()
  if(NOT TARGET ${library})
    add_library(${library} STATIC)
    target_include_directories(${library} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${library} PUBLIC ${EMBLARA_FLOOR_LINKS_${floor}})
    emblara_pch(${library})
    emblara_warnings(${library})
  endif()
  target_sources(${library} PRIVATE ${sources})
  target_link_libraries(${library} PUBLIC ${ARG_LINKS})
endfunction()

# emblara_room_install(<source>): an object file of this room linked into every program that
# links its library (an archive would leave it out, nothing calls it): it installs the room's
# answers to the kits' interfaces before main(), also in programs without an application
# object.
function(emblara_room_install source)
  emblara_this_room(room floor library)
  add_library(${library}Install OBJECT ${CMAKE_CURRENT_SOURCE_DIR}/${source})
  target_include_directories(${library}Install PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${library}Install PRIVATE EmblaraCore EmblaraPlatform Qt6::Widgets)
  emblara_warnings(${library}Install)
  target_link_libraries(${library} INTERFACE $<TARGET_OBJECTS:${library}Install>)
endfunction()
