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

# wavecity_tests(<name> DIR <folder under tests/> DEPS <targets...>)
# One test executable per folder; every test case is its own CTest entry.
function(wavecity_tests name)
    cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${ARG_DIR}/*.cpp)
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
