# tarvo-pack sim --moves as a user runs it, on map 1 of the built-in pack (13 columns,
# the red player on cell 119, a box on cell 95, crumbling floor on cell 122).
#   cmake -DPROGRAM=path/to/tarvo-pack [-DEMULATOR=...] -P sim.cmake

function(sim expected_status)
  execute_process(COMMAND ${EMULATOR} ${PROGRAM} sim builtin --map 1 ${ARGN}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL expected_status)
    message(FATAL_ERROR "sim ${ARGN}: exit status ${status}, not ${expected_status}\n${err}")
  endif()
  string(REGEX REPLACE "\n$" "" out "${out}")
  string(REPLACE "\n" ";" lines "${out}")
  set(lines "${lines}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

# Checks that dump line has field = value (a number or the start of a list).
function(expect_field line field value)
  if(NOT line MATCHES "\"${field}\":${value}(,|])")
    message(FATAL_ERROR "expected \"${field}\":${value} in\n${line}")
  endif()
endfunction()

# Checks the cell byte (two hex digits) at index of the dump line.
function(expect_cell line index hex)
  string(REGEX MATCH "\"cells\":\"([0-9a-f]*)\"" _ "${line}")
  math(EXPR offset "${index} * 2")
  string(SUBSTRING "${CMAKE_MATCH_1}" ${offset} 2 cell)
  if(NOT cell STREQUAL hex)
    message(FATAL_ERROR "cell ${index} is ${cell}, not ${hex}, in\n${line}")
  endif()
endfunction()

# A trace: one dump after loading and one after every turn; spaces are no turns. The
# player walks up twice and right twice, pushing the box one cell right.
sim(0 --moves "UU RR" --trace)
list(LENGTH lines count)
if(NOT count EQUAL 5)
  message(FATAL_ERROR "expected 5 dumps, got ${count}")
endif()
set(turn 0)
foreach(pos 119 106 93 94 95)
  list(GET lines ${turn} line)
  expect_field("${line}" turn ${turn})
  expect_field("${line}" playerPos "\\[${pos}")
  math(EXPR turn "${turn} + 1")
endforeach()
expect_cell("${line}" 95 "01")
expect_cell("${line}" 96 "21")
expect_field("${line}" moveCount 4)

# Without --trace only the final state. Leaving crumbling floor cracks it.
sim(0 --moves "RRRU")
list(LENGTH lines count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected 1 dump, got ${count}")
endif()
expect_field("${lines}" turn 4)
expect_field("${lines}" playerPos "\\[109")
expect_cell("${lines}" 122 "0a")

# Cracked floor left behind becomes a hole; stepping into it loses the map at the next
# turn, and no turn is played after that.
sim(0 --moves "RRRUDUD.RR" --trace)
list(LENGTH lines count)
if(NOT count EQUAL 9)
  message(FATAL_ERROR "expected 9 dumps (turns 0 to 8), got ${count}")
endif()
list(GET lines 6 line)
expect_cell("${line}" 122 "00")
list(GET lines 8 line)
expect_field("${line}" doexit 2)
expect_field("${line}" playerPos "\\[122")

# An unknown move is an error that names its position; nothing is played.
sim(1 --moves "UU X")
if(NOT err MATCHES "unknown move 'X' at position 4")
  message(FATAL_ERROR "unexpected error text: ${err}")
endif()
if(NOT "${lines}" STREQUAL "")
  message(FATAL_ERROR "expected no dump, got ${lines}")
endif()

# The solution of map 1 that packs/builtin.txt stores: the last player walks out with
# every diamond taken, turn 54.
file(READ ${CMAKE_CURRENT_LIST_DIR}/../../packs/builtin.txt builtin)
string(REGEX MATCH "\nMap: 1 [^\n]*\n[^M]*\nSolution: ([^\n]*)" _ "${builtin}")
set(solution "${CMAKE_MATCH_1}")
if(solution STREQUAL "")
  message(FATAL_ERROR "packs/builtin.txt stores no solution of map 1")
endif()
sim(0 --moves "${solution}")
expect_field("${lines}" turn 54)
expect_field("${lines}" doexit 1)
expect_field("${lines}" diamondsLeft 0)
expect_field("${lines}" playerPos "\\[-1")
