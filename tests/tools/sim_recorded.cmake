# tarvo-pack sim --trace on long move strings over every built-in map gives, turn by
# turn, exactly the states recorded in sim_recorded.txt (by their SHA-256).
#   cmake -DPROGRAM=path/to/tarvo-pack [-DEMULATOR=...] -P sim_recorded.cmake

file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/sim_recorded.txt records REGEX "^[0-9]")
list(LENGTH records count)
if(count EQUAL 0)
  message(FATAL_ERROR "no records in sim_recorded.txt")
endif()
set(failures 0)
foreach(record IN LISTS records)
  string(REPLACE " " ";" fields "${record}")
  list(GET fields 0 map)
  list(GET fields 1 moves)
  list(GET fields 2 expected)
  execute_process(COMMAND ${EMULATOR} ${PROGRAM} sim builtin --map ${map} --moves ${moves} --trace
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(SHA256 got "${out}")
  if(NOT status EQUAL 0 OR NOT got STREQUAL expected)
    string(LENGTH "${moves}" turns)
    message(SEND_ERROR "map ${map}, ${turns} moves: status ${status}, trace ${got}, recorded ${expected}\n${err}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} of ${count} traces differ from the recorded ones")
endif()
