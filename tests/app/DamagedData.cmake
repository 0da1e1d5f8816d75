cmake_policy(SET CMP0007 NEW)
# Drives `wavecity --check-data` and a start of the game on copies of the shipped data folder, each
# damaged as a table says, and fails unless every damage is named with its file and field.
# Usage: cmake -DGAME=<wavecity> -DDATA=<data folder> -DOUT=<dir> -P DamagedData.cmake
#
# A damage is "file|text to find|text to put instead|expected message"; "CUT" as the text to find
# keeps only the first half of the file.

function(damaged_copy dir damages)
    file(REMOVE_RECURSE ${dir})
    file(COPY ${DATA}/ DESTINATION ${dir})
    foreach(damage IN LISTS damages)
        string(REPLACE "|" ";" parts "${damage}")
        list(GET parts 0 name)
        list(GET parts 1 find)
        list(GET parts 2 put)
        file(READ ${dir}/${name} text)
        if(find STREQUAL "CUT")
            string(LENGTH "${text}" length)
            math(EXPR half "${length} / 2")
            string(SUBSTRING "${text}" 0 ${half} changed)
        else()
            string(REPLACE "${find}" "${put}" changed "${text}")
        endif()
        if(changed STREQUAL text)
            message(FATAL_ERROR "the damage of ${name} changed nothing: the test data moved")
        endif()
        file(WRITE ${dir}/${name} "${changed}")
    endforeach()
endfunction()

# Runs the game with `args` and checks its exit status and that stderr holds every expected message.
function(expect_run what expectedStatus damages)
    execute_process(COMMAND ${GAME} ${ARGN} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
    if(NOT rc EQUAL expectedStatus)
        message(FATAL_ERROR "${what} exited with ${rc}, not ${expectedStatus}:\n${err}")
    endif()
    foreach(damage IN LISTS damages)
        string(REPLACE "|" ";" parts "${damage}")
        list(GET parts 3 expected)
        string(FIND "${err}" "${expected}" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "${what} did not say \"${expected}\":\n${err}")
        endif()
    endforeach()
endfunction()

# Damage that breaks play: the check fails, and so does a start.
set(broken
    [=[defs/core/core.json|"xpPickupPrefab": "pickups/xp_gem"|"xpPickupPrefab": "pickups/no_such_gem"|defs/core/core.json: xpPickupPrefab: no template with id "pickups/no_such_gem"]=]
    [=[defs/enemies/waves/world0_stage2.json|CUT||defs/enemies/waves/world0_stage2.json: invalid JSON at line]=]
    [=[defs/items/scope.json|"baseWeight": 7|"baseWeight": "heavy"|defs/items/scope.json: baseWeight: expected an integer, got a string "heavy"]=]
    [=[defs/enemies/waves/world0_stage0.json|"raceGroupId": "grunt"|"raceGroupId": "nosuchrace"|defs/enemies/waves/world0_stage0.json: waves[0].firstBurst.races[0].raceGroupId: no race group "nosuchrace"]=]
    [=[defs/items/vitality.json|"type": "Hp"|"type": "Hitpoints"|defs/items/vitality.json: levels[0].upgrades[0].type: no stat "Hitpoints"]=])
damaged_copy(${OUT}/broken-data "${broken}")
expect_run("--check-data on broken data" 1 "${broken}" --check-data --data ${OUT}/broken-data)
expect_run("a start on broken data" 1 "${broken}" --headless --frames 1 --data ${OUT}/broken-data
           --save-dir ${OUT}/broken-save)

# Damage an author must fix but a player can live with: the check fails, a start goes on.
set(untidy
    [=[localization/fr.json|"hud_special": "SPÉCIAL",||localization/fr.json: keys.hud_special: no translation]=]
    [=[localization/fr.json|"stat_AimRadius": "Portée de visée",||localization/fr.json: keys.stat_AimRadius: no text for the stat "AimRadius"]=]
    [=[localization/en.buffs.json|"buff_ghost": "Ghost",||localization/en.json: keys.buff_ghost: no text for the buff "ghost"]=]
    [=[localization/fr.buffs.json|"buff_ghost": "Fantôme",||localization/fr.json: keys.buff_ghost: no text for the buff "ghost"]=]
    [=[templates/pickups/spawners/gem_spot.json|"pickups/xp_gem_big"|"pickups/xp_gem"|untidy-data/templates/pickups/xp_gem_big.json: nothing the game loads refers to this file]=])
damaged_copy(${OUT}/untidy-data "${untidy}")
expect_run("--check-data on untidy data" 1 "${untidy}" --check-data --data ${OUT}/untidy-data)
expect_run("a start on untidy data" 0 "${untidy}" --headless --frames 1 --data ${OUT}/untidy-data
           --save-dir ${OUT}/untidy-save)

expect_run("--check-data on the shipped data" 0 "" --check-data --data ${DATA})
