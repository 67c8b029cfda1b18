# SPDX-FileCopyrightText: 2026 The Rukatto authors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Runs every benchmark once on tiny sizes. Judges no speed, only the figures
# that are the same on any machine: the repaint of each tick and the memory
# growth over as many phases as bench/run takes (a few seconds). Those two
# benchmarks end with an error when a figure misses its target; any other
# fails the test only by not running to its end.

function(run_bench)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    message("${out}${err}")
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "failed (${rc}): ${ARGN}")
    endif()
endfunction()

run_bench(${PHASETIMING} --phases 12 --block 6 --n 40 --s 20 --t 10)
run_bench(${TIMERPRECISION} --phases 6 --n 20 --s 10 --t 5 --work 0)
run_bench(${TIMERPRECISION_QT} --phases 6 --n 20 --s 10 --t 5 --work 0)
run_bench(${REPAINT} --cycles 2 --blinks 2)
run_bench(${ENDURANCE} --phases 100000 --checkpoint 1000)
# Whole-process figures need an X server of their own; without Xvfb they say
# so and exit 0.
run_bench(${PROCESS} startup --program ${PROGRAM} --minimal ${MINIMAL} --runs 1 --settle 50)
run_bench(${PROCESS} idle --program ${PROGRAM} --seconds 1 --settle 1)
run_bench(${PROCESS} idle --program ${PROGRAM} --seconds 1 --settle 1 --mode blink --floor ${MINIMAL})
