# Every deliverable is laid out as a bundle folder in the build tree so that the paths the
# programs look for (Contents/Resources, Contents/PlugIns, ...) hold exactly as they will when
# installed.

set(VARNICK_APP_DIR ${CMAKE_BINARY_DIR}/Varnick.app/Contents)
set(ORLICK_APP_DIR ${CMAKE_BINARY_DIR}/Orlick.app/Contents)

# Put an executable into BUNDLE_CONTENTS/MacOS and let it find the shared libraries in
# BUNDLE_CONTENTS/Frameworks.
function(varnick_bundle_executable target bundle_contents)
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${bundle_contents}/MacOS
    BUILD_RPATH "\$ORIGIN/../Frameworks"
    INSTALL_RPATH "\$ORIGIN/../Frameworks")
endfunction()

# Put a shared library into BUNDLE_CONTENTS/Frameworks.
function(varnick_bundle_framework target bundle_contents)
  set_target_properties(${target} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${bundle_contents}/Frameworks
    BUILD_RPATH "\$ORIGIN"
    INSTALL_RPATH "\$ORIGIN")
endfunction()

# Copy the files of SOURCE_DIR into CONTENTS/Resources at build time, keeping the tree, whenever
# one of them changes; SOURCE_DIR/Info.plist goes to CONTENTS/Info.plist.
function(varnick_copy_resources target source_dir contents_dir)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${source_dir} ${source_dir}/*)
  set(outputs)
  set(dest_dir ${contents_dir}/Resources)
  if("Info.plist" IN_LIST files)
    list(REMOVE_ITEM files "Info.plist")
    add_custom_command(OUTPUT ${contents_dir}/Info.plist
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source_dir}/Info.plist ${contents_dir}/Info.plist
      DEPENDS ${source_dir}/Info.plist)
    list(APPEND outputs ${contents_dir}/Info.plist)
  endif()
  foreach(f IN LISTS files)
    add_custom_command(OUTPUT ${dest_dir}/${f}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source_dir}/${f} ${dest_dir}/${f}
      DEPENDS ${source_dir}/${f})
    list(APPEND outputs ${dest_dir}/${f})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()

# One GoogleTest executable per module; every test case runs under CTest without a display.
function(varnick_add_test_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gmock GTest::gtest)
  set_target_properties(${name} PROPERTIES
    BUILD_RPATH "${VARNICK_APP_DIR}/Frameworks")
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    # One value per property: the discovered tests' properties lose the ";" of a list value.
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               ENVIRONMENT_MODIFICATION "VARNICK_BUILD_DIR=set:${CMAKE_BINARY_DIR}"
    DISCOVERY_MODE PRE_TEST)
endfunction()

# A module library from the sources of its folder, less the files named in EXCLUDE (which
# another target of the folder builds). A folder that has no sources yet gives an interface
# library, so that the targets that link it already build.
function(varnick_module name kind)
  cmake_parse_arguments(ARG "" "" "LIBRARIES;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB extras CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.ui)
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
    list(REMOVE_ITEM extras ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  if(sources)
    add_library(${name} ${kind} ${sources} ${extras})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LIBRARIES})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_LIBRARIES})
  endif()
endfunction()

# The test executable of one tests/ folder, from every .cpp in it; nothing while it has none.
function(varnick_folder_tests name)
  cmake_parse_arguments(ARG "" "" "LIBRARIES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    varnick_add_test_executable(${name} SOURCES ${sources} LIBRARIES TestSupport ${ARG_LIBRARIES})
  endif()
endfunction()
