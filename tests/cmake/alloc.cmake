# The allocation-counting tests (tests/alloc): their own program, because
# the counter replaces the process's allocator entry points. Exported names
# let the counter name the functions on an allocating call stack.
gleamdrop_test_dir(alloc_tests ${CMAKE_CURRENT_SOURCE_DIR}/alloc)
target_sources(alloc_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/alloc/AllocCounter.cpp)
set_target_properties(alloc_tests PROPERTIES ENABLE_EXPORTS ON)
target_link_libraries(alloc_tests PRIVATE ${CMAKE_DL_LIBS})
