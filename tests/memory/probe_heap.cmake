# The heap meter counts what the plug-in holds and nothing of tarvo-box's own: the probe
# holds a block of 100,000 bytes through its run, while tarvo-box, inside the probe's
# poll of the remote, writes a screenshot (over 400,000 bytes of picture in memory). The
# peak must hold the probe's block and the C library's buffers for the probe's printing
# and for its folder listing (over 32 KiB, allocated inside opendir, which tarvo-box
# takes over and passes on), and no more.
# cmake -DEMULATOR=... -DBOX=... -DPROBE=... -DMETER=... -DWORK=... -P probe_heap.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
separate_arguments(emulator UNIX_COMMAND "${EMULATOR}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env TARVO_HEAPMETER_REPORT=${WORK}/heap TARVO_HEAPMETER_PLUGIN=probe.so
          ${emulator} -E LD_PRELOAD=${METER} ${BOX} --headless --root ${WORK}/root
          --plugin ${PROBE} --param probe_heap=100000 --keys "wait:1 shot:${WORK}/shot.png 3"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "tarvo-box ended with ${status}:\n${out}")
endif()
file(READ ${WORK}/heap report)
message("${report}")
if(NOT report MATCHES "plugin found\n")
  message(FATAL_ERROR "the meter did not find the probe")
endif()
if(NOT report MATCHES "\nblock 100000 ")
  message(FATAL_ERROR "the probe's block is not among those held at the peak")
endif()
string(REGEX MATCH "peak ([0-9]+)" _ "${report}")
set(peak ${CMAKE_MATCH_1})
if(peak LESS 132768 OR peak GREATER 140000)
  message(FATAL_ERROR "peak ${peak}: not the probe's 100,000 bytes and the C library's buffers")
endif()
