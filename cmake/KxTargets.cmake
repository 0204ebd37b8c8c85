# kx_watch_headers(<target> <headers>...)
# moc's dependency file only knows the headers it saw last time, so a header added to a folder
# would not be moc'ed in an existing build. Writing the list of headers into a file that CMake
# reads makes every change of the list re-run moc for the target.
function(kx_watch_headers target)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_headers.cmake)
  string(REPLACE ";" "\n# " listed "${ARGN}")
  file(CONFIGURE OUTPUT ${list_file} CONTENT "# ${listed}\n")
  include(${list_file})
endfunction()

# kx_library(<folder> [DEPS <targets>...] [EXCLUDE <files>...])
# Builds src/<folder> into the static library kx_<folder> from every .cpp of the folder,
# so that adding a unit needs no edit here. Files named in EXCLUDE (program entry points)
# stay out of the library.
function(kx_library folder)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
  endforeach()
  set(target kx_${folder})
  if(sources)
    add_library(${target} STATIC ${sources} ${headers})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    kx_watch_headers(${target} ${headers})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()
