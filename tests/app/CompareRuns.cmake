# Runs the game headless twice with the same flags and fails unless both summaries have the same
# stateHash. Usage: cmake -DGAME=<wavecity> -DOUT=<dir> -DARGS="<flags>" -P CompareRuns.cmake
separate_arguments(args UNIX_COMMAND "${ARGS}")
foreach(run a b)
    execute_process(COMMAND ${GAME} --headless ${args} --summary-json ${OUT}/summary-${run}.json
                    RESULT_VARIABLE rc OUTPUT_QUIET)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "run ${run} exited with ${rc}")
    endif()
    file(READ ${OUT}/summary-${run}.json json_${run})
    string(JSON hash_${run} GET "${json_${run}}" stateHash)
    string(JSON frames_${run} GET "${json_${run}}" frames)
endforeach()
if(NOT hash_a STREQUAL hash_b)
    message(FATAL_ERROR "stateHash differs: ${hash_a} vs ${hash_b}")
endif()
message(STATUS "both runs: ${frames_a} frames, stateHash ${hash_a}")
