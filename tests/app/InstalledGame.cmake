# Installs the game to a fresh prefix and plays the installed copy headless with no --data flag, from
# a working folder far from the source tree: it must find its data and end well, and the desktop
# entry and icon must be where desktops look. Usage: cmake -DBUILD=<build dir> -DOUT=<dir> -P InstalledGame.cmake
set(prefix ${OUT}/install-prefix)
file(REMOVE_RECURSE ${prefix})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix} RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install exited with ${rc}")
endif()
foreach(file bin/wavecity share/wavecity/data/physics/layers.json share/applications/wavecity.desktop
             share/icons/hicolor/256x256/apps/wavecity.png)
    if(NOT EXISTS ${prefix}/${file})
        message(FATAL_ERROR "the install has no ${file}")
    endif()
endforeach()
file(READ ${prefix}/share/applications/wavecity.desktop entry)
foreach(line "Exec=wavecity" "Icon=wavecity" "Type=Application")
    string(FIND "${entry}" "${line}" at)
    if(at LESS 0)
        message(FATAL_ERROR "the desktop entry has no ${line}")
    endif()
endforeach()
# Another data folder in the environment or next to the working folder would hide a fault.
set(ENV{WAVECITY_DATA} "")
unset(ENV{WAVECITY_DATA})
execute_process(COMMAND ${prefix}/bin/wavecity --headless --autoplay --frames 30 --seed 3
                        --save-dir ${OUT}/install-save --summary-json ${OUT}/installed-summary.json --log-level info
                WORKING_DIRECTORY ${prefix} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the installed game exited with ${rc}: ${err}")
endif()
# The source tree's data folder is still on this machine: the installed copy must not need it.
string(FIND "${err}" "game data from ${prefix}/share/wavecity/data" at)
if(at LESS 0)
    message(FATAL_ERROR "the installed game did not play its installed data: ${err}")
endif()
file(READ ${OUT}/installed-summary.json json)
string(JSON frames GET "${json}" frames)
if(NOT frames EQUAL 30)
    message(FATAL_ERROR "the installed game played ${frames} frames, not 30")
endif()
file(REMOVE_RECURSE ${prefix} ${OUT}/install-save)
message(STATUS "installed game played ${frames} frames: ${out}")
