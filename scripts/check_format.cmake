# Fails when a C++ file of the project differs from what clang-format makes of it with the
# project's .clang-format, naming each file and the first lines that differ. Formatting output
# changes between clang-format releases: another major version than the one the tree was
# formatted with skips the check (it prints "skipped:") rather than fail on lines nobody wrote.
# Run: cmake -DROOT=<source dir> -DCLANG_FORMAT=<program> -DWANT_MAJOR=<n> -P this file
cmake_minimum_required(VERSION 3.20)
execute_process(COMMAND ${CLANG_FORMAT} --version OUTPUT_VARIABLE version RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${CLANG_FORMAT} --version failed")
endif()
string(REGEX MATCH "version ([0-9]+)" _ "${version}")
if(NOT CMAKE_MATCH_1 STREQUAL WANT_MAJOR)
  message("skipped: ${CLANG_FORMAT} is version ${CMAKE_MATCH_1}; the tree is formatted with ${WANT_MAJOR}")
  return()
endif()

set(files "")
foreach(dir app autoplay benchmarks fuzzing park platform tests)
  file(GLOB_RECURSE found ${ROOT}/${dir}/*.h ${ROOT}/${dir}/*.cpp)
  list(APPEND files ${found})
endforeach()
list(FILTER files EXCLUDE REGEX "/node_modules/")
list(LENGTH files count)
if(count EQUAL 0)
  message(FATAL_ERROR "no C++ files under ${ROOT}")
endif()
execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror --style=file ${files}
  WORKING_DIRECTORY ${ROOT} RESULT_VARIABLE rc ERROR_VARIABLE out OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0)
  string(REPLACE "${ROOT}/" "" out "${out}")
  # One line per file, then the first places clang-format shows.
  string(REGEX MATCHALL "[^\n]+:[0-9]+:[0-9]+: error: code should be clang-formatted" places "${out}")
  set(named "")
  foreach(place ${places})
    string(REGEX REPLACE ":[0-9]+:[0-9]+: error:.*" "" name "${place}")
    list(APPEND named ${name})
  endforeach()
  list(REMOVE_DUPLICATES named)
  list(JOIN named "\n  " named)
  string(SUBSTRING "${out}" 0 3000 first)
  message(FATAL_ERROR "files that clang-format would change (clang-format -i FILE mends one):\n  ${named}\n\n${first}")
endif()
message("${count} files as clang-format makes them")
