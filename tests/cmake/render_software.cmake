# The picture tests once more, drawn by the renderer's software back end
# (the offscreen context stays for the tests' own GL calls): every picture
# check must hold for it as for GL.
if(TARGET render_tests)
  gtest_discover_tests(render_tests DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    TEST_SUFFIX .software
    PROPERTIES LABELS render_tests ENVIRONMENT "GLEAMDROP_OFFSCREEN_RENDERER=software")
endif()
