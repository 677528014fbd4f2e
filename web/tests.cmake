# The rules' own tests (tests/CMakeLists.txt's korvalin_tests) built with Emscripten and run
# under Node on the real files: the same cases pass in the browser's build of the rules.
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

set(KORVALIN_TESTS_DIR ${CMAKE_CURRENT_SOURCE_DIR}/../tests)
file(GLOB KORVALIN_UNIT_TESTS CONFIGURE_DEPENDS
     ${KORVALIN_TESTS_DIR}/core/*_test.cpp ${KORVALIN_TESTS_DIR}/shell/*_test.cpp ${KORVALIN_TESTS_DIR}/play/*_test.cpp
     ${KORVALIN_TESTS_DIR}/bonus/*_test.cpp ${KORVALIN_TESTS_DIR}/data/*_test.cpp
     ${KORVALIN_TESTS_DIR}/audio/*_test.cpp ${KORVALIN_TESTS_DIR}/display/*_test.cpp
     ${KORVALIN_TESTS_DIR}/replay/*_test.cpp)
add_executable(korvalin_tests ${KORVALIN_UNIT_TESTS} ${KORVALIN_TESTS_DIR}/support/test_game.cpp)
target_include_directories(korvalin_tests PRIVATE ${KORVALIN_TESTS_DIR})
target_link_libraries(korvalin_tests PRIVATE korvalin_core gtest gmock gtest_main)
# The golden replays play on a content pack drawn by the desktop build (tests/web/run.sh names
# it); a missing pack fails that one case, saying so.
set(KORVALIN_TEST_CONTENT ${CMAKE_CURRENT_SOURCE_DIR}/../build/ci/korvalin CACHE PATH
    "The program folder the golden replays play on")
get_filename_component(KORVALIN_TEST_CONTENT ${KORVALIN_TEST_CONTENT} REALPATH)
get_filename_component(KORVALIN_TESTS_DIR ${KORVALIN_TESTS_DIR} REALPATH)
get_filename_component(KORVALIN_MAN_DIR ${CMAKE_CURRENT_SOURCE_DIR}/../dist/man REALPATH)
target_compile_definitions(korvalin_tests PRIVATE
                           KORVALIN_FIXTURES="${KORVALIN_TESTS_DIR}/fixtures"
                           KORVALIN_REPLAYS="${KORVALIN_TESTS_DIR}/replays"
                           KORVALIN_PROGRAM_DIR="${KORVALIN_TEST_CONTENT}"
                           KORVALIN_VERSION="${PROJECT_VERSION}"
                           KORVALIN_MAN_PAGES="${KORVALIN_MAN_DIR}")
# The fixtures, the golden replays, the manual pages and the content pack from the disk (NODEFS), everything else
# in memory: GoogleTest's capture of standard error needs files that share their descriptors as
# POSIX ones do.
configure_file(node_fixtures.js.in ${CMAKE_BINARY_DIR}/node_fixtures.js @ONLY)
target_link_options(korvalin_tests PRIVATE -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH -sEXIT_RUNTIME
                    -lnodefs.js --pre-js ${CMAKE_BINARY_DIR}/node_fixtures.js)
set_property(TARGET korvalin_tests APPEND PROPERTY LINK_DEPENDS ${CMAKE_BINARY_DIR}/node_fixtures.js)
