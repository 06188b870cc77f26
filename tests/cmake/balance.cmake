# The balance tool's tests: its window onto the board rules, the game it
# plays, and a fixed-seed check that the shipped data stays balanced.
if(TARGET gleamdrop_balance_lib)
  file(GLOB balance_test_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/balance/*_test.cpp)
  add_executable(balance_tests ${balance_test_sources})
  target_compile_options(balance_tests PRIVATE ${GLEAMDROP_WARNINGS})
  target_include_directories(balance_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/unit/board)
  target_link_libraries(balance_tests PRIVATE gleamdrop_balance_lib gleamdrop_test_support)
  gtest_discover_tests(balance_tests DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTIES LABELS balance_tests)
endif()
