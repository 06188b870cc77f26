# The soak (tests/soak): whole games through the real app. CTest runs its
# short version; `make soak` runs a long one with its own parameters.
gleamdrop_test_dir(soak_tests ${CMAKE_CURRENT_SOURCE_DIR}/soak)
