# The tests of `gradestudy profile`: the reader and the tangents in process,
# whole runs of the real gradestudy (checked against the real gradecheck),
# and its pictures rendered to pixels. Included from this folder's
# CMakeLists.txt.
set(profile_fixtures "${CMAKE_CURRENT_SOURCE_DIR}/fixtures/profile")

add_executable(gradestudy_profile_unit_tests profile_landxml_test.cpp profile_tangents_test.cpp
                                             profile_csv_test.cpp profile_study_test.cpp)
target_compile_definitions(gradestudy_profile_unit_tests PRIVATE
                           GRADESTUDY_PROFILE_FIXTURES="${profile_fixtures}")
target_link_libraries(gradestudy_profile_unit_tests PRIVATE gradestudy_profile GTest::gtest_main)
gtest_discover_tests(gradestudy_profile_unit_tests DISCOVERY_TIMEOUT 60)

add_executable(gradestudy_profile_run_tests profile_run_test.cpp profile_svg_test.cpp)
target_compile_definitions(gradestudy_profile_run_tests PRIVATE
  GRADESTUDY_PROFILE_FIXTURES="${profile_fixtures}"
  GRADECHECK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
target_link_libraries(gradestudy_profile_run_tests PRIVATE gradestudy_core gradestudy_test_run
                      pugixml::pugixml
                      PNG::PNG GTest::gtest_main)
add_dependencies(gradestudy_profile_run_tests gradestudy gradecheck)
gtest_discover_tests(gradestudy_profile_run_tests DISCOVERY_TIMEOUT 60)
