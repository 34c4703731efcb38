# The solver's benchmark on its smoke set: tiny Sokoban levels made into a text pack by
# tarvo-pack import and solved one process a map, run twice so that the second run
# compares with the first.
#   cmake -DPROGRAM=path/to/tarvo-pack [-DEMULATOR=...] -P bench_smoke.cmake

set(work ${CMAKE_CURRENT_BINARY_DIR}/bench-smoke-work)
file(REMOVE_RECURSE ${work})
get_filename_component(source ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)

# The emulator comes as a CMake list (program and arguments); the script takes it as words.
string(REPLACE ";" " " emulator_words "${EMULATOR}")

function(bench)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "TARVO_EMULATOR=${emulator_words}"
                          bash ${source}/scripts/bench-solver --tool ${PROGRAM} --out ${work}
                          ${ARGN}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(status "${status}" PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

function(expect_match text)
  foreach(pattern IN LISTS ARGN)
    if(NOT text MATCHES "${pattern}")
      message(FATAL_ERROR "expected /${pattern}/ in\n${text}")
    endif()
  endforeach()
endfunction()

bench(--set smoke)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "bench-solver --set smoke: exit status ${status}\n${out}\n${err}")
endif()
# A line a level: solved (with its turns), solved though easier (a box starts on a
# goal: +), unsolvable, and skipped with the importer's reason; then the summary.
expect_match("${out}"
  "smoke +1 1 'A push' +solved +[0-9]+ "
  "smoke +2 2 'A box on a goal' +solved\\+ +[0-9]+ "
  "smoke +3 3 'Cornered' +unsolvable "
  "smoke +4 - +skipped +- +- +- +- +- +-  the player outside the walls: the level is not closed\n"
  "smoke: solved 2 of 3 \\(1 of 2 without a goal taken at the start; 1 of 1 with one, marked \\+\\); 0 at a limit, 1 unsolvable, 1 skipped")
file(STRINGS ${work}/last.tsv rows)
list(LENGTH rows count)
if(NOT count EQUAL 5)
  message(FATAL_ERROR "last.tsv holds ${count} lines, not a header and 4 maps:\n${rows}")
endif()

# Again, map 1 alone: compared with the first run's figure, and kept beside the others.
bench(--set smoke --only 1)
expect_match("${out}" "against the earlier figures of 1 map \\(1 run\\): gained none, lost none; the 1 solved in both")
file(STRINGS ${work}/last.tsv rows)
list(LENGTH rows count)
if(NOT count EQUAL 5)
  message(FATAL_ERROR "after a run of one map last.tsv holds ${count} lines, not 5:\n${rows}")
endif()

# Bad options are refused with a reason.
bench(--set smoke --only 1-x)
if(NOT status EQUAL 2 OR NOT err MATCHES "--only takes map numbers and ranges")
  message(FATAL_ERROR "--only 1-x: status ${status}\n${err}")
endif()

# The turned maps: a conveyor turns with the grid, a door keeps its bars across the way
# through it (its code changes on a quarter turn), and a mirror swaps left and right.
file(WRITE ${work}/one.txt "Title: T\nAuthor: A\n\nMap: 1 M\n#6Q#\nP-oE\nSolution: RR\n")
execute_process(COMMAND bash ${source}/scripts/turn-pack ${work}/one.txt
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "turn-pack: status ${status}\n${err}")
endif()
foreach(expected
    "Map: 1 M \\(turned 90\\)\nP#\n-2\noR\nE#\n"
    "Map: 2 M \\(turned 180\\)\nEo-P\n#Q4#\n"
    "Map: 4 M \\(mirrored\\)\n#Q4#\nEo-P\n")
  expect_match("${out}" "${expected}")
endforeach()
if(out MATCHES "Solution")
  message(FATAL_ERROR "turn-pack keeps a solution of the map as it was:\n${out}")
endif()
