# wavecity_library(<name> [DIR <folder>] [DEPS <targets...>] [PRIVATE_DEPS <targets...>])
# One static library per layer or game folder, made of every source below src/<folder>.
# Game and toolkit code is compiled with -ffp-contract=off so that float results repeat on every build.
function(wavecity_library name)
    cmake_parse_arguments(ARG "" "DIR" "DEPS;PRIVATE_DEPS" ${ARGN})
    if(NOT ARG_DIR)
        set(ARG_DIR ${name})
    endif()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${PROJECT_SOURCE_DIR}/src/${ARG_DIR}/*.cpp)
    if(NOT sources)
        # A folder that has only headers so far.
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${name} INTERFACE ${ARG_DEPS})
        return()
    endif()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    target_compile_options(${name} PRIVATE -ffp-contract=off)
endfunction()

# wavecity_tests(<name> DIR <folder under tests/> DEPS <targets...> [TOP_ONLY])
# One test executable per folder (with its subfolders, or TOP_ONLY without them); every test case is
# its own CTest entry.
function(wavecity_tests name)
    cmake_parse_arguments(ARG "TOP_ONLY" "DIR" "DEPS" ${ARGN})
    if(ARG_TOP_ONLY)
        file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${ARG_DIR}/*.cpp)
    else()
        file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${ARG_DIR}/*.cpp)
    endif()
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} testsupport GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_options(${name} PRIVATE -ffp-contract=off)
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        PROPERTIES ENVIRONMENT "WAVECITY_DATA=${PROJECT_SOURCE_DIR}/data")
endfunction()

# engine_module(<module> [DEPS <targets...>]): the library engine_<module> from src/engine/<module>.
function(engine_module module)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    wavecity_library(engine_${module} DIR engine/${module} DEPS ${ARG_DEPS})
endfunction()

# wavecity_test_folders(<prefix> <folder under tests/> DEPS <targets...>)
# One test executable per subfolder (engine/scene -> engine_scene_tests), plus one for files at the top.
function(wavecity_test_folders prefix folder)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB children LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/tests/${folder}/*)
    foreach(child ${children})
        if(IS_DIRECTORY ${child})
            get_filename_component(sub ${child} NAME)
            wavecity_tests(${prefix}_${sub}_tests DIR ${folder}/${sub} DEPS ${ARG_DEPS})
        endif()
    endforeach()
endfunction()

# wavecity_game_tests(<folder>): the tests of src/<folder>, mirrored in tests/<folder>: the files at
# its top make game_<folder>_tests, each subfolder game_<folder>_<sub>_tests. All link the whole game.
function(wavecity_game_tests folder)
    if(NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/tests/${folder})
        return()
    endif()
    wavecity_tests(game_${folder}_tests DIR ${folder} DEPS game TOP_ONLY)
    wavecity_test_folders(game_${folder} ${folder} DEPS game)
endfunction()
