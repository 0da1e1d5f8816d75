# Each flag value the loop cannot use must be refused with status 2, before anything runs: NaN and
# infinite limits would never end a run, a limit shorter than a frame would run none, and an empty
# save folder would silently mean the default one. Arguments of a case are separated by commas.
# Usage: cmake -DGAME=<wavecity> -P BadFlags.cmake
cmake_policy(SET CMP0007 NEW)
set(cases
    "--headless,--frame-delta,nan"
    "--headless,--seconds,nan"
    "--headless,--stress,10,--seconds,nan"
    "--headless,--seconds,inf"
    "--headless,--seconds,1e-300"
    "--headless,--frame-delta,0"
    "--headless,--frames,1,--save-dir,")
foreach(case IN LISTS cases)
    string(REPLACE "," " " shown "${case}")
    string(REPLACE "," ";" args "${case}")
    execute_process(COMMAND ${GAME} ${args} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err TIMEOUT 20)
    if(NOT rc EQUAL 2)
        message(FATAL_ERROR "wavecity ${shown} exited with ${rc}, not 2:\n${err}")
    endif()
endforeach()
