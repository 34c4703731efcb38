# Text packs through tarvo-pack as a designer runs it: compile, decompile, check and
# verify, on packs/builtin.txt and on small packs written here.
#   cmake -DPROGRAM=path/to/tarvo-pack [-DEMULATOR=...] -P textpack.cmake

set(work ${CMAKE_CURRENT_BINARY_DIR}/textpack-work)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})
get_filename_component(source ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)

# Runs tarvo-pack ARGN and checks its exit status; out and err come back.
function(pack expected_status)
  execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${ARGN} WORKING_DIRECTORY ${work}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL expected_status)
    message(FATAL_ERROR "tarvo-pack ${ARGN}: exit status ${status}, not ${expected_status}\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

# Checks that text holds each of the following strings.
function(expect_all text)
  foreach(wanted IN LISTS ARGN)
    string(FIND "${text}" "${wanted}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "expected \"${wanted}\" in\n${text}")
    endif()
  endforeach()
endfunction()

function(expect_same_file a b)
  file(SHA256 ${work}/${a} ha)
  file(SHA256 ${work}/${b} hb)
  if(NOT ha STREQUAL hb)
    message(FATAL_ERROR "${a} and ${b} differ")
  endif()
endfunction()

# packs/builtin.txt is the built-in pack; decompiling and compiling again keeps it.
pack(0 compile ${source}/packs/builtin.txt -o builtin.map)
pack(0 export builtin -o exported.map)
expect_same_file(builtin.map exported.map)
file(SIZE ${work}/builtin.map size)
if(NOT size EQUAL 2838)
  message(FATAL_ERROR "packs/builtin.txt compiles to ${size} bytes, not 2838")
endif()
pack(0 decompile builtin -o decompiled.txt)
pack(0 compile decompiled.txt -o again.map)
expect_same_file(again.map exported.map)
pack(0 decompile builtin)
file(READ ${work}/decompiled.txt decompiled)
if(NOT out STREQUAL decompiled)
  message(FATAL_ERROR "decompile to standard output differs from -o")
endif()
expect_all("${decompiled}" "Title: Internal Maps\nAuthor: Karmul\n" "Map: 4 Giv´me Access\n")

# Errors: every one as FILE:LINE:COL, status 1, and the output file left as it was.
file(WRITE ${work}/broken.txt "Title: Broken\nMap: 1 ragged\n#P#\n#-#-\n\nMap: 300 x\n#P#\n")
file(WRITE ${work}/kept.map "old")
pack(1 compile broken.txt -o kept.map)
expect_all("${err}" "broken.txt:4:4: error: ragged row: 4 cells, the map's first row has 3\n"
           "broken.txt:6:6: error: map number 300: maps are numbered from 1 to 255\n")
file(READ ${work}/kept.map kept)
file(GLOB leftovers ${work}/kept.map.*)
if(NOT kept STREQUAL "old" OR leftovers)
  message(FATAL_ERROR "a failed compile touched kept.map: '${kept}' ${leftovers}")
endif()
pack(1 compile broken.txt -o new.map)
if(EXISTS ${work}/new.map)
  message(FATAL_ERROR "a failed compile wrote new.map")
endif()

# One option parser for every command: an option given twice is an error.
pack(1 sim builtin --map 1 --map 2)
expect_all("${err}" "sim: --map is given twice")
pack(1 compile broken.txt -o a.map -o b.map)
expect_all("${err}" "compile: -o is given twice")
pack(1 render builtin --map 1 -o a.png --tv --tv)
expect_all("${err}" "render: --tv is given twice")
pack(1 info builtin --json --json)
expect_all("${err}" "info: --json is given twice")
pack(0 sim builtin --map=1 --moves=U)
expect_all("${out}" "\"turn\":1,")

# check: one map for each warning, a name that the header cuts, a board wider than
# the screen and a stored solution that fails.
string(REPEAT "long name " 10 long)
string(REPEAT "-" 29 wide)
file(WRITE ${work}/check.txt
"Title: Checks
Author: Tests
Map: 1 No exit
#####
#P-D#
#####

Map: 2 Closed
######
#PoTTx
######

Map: 3 Doors
#######
#PR-gE#
#######

Map: 4 Belts
#######
#P-E-o{2E}
#62---#
#84---#
#######

Map: 5 Out of reach
########
#{EB}-E#D-#
########

Map: 6 ${long}
#P-E#

Map: 7 Wide
P${wide}E
Solution: L

Map: 8 WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW
#P-E#
")
pack(0 check check.txt)
expect_all("${out}"
  "check.txt:3:1: warning: map 1: no exit: the map can never be solved\n"
  "check.txt:10:6: warning: map 2 cell (5, 1): the closed exits never open: 2 targets, 1 box\n"
  "check.txt:15:3: warning: map 3 cell (2, 1): the red doors open at the first turn: there is no red key\n"
  "check.txt:15:5: warning: map 3 cell (4, 1): a green key, and no green door\n"
  "check.txt:20:7: warning: map 4 cell (6, 1): a conveyor points off the board\n"
  "check.txt:20:7: warning: map 4 cell (6, 1): a box stands on a conveyor that points off the board\n"
  "check.txt:21:2: warning: map 4 cell (1, 2): conveyors lead round a ring\n"
  "check.txt:27:2: warning: map 5 cell (1, 1): a player starts on a conveyor\n"
  "check.txt:27:9: warning: map 5 cell (5, 1): no player can reach this diamond\n"
  "check.txt:30:1: warning: map 6: the header cuts the map's name"
  "check.txt:34:1: warning: map 7 cell (0, 0): 2 of the 31 cells lie off the screen"
  "check.txt:35:11: warning: map 7: the stored solution does not solve the map: still running after the last move (turn 1)\n")
# The header's width is measured in the built-in font, which every build has.
expect_all("${out}" "check.txt:37:1: warning: map 8: the header runs "
                    "pixels past the screen's edge, cutting the map's name\n"
                    "check.txt: 8 maps, 13 warnings, 0 errors\n")
pack(0 compile check.txt -o check.map)
pack(0 check check.map)
expect_all("${out}" "check.map: warning: map 5 cell (5, 1): no player can reach this diamond\n")
pack(0 check builtin)
expect_all("${out}" "builtin: 11 maps, 0 warnings, 0 errors\n")
# The level screen offers maps 1 to the number of maps.
file(WRITE ${work}/numbers.txt "Map: 1 a\n#P-E#\n\nMap: 3 c\n#P-E#\n")
pack(0 check numbers.txt)
expect_all("${out}"
  "numbers.txt:4:1: warning: map 3: the level screen offers maps 1 to 2: this one is never chosen\n"
  "numbers.txt: warning: no map 2: choosing it on the level screen ends the game\n")
# A map that the game refuses, written raw, is an error of check.
file(WRITE ${work}/refused.txt "Chunk: 55 01 77 00 04 02 01 01 01\n")
pack(1 check refused.txt)
expect_all("${out}" "refused.txt:1:1: error: map 1: the game refuses the map: no player start (P, or p on a target)\n")
pack(1 check broken.txt)
expect_all("${err}" "broken.txt:4:4: error: ragged row")

# verify: the exit status counts the maps whose solution fails.
file(WRITE ${work}/verify.txt
"Map: 1 Walk out
#####
#P-E#
#####
Solution: RR.

Map: 2 Hole
#####
#P.E#
#####
Solution: RR

Map: 3 Unsolved
#P-E#

Map: 4 Short
#P-E#
Solution: L
Solution: RRR
")
pack(2 verify verify.txt)
expect_all("${out}"
  "map 1 \"Walk out\": solved in 3 turns\n"
  "map 2 \"Hole\": lost at turn 2: the player fell into the hole at (2, 1)\n"
  "map 3 \"Unsolved\": no solution\n"
  "map 4 \"Short\": still running after the last move (turn 1)\n"
  "map 4 \"Short\": solved in 3 turns\n"
  "1 solved, 2 failed, 1 without a solution\n")
pack(0 verify ${source}/packs/builtin.txt)
expect_all("${out}" "map 1 \"The Begining\": solved in 54 turns\n" "0 failed")
